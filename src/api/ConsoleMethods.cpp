#include "api/ConsoleMethods.h"

#include "api/ApiConnection.h"
#include "api/MethodTable.h"
#include "client/ConsoleClient.h"
#include "protocol/CommandPages.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/commandbar/HexRefusal.h"
#include "protocol/commandbar/RowPlaceholders.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/page/ScriptNames.h"
#include "session/transcript/CodePage.h"

#include <QJsonArray>
#include <QTimer>

#include <climits>

namespace varno::api {

namespace {

using Handler = ConsoleMethods::Handler;

// Every method of the table and what runs it.
const std::vector<std::pair<std::string_view, Handler>>& Handlers() {
    static const std::vector<std::pair<std::string_view, Handler>> handlers{
        {"describe", &ConsoleMethods::Describe},
        {"link.status", &ConsoleMethods::LinkStatus},
        {"link.connectUdp", &ConsoleMethods::ConnectUdp},
        {"link.disconnect", &ConsoleMethods::Disconnect},
        {"link.openSerial", &ConsoleMethods::OpenSerial},
        {"link.closeSerial", &ConsoleMethods::CloseSerial},
        {"link.setGatewayPort", &ConsoleMethods::SetGatewayPort},
        {"buttons.list", &ConsoleMethods::ListButtons},
        {"press", &ConsoleMethods::Press},
        {"commandBar.send", &ConsoleMethods::SendRow},
        {"lines.subscribe", &ConsoleMethods::Subscribe},
        {"lines.unsubscribe", &ConsoleMethods::Unsubscribe},
        {"lines.recent", &ConsoleMethods::RecentLines},
        {"lines.waitFor", &ConsoleMethods::WaitForLine},
        {"records.find", &ConsoleMethods::FindRecords},
        {"roster.list", &ConsoleMethods::ListRoster},
        {"stats.get", &ConsoleMethods::GetStats},
        {"log.save", &ConsoleMethods::SaveLog},
        {"capture.start", &ConsoleMethods::StartCapture},
        {"capture.stop", &ConsoleMethods::StopCapture},
        {"autoReply.set", &ConsoleMethods::SetAutoReplies},
        {"autoReply.list", &ConsoleMethods::ListAutoReplies},
        {"commandBar.rows", &ConsoleMethods::ListRows},
        {"commandBar.setRows", &ConsoleMethods::SetRows},
    };
    return handlers;
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Reply RefusedOr(const QString& refusal, const QJsonValue& result = QJsonValue::Null) {
    return refusal.isEmpty() ? Reply::Ok(result) : Reply::Fail(kRefused, refusal);
}

Reply BadParam(const QString& param, const QString& message) {
    return Reply::Fail(kInvalidParams, message, QJsonObject{{QStringLiteral("param"), param}});
}

QJsonObject ButtonData(const page::PageTable& table, const page::ButtonSpec& button) {
    QJsonArray fields;
    for (std::string_view key : button.reads) {
        if (table.ServiceModeOnly(key))
            continue;
        const page::FieldSpec& field = *table.FindField(key);
        QJsonObject item{
            {QStringLiteral("id"), page::NumberOf(key)},
            {QStringLiteral("key"), QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))},
            {QStringLiteral("label"), QString::fromStdString(page::FieldName(field))},
            {QStringLiteral("takes"), QString::fromStdString(page::TakesText(field))}};
        if (field.kind != page::FieldKind::DataBox)
            item.insert(QStringLiteral("initial"), QString::fromStdString(field.initial));
        fields.append(item);
    }
    return {{QStringLiteral("id"), page::NumberOf(button.key)},
            {QStringLiteral("key"),
             QString::fromUtf8(button.key.data(), static_cast<qsizetype>(button.key.size()))},
            {QStringLiteral("name"), QString::fromStdString(page::ButtonName(table, button))},
            {QStringLiteral("olderName"), QString::fromStdString(page::OlderButtonName(button))},
            {QStringLiteral("sends"), button.sends()},
            {QStringLiteral("confirm"), button.confirm != Confirm::None},
            {QStringLiteral("fields"), fields}};
}

// The texts of the fields the button reads, as the engine's page model holds them now.
QJsonObject FieldTexts(client::ConsoleClient& client, const std::string& page,
                       const page::ButtonSpec& button) {
    const std::optional<page::PageState> state = client.Do(client::GetPageState{page});
    QJsonObject texts;
    if (!state)
        return texts;
    for (std::string_view key : button.reads) {
        const std::string name = page::FieldName(*FindCommandPage(page)->FindField(key));
        texts.insert(name.empty() ? QString::number(page::NumberOf(key)) : QString::fromStdString(name),
                     QString::fromStdString(state->Text(key)));
    }
    return texts;
}

// The rules' match kinds as the API names them.
constexpr std::pair<AutoReplyRule::Match, const char*> kMatchKinds[] = {
    {AutoReplyRule::Match::Contains, "contains"},
    {AutoReplyRule::Match::StartsWith, "startsWith"},
    {AutoReplyRule::Match::Regex, "regex"},
    {AutoReplyRule::Match::Hex, "hex"}};

AutoReplyRule RuleOf(const QJsonObject& item) {
    AutoReplyRule rule;
    for (const auto& [match, name] : kMatchKinds)
        if (item.value(QLatin1String("match")) == QLatin1String(name))
            rule.match = match;
    rule.pattern = item.value(QLatin1String("pattern")).toString();
    rule.replyRow = item.value(QLatin1String("replyRow")).toInt();
    rule.replyHex = item.value(QLatin1String("replyHex")).toString();
    rule.delayMs = item.value(QLatin1String("delayMs")).toInt();
    rule.enabled = item.value(QLatin1String("enabled")).toBool();
    return rule;
}

QJsonObject RuleJson(const AutoReplyRule& rule) {
    QString match;
    for (const auto& [kind, name] : kMatchKinds)
        if (kind == rule.match)
            match = QLatin1String(name);
    return {{QStringLiteral("match"), match},
            {QStringLiteral("pattern"), rule.pattern},
            {QStringLiteral("replyRow"), rule.replyRow},
            {QStringLiteral("replyHex"), rule.replyHex},
            {QStringLiteral("delayMs"), rule.delayMs},
            {QStringLiteral("enabled"), rule.enabled}};
}

} // namespace

ConsoleMethods::ConsoleMethods(ConsoleAccess& access, LineFeed& lines, QObject* parent)
    : QObject(parent), m_access(access), m_lines(lines) {}

bool ConsoleMethods::HandlesEveryMethod() {
    for (const MethodSpec& method : Methods())
        if (std::none_of(Handlers().begin(), Handlers().end(),
                         [&](const auto& handler) { return handler.first == method.name; }))
            return false;
    return Handlers().size() == Methods().size();
}

void ConsoleMethods::Call(ApiConnection& from, const Request& request, const MethodHandler::Done& done) {
    for (const auto& [name, handler] : Handlers())
        if (Text(name) == request.method) {
            (this->*handler)(from, request.params, done);
            return;
        }
    done(Reply::Fail(kMethodNotFound, QStringLiteral("unknown method \"%1\"").arg(request.method)));
}

void ConsoleMethods::Describe(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(api::Describe()));
}

void ConsoleMethods::LinkStatus(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(m_access.LinkStatus()));
}

void ConsoleMethods::ConnectUdp(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QString refusal = m_access.ConnectUdp(params.value(QLatin1String("localPort")).toInt(),
                                                params.value(QLatin1String("remoteAddress")).toString(),
                                                params.value(QLatin1String("remotePort")).toInt());
    done(RefusedOr(refusal, m_access.LinkStatus()));
}

void ConsoleMethods::Disconnect(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    m_access.DisconnectUdp();
    done(Reply::Ok(m_access.LinkStatus()));
}

void ConsoleMethods::OpenSerial(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QString refusal = m_access.OpenSerial(params.value(QLatin1String("device")).toString());
    done(RefusedOr(refusal, m_access.LinkStatus()));
}

void ConsoleMethods::CloseSerial(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    const QString refusal = m_access.CloseSerial();
    done(RefusedOr(refusal, m_access.LinkStatus()));
}

void ConsoleMethods::SetGatewayPort(ApiConnection&, const QJsonObject& params,
                                    const MethodHandler::Done& done) {
    done(RefusedOr(m_access.SendGatewayPort(params.value(QLatin1String("localAddress")).toString(),
                                            params.value(QLatin1String("localPort")).toInt())));
}

void ConsoleMethods::ListButtons(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QString only = params.value(QLatin1String("page")).toString();
    QJsonArray pages;
    for (const page::PageTable* table : CommandPages()) {
        if (!only.isEmpty() && only != Text(table->name))
            continue;
        QJsonArray buttons;
        for (const page::ButtonSpec& button : table->buttons)
            if (page::Offered(*table, button))
                buttons.append(ButtonData(*table, button));
        pages.append(
            QJsonObject{{QStringLiteral("page"), Text(table->name)}, {QStringLiteral("buttons"), buttons}});
    }
    done(Reply::Ok(QJsonObject{{QStringLiteral("pages"), pages}}));
}

void ConsoleMethods::Press(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const std::string pageName = params.value(QLatin1String("page")).toString().toStdString();
    const page::PageTable* table = FindCommandPage(pageName);
    const page::ButtonLookup lookup =
        page::FindButton(*table, params.value(QLatin1String("button")).toString().toStdString());
    if (!lookup.button) {
        done(BadParam(QStringLiteral("button"), QString::fromStdString(lookup.error)));
        return;
    }
    const page::ButtonSpec& button = *lookup.button;
    const QJsonObject fields = params.value(QLatin1String("fields")).toObject();
    std::vector<std::pair<QString, std::string>> typed;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const page::FieldLookup field = page::FindField(*table, button, it.key().toStdString());
        if (!field.error.empty()) {
            done(BadParam(QStringLiteral("fields.") + it.key(), QString::fromStdString(field.error)));
            return;
        }
        typed.emplace_back(it.key(), std::string(field.key));
    }
    // Asked before anything is typed or sent, as the window asks before it sends.
    const bool confirmed = params.value(QLatin1String("confirm")).toBool();
    if (button.confirm != Confirm::None && !confirmed) {
        done(Reply::Fail(kNeedsConfirmation, Text(button.confirmText)));
        return;
    }
    for (const auto& [label, key] : typed)
        if (const auto refusal = m_access.Type(pageName, key, fields.value(label).toString().toStdString())) {
            done(Reply::Fail(kRefused, QString::fromStdString(*refusal),
                             QJsonObject{{QStringLiteral("param"), QStringLiteral("fields.") + label}}));
            return;
        }
    PressWhenSpaced(pageName, button, confirmed, done);
}

void ConsoleMethods::PressWhenSpaced(const std::string& page, const page::ButtonSpec& button, bool confirmed,
                                     const MethodHandler::Done& done, int waitedMs) {
    const ConsoleAccess::Sent sent = m_access.Press(page, std::string(button.key), confirmed);
    if (sent.spacing && waitedMs < kGateWaitMs) {
        QTimer::singleShot(kGatePollMs, this, [this, page, &button, confirmed, done, waitedMs] {
            PressWhenSpaced(page, button, confirmed, done, waitedMs + kGatePollMs);
        });
        return;
    }
    if (sent.spacing) {
        done(Reply::Fail(kRefused, QStringLiteral("the send gate stayed closed for %1 ms").arg(kGateWaitMs)));
        return;
    }
    if (!sent.left) {
        done(Reply::Fail(kRefused, sent.refusal));
        return;
    }
    QJsonObject result{{QStringLiteral("fields"), FieldTexts(m_access.client(), page, button)}};
    if (button.sends()) {
        result.insert(QStringLiteral("frame"), sent.frame);
        result.insert(QStringLiteral("echo"), sent.echo);
        result.insert(QStringLiteral("mark"), sent.mark);
    }
    done(Reply::Ok(result));
}

void ConsoleMethods::SendRow(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const bool hex = params.contains(QLatin1String("hex"));
    if (hex == params.contains(QLatin1String("text"))) {
        done(BadParam(QStringLiteral("hex"), QStringLiteral("give either \"hex\" or \"text\"")));
        return;
    }
    const QString row = params.value(hex ? QLatin1String("hex") : QLatin1String("text")).toString();
    client::SendRow send;
    send.label = (QStringLiteral("\r\n发送指令：") + row).toStdString();
    bool counted = false;
    if (hex) {
        const std::u32string text = row.toStdU32String();
        if (commandbar::HasPlaceholders(text)) {
            commandbar::ExpandedRow expanded = commandbar::ExpandPlaceholders(text, m_rowCounter);
            if (expanded.error) {
                done(Reply::Fail(kRefused, QString::fromStdString(*expanded.error)));
                return;
            }
            send.bytes = std::move(expanded.bytes);
            counted = expanded.counted;
        } else if (const auto reason = commandbar::HexRefusalReason(text, kRowLimit)) {
            done(Reply::Fail(kRefused,
                             QStringLiteral("发送数据长度超出范围！\n") + QString::fromStdString(*reason)));
            return;
        } else {
            send.bytes = HexToBytesKeepTail(text).bytes;
        }
    } else {
        const QByteArray text = ToLegacyCodePage(row);
        send.bytes.assign(text.begin(), text.end());
    }
    if (send.bytes.empty() || send.bytes.size() >= kRowLimit) {
        done(Reply::Fail(kRefused, QStringLiteral("发送数据长度超出范围")));
        return;
    }
    send.step = "send-hex " + BytesToHexText(send.bytes);
    const ConsoleAccess::Sent sent = m_access.SendRow(send);
    if (!sent.left) {
        done(Reply::Fail(kRefused, sent.refusal));
        return;
    }
    if (counted)
        ++m_rowCounter;
    done(Reply::Ok(QJsonObject{{QStringLiteral("frame"), sent.frame},
                               {QStringLiteral("echo"), sent.echo},
                               {QStringLiteral("mark"), sent.mark}}));
}

void ConsoleMethods::Subscribe(ApiConnection& from, const QJsonObject&, const MethodHandler::Done& done) {
    from.SetSubscribed(true);
    done(Reply::Ok(QJsonObject{{QStringLiteral("subscribed"), true}}));
}

void ConsoleMethods::Unsubscribe(ApiConnection& from, const QJsonObject&, const MethodHandler::Done& done) {
    from.SetSubscribed(false);
    done(Reply::Ok(QJsonObject{{QStringLiteral("subscribed"), false}}));
}

void ConsoleMethods::RecentLines(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    done(Reply::Ok(QJsonObject{
        {QStringLiteral("lines"), m_lines.Recent(params.value(QLatin1String("count")).toInt())}}));
}

void ConsoleMethods::WaitForLine(ApiConnection& from, const QJsonObject& params,
                                 const MethodHandler::Done& done) {
    const QRegularExpression pattern(params.value(QLatin1String("regex")).toString());
    if (!pattern.isValid()) {
        done(
            BadParam(QStringLiteral("regex"), QStringLiteral("\"regex\" is no regular expression: %1 (at %2)")
                                                  .arg(pattern.errorString())
                                                  .arg(pattern.patternErrorOffset())));
        return;
    }
    const QJsonValue after = params.value(QLatin1String("after"));
    m_lines.WaitFor(from, pattern, params.value(QLatin1String("timeoutMs")).toInt(),
                    after.isUndefined() ? std::nullopt : std::optional<qint64>(after.toInteger()), done);
}

void ConsoleMethods::FindRecords(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    const QJsonArray records = m_access.Records(params.value(QLatin1String("kind")).toString(),
                                                params.value(QLatin1String("idFrom")).toInt(0),
                                                params.value(QLatin1String("idTo")).toInt(INT_MAX));
    done(Reply::Ok(QJsonObject{{QStringLiteral("records"), records}}));
}

void ConsoleMethods::ListRoster(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(QJsonObject{{QStringLiteral("terminals"), m_access.Roster()}}));
}

void ConsoleMethods::GetStats(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(m_access.Stats()));
}

void ConsoleMethods::SaveLog(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    const QJsonObject saved = m_access.SaveLog();
    done(RefusedOr(saved.value(QLatin1String("error")).toString(), saved));
}

void ConsoleMethods::StartCapture(ApiConnection&, const QJsonObject& params,
                                  const MethodHandler::Done& done) {
    const QString path = params.value(QLatin1String("path")).toString(QStringLiteral("log/capture.pcapng"));
    done(RefusedOr(m_access.StartCapture(path), QJsonObject{{QStringLiteral("path"), path}}));
}

void ConsoleMethods::StopCapture(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(m_access.StopCapture()));
}

void ConsoleMethods::SetAutoReplies(ApiConnection&, const QJsonObject& params,
                                    const MethodHandler::Done& done) {
    if (!m_autoReplies.set) {
        done(Reply::Fail(kRefused, QStringLiteral("no automatic replies in this console")));
        return;
    }
    std::vector<AutoReplyRule> rules;
    for (const QJsonValue& item : params.value(QLatin1String("rules")).toArray())
        rules.push_back(RuleOf(item.toObject()));
    const QStringList problems = m_autoReplies.set(rules);
    QJsonArray listed;
    for (const AutoReplyRule& rule : m_autoReplies.list())
        listed.append(RuleJson(rule));
    done(Reply::Ok(QJsonObject{{QStringLiteral("rules"), listed},
                               {QStringLiteral("problems"), QJsonArray::fromStringList(problems)}}));
}

void ConsoleMethods::ListAutoReplies(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    QJsonArray listed;
    if (m_autoReplies.list)
        for (const AutoReplyRule& rule : m_autoReplies.list())
            listed.append(RuleJson(rule));
    done(Reply::Ok(QJsonObject{{QStringLiteral("rules"), listed}}));
}

namespace {

QJsonObject RowJson(const commandbar::RowState& row) {
    return {{QStringLiteral("command"), QString::fromStdString(row.command)},
            {QStringLiteral("hex"), row.hex},
            {QStringLiteral("description"), QString::fromStdString(row.description)},
            {QStringLiteral("period"), QString::fromStdString(row.period)},
            {QStringLiteral("inSequence"), row.inSequence},
            {QStringLiteral("delay"), QString::fromStdString(row.delay)}};
}

QJsonArray RowsJson(const std::vector<commandbar::RowState>& rows) {
    QJsonArray listed;
    for (const commandbar::RowState& row : rows)
        listed.append(RowJson(row));
    return listed;
}

// A row as given; what is left out keeps the page's default. Ticks of timed sending stay off.
commandbar::RowState RowOf(const QJsonObject& item) {
    commandbar::RowState row;
    row.command = item.value(QLatin1String("command")).toString().toStdString();
    row.hex = item.value(QLatin1String("hex")).toBool();
    row.description = item.value(QLatin1String("description")).toString().toStdString();
    if (item.contains(QLatin1String("period")))
        row.period = item.value(QLatin1String("period")).toString().toStdString();
    row.inSequence = item.value(QLatin1String("inSequence")).toBool();
    if (item.contains(QLatin1String("delay")))
        row.delay = item.value(QLatin1String("delay")).toString().toStdString();
    return row;
}

} // namespace

void ConsoleMethods::ListRows(ApiConnection&, const QJsonObject&, const MethodHandler::Done& done) {
    done(Reply::Ok(
        QJsonObject{{QStringLiteral("rows"), m_rows.list ? RowsJson(m_rows.list()) : QJsonArray{}}}));
}

void ConsoleMethods::SetRows(ApiConnection&, const QJsonObject& params, const MethodHandler::Done& done) {
    if (!m_rows.set) {
        done(Reply::Fail(kRefused, QStringLiteral("no command bar in this console")));
        return;
    }
    std::vector<commandbar::RowState> rows;
    for (const QJsonValue& item : params.value(QLatin1String("rows")).toArray())
        rows.push_back(RowOf(item.toObject()));
    const QString refusal = m_rows.set(rows);
    if (!refusal.isEmpty()) {
        done(Reply::Fail(kRefused, refusal));
        return;
    }
    done(Reply::Ok(QJsonObject{{QStringLiteral("rows"), RowsJson(m_rows.list())}}));
}

} // namespace varno::api
