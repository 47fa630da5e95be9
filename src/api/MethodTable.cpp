#include "api/MethodTable.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace varno::api {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr std::string_view kNoParams = R"({"type":"object","properties":{},"additionalProperties":false})";

} // namespace

const std::vector<MethodSpec>& Methods() {
    static const std::vector<MethodSpec> methods{
        {"describe", "Every method with its parameters' JSON Schema and whether it changes anything.",
         kNoParams, true, false},
        {"link.status", "The link in use (udp, serial or none), whether it is up, and the frames counted.",
         kNoParams, true, false},
        {"link.connectUdp", "Binds the local UDP port and sends to the gateway's address and port.",
         R"({"type":"object","properties":{
             "localPort":{"type":"integer","minimum":1,"maximum":65535,"description":"local UDP port"},
             "remoteAddress":{"type":"string","description":"the gateway's IPv4 address"},
             "remotePort":{"type":"integer","minimum":1,"maximum":65535,"description":"the gateway's UDP port"}},
             "required":["localPort","remoteAddress","remotePort"],"additionalProperties":false})",
         false, false},
        {"link.disconnect", "Lets the UDP port go.", kNoParams, false, true},
        {"link.openSerial", "Opens the serial device at 921600 baud and sends the opening time query.",
         R"({"type":"object","properties":{
             "device":{"type":"string","description":"the device, such as /dev/ttyUSB0"}},
             "required":["device"],"additionalProperties":false})",
         false, false},
        {"link.closeSerial", "Closes the serial device.", kNoParams, false, true},
        {"link.setGatewayPort", "Tells the gateway the address and port the console listens on.",
         R"({"type":"object","properties":{
             "localAddress":{"type":"string","description":"the console's address as the gateway reaches it"},
             "localPort":{"type":"integer","minimum":1,"maximum":65535,"description":"the console's UDP port"}},
             "required":["localAddress","localPort"],"additionalProperties":false})",
         false, false},
        {"buttons.list",
         "The buttons of one page or of all, each with the fields it reads (as varno-run --buttons).",
         R"({"type":"object","properties":{
             "page":{"type":"string","enum":["gateway","terminal1","terminal2","router"]}},
             "additionalProperties":false})",
         true, false},
        {"press",
         "Presses a page's button with the given field texts: the frame sent, its echo and its mark.",
         R"({"type":"object","properties":{
             "page":{"type":"string","enum":["gateway","terminal1","terminal2","router"]},
             "button":{"type":"string","description":"caption, label/caption where it repeats, an older name or the id"},
             "fields":{"type":"object","additionalProperties":{"type":"string"},"description":"texts by field label or id"},
             "confirm":{"type":"boolean","description":"answers yes where the window would ask first"}},
             "required":["page","button"],"additionalProperties":false})",
         false, true},
        {"commandBar.send", "Sends one row as the command bar sends it: hex bytes as typed, or text.",
         R"({"type":"object","properties":{
             "hex":{"type":"string","description":"bytes in hex, placeholders {n} {cs} {len} taken"},
             "text":{"type":"string","description":"text sent as the command bar sends a row without HEX"}},
             "additionalProperties":false})",
         false, true},
        {"lines.subscribe",
         "From now on the log's lines come as notifications lines {\"lines\", \"missed\"?}.", kNoParams, true,
         false},
        {"lines.unsubscribe", "No more lines notifications.", kNoParams, true, false},
        {"lines.recent", "The last lines of the log.",
         R"({"type":"object","properties":{
             "count":{"type":"integer","minimum":1,"maximum":10000}},
             "required":["count"],"additionalProperties":false})",
         true, false},
        {"lines.waitFor",
         "The first decoded line after the call (or after a press's mark) that the regular expression "
         "matches.",
         R"({"type":"object","properties":{
             "regex":{"type":"string","description":"a regular expression (PCRE) tried on each decoded line"},
             "timeoutMs":{"type":"integer","minimum":1,"maximum":3600000},
             "after":{"type":"integer","minimum":0,"description":"a press's or send's mark: lines after its echo count too"}},
             "required":["regex","timeoutMs"],"additionalProperties":false})",
         true, false},
        {"records.find", "Packet records by kind and terminal ID range.",
         R"({"type":"object","properties":{
             "kind":{"type":"string"},"idFrom":{"type":"integer","minimum":0},"idTo":{"type":"integer","minimum":0}},
             "additionalProperties":false})",
         true, false},
        {"roster.list", "Every terminal the traffic named.", kNoParams, true, false},
        {"stats.get", "The packet statistics and the byte counters.", kNoParams, true, false},
        {"log.save", "Writes the day's log file as the window's save does: the file and the lines written.",
         kNoParams, false, false},
        {"capture.start", "Writes every frame sent and received into a pcapng file from now on.",
         R"({"type":"object","properties":{"path":{"type":"string"}},"additionalProperties":false})", false,
         false},
        {"capture.stop", "Ends the capture: the file and the records written.", kNoParams, false, false},
        {"autoReply.set", "Replaces the automatic replies (自动应答), each ticked or not as given.",
         R"({"type":"object","properties":{
             "rules":{"type":"array","items":{"type":"object","properties":{
                 "match":{"type":"string","enum":["contains","startsWith","regex","hex"]},
                 "pattern":{"type":"string","description":"text, a regular expression, or hex with ?? for any byte"},
                 "replyRow":{"type":"integer","minimum":0,"description":"a command-bar row to send, counted from 1"},
                 "replyHex":{"type":"string","description":"hex to send; {1}, {1:d} for the captures"},
                 "delayMs":{"type":"integer","minimum":0},
                 "enabled":{"type":"boolean"}},"required":["match","pattern"],"additionalProperties":false}}},
             "required":["rules"],"additionalProperties":false})",
         false, true},
        {"autoReply.list", "The automatic replies and whether each is on.", kNoParams, true, false},
        {"commandBar.rows", "The command bar's rows (命令栏) as the page shows them.", kNoParams, true,
         false},
        {"commandBar.setRows", "Replaces the command bar's rows; timed sending of each stays off.",
         R"({"type":"object","properties":{
             "rows":{"type":"array","items":{"type":"object","properties":{
                 "command":{"type":"string","description":"the row's text, or its hex bytes when hex is true"},
                 "hex":{"type":"boolean"},
                 "description":{"type":"string"},
                 "period":{"type":"string","description":"the timed-sending period in ms"},
                 "inSequence":{"type":"boolean","description":"ticked for 运行序列"},
                 "delay":{"type":"string","description":"延时(ms) after the row in a sequence"}},
                 "additionalProperties":false}}},
             "required":["rows"],"additionalProperties":false})",
         false, true},
    };
    return methods;
}

const MethodSpec* FindMethod(const QString& name) {
    for (const MethodSpec& method : Methods())
        if (Text(method.name) == name)
            return &method;
    return nullptr;
}

QJsonObject ParamsSchema(const MethodSpec& method) {
    return QJsonDocument::fromJson(Text(method.params).toUtf8()).object();
}

QJsonObject Describe() {
    QJsonArray methods;
    for (const MethodSpec& method : Methods())
        methods.append(QJsonObject{{QStringLiteral("name"), Text(method.name)},
                                   {QStringLiteral("description"), Text(method.description)},
                                   {QStringLiteral("params"), ParamsSchema(method)},
                                   {QStringLiteral("readOnly"), method.readOnly},
                                   {QStringLiteral("destructive"), method.destructive}});
    return {{QStringLiteral("apiVersion"), Text(kApiVersion)}, {QStringLiteral("methods"), methods}};
}

} // namespace varno::api
