/*
 * Checks the pieces of the JSON-RPC interface one by one: reading or refusing a request, cutting
 * incoming bytes into lines, checking parameters against a method's schema, queueing outgoing
 * lines, and the method table itself. Refusals and parameter checks are tables of cases, each run
 * through one test body, so a further case needs only a new row. The tests keep no state between
 * them and open no connection.
 */
#include "api/RpcMessage.h"
#include "api/ConsoleMethods.h"
#include "api/LineQueue.h"
#include "api/LineReader.h"
#include "api/MethodTable.h"
#include "api/ParamCheck.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace varno::api;

namespace {

// Text that does not parse gives an empty object rather than a failure, so a typing error in a
// case's parameters shows up as missing parameters.
QJsonObject Json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

struct BadLine {
    const char* line;
    int code;
    QJsonValue id;
};

class RequestRefusal : public ::testing::TestWithParam<BadLine> {};

TEST_P(RequestRefusal, AnswersWithTheCodeAndTheIdWhenItCouldBeRead) {
    const Parsed parsed = ParseRequest(GetParam().line);
    ASSERT_FALSE(parsed.request);
    EXPECT_EQ(parsed.error.code, GetParam().code);
    EXPECT_EQ(parsed.id, GetParam().id);
}

// The first line contains an id, yet null is expected because its JSON never closes. A batch array
// is refused as a whole, also with null. Once the object parses, a number or string id comes back,
// as 7 and "a" do, while an object as id gives null. Parameters in an array have an error code of
// their own.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestRefusal,
    ::testing::Values(
        BadLine{R"({"jsonrpc":"2.0","id":1,"method":)", kParseError, QJsonValue::Null},
        BadLine{"\xff\xfe{}", kParseError, QJsonValue::Null},
        BadLine{R"([{"jsonrpc":"2.0","id":1,"method":"describe"}])", kInvalidRequest, QJsonValue::Null},
        BadLine{R"({"id":7,"method":"describe"})", kInvalidRequest, 7},
        BadLine{R"({"jsonrpc":"2.0","id":"a","method":5})", kInvalidRequest, "a"},
        BadLine{R"({"jsonrpc":"2.0","id":{},"method":"describe"})", kInvalidRequest, QJsonValue::Null},
        BadLine{R"({"jsonrpc":"2.0","id":3,"method":"press","params":[1]})", kInvalidParams, 3}));

TEST(Request, ANotificationHasNoIdAndParamsDefaultToAnEmptyObject) {
    const Parsed parsed = ParseRequest(R"({"jsonrpc":"2.0","method":"lines.subscribe"})");
    ASSERT_TRUE(parsed.request);
    EXPECT_FALSE(parsed.request->answered());
    EXPECT_TRUE(parsed.request->params.isEmpty());
}

TEST(Request, AnswerLinesAreOneObjectEachEndingInANewline) {
    const QByteArray error = ErrorLine(4, {kRefused, QStringLiteral("请先连接！"), {}});
    ASSERT_TRUE(error.endsWith('\n'));
    // A line break inside the object would split it in two for a reader that cuts at newlines, so
    // the only one may be the last byte.
    EXPECT_EQ(error.count('\n'), 1);
    const QJsonObject parsed = QJsonDocument::fromJson(error).object();
    EXPECT_EQ(parsed.value("id").toInt(), 4);
    EXPECT_EQ(parsed.value("error").toObject().value("message").toString(), QStringLiteral("请先连接！"));
}

TEST(LineReader, CutsLinesAcrossChunksAndSkipsBlankOnes) {
    LineReader reader;
    std::vector<QByteArray> lines;
    // The chunk ends inside the second object, so the reader must keep the beginning until the
    // next Feed. The carriage return goes with the line end, and the blank line yields nothing.
    ASSERT_TRUE(reader.Feed("{\"a\":1}\r\n\n{\"b\"", lines));
    ASSERT_TRUE(reader.Feed(":2}\n", lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"a\":1}");
    EXPECT_EQ(lines[1], "{\"b\":2}");
}

TEST(LineReader, RefusesALineOverOneMebibyteBeforeItEnds) {
    LineReader reader;
    std::vector<QByteArray> lines;
    const QByteArray half(LineReader::kMaxLineBytes / 2, 'x');
    EXPECT_TRUE(reader.Feed(half, lines));
    EXPECT_TRUE(reader.Feed(half, lines)); // exactly the limit still fits
    // One byte more is refused without waiting for a newline; otherwise a line that never ends
    // could make the buffer grow without limit.
    EXPECT_FALSE(reader.Feed("x", lines));
    EXPECT_TRUE(lines.empty());
}

struct ParamCase {
    const char* method;
    const char* params;
    const char* param; // "" when they fit
};

class Params : public ::testing::TestWithParam<ParamCase> {};

TEST_P(Params, NameTheParameterThatDoesNotFit) {
    const MethodSpec* method = FindMethod(QString::fromLatin1(GetParam().method));
    ASSERT_NE(method, nullptr);
    const auto problem = CheckParams(ParamsSchema(*method), Json(GetParam().params));
    if (*GetParam().param == '\0') {
        EXPECT_FALSE(problem) << problem->message.toStdString();
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->param, QString::fromUtf8(GetParam().param));
    EXPECT_TRUE(problem->message.contains(problem->param)) << problem->message.toStdString();
}

// The expected name is a path into the parameters, with list positions counted from zero:
// rules[1].match is the second rule's missing match, and fields.命令 is a number where text is
// needed. The local port is refused as text, with a fraction and as 70000, which is above the
// highest port, 65535. An unknown parameter such as colour is refused by its own name.
INSTANTIATE_TEST_SUITE_P(
    Table, Params,
    ::testing::Values(
        ParamCase{"link.connectUdp", R"({"localPort":3100,"remoteAddress":"127.0.0.1","remotePort":3101})",
                  ""},
        ParamCase{"link.connectUdp", R"({"localPort":3100,"remoteAddress":"127.0.0.1"})", "remotePort"},
        ParamCase{"link.connectUdp", R"({"localPort":"3100","remoteAddress":"a","remotePort":1})",
                  "localPort"},
        ParamCase{"link.connectUdp", R"({"localPort":70000,"remoteAddress":"a","remotePort":1})",
                  "localPort"},
        ParamCase{"link.connectUdp", R"({"localPort":1.5,"remoteAddress":"a","remotePort":1})", "localPort"},
        ParamCase{"press", R"({"page":"terminal1","button":"x","fields":{"命令":"1"}})", ""},
        ParamCase{"press", R"({"page":"terminal9","button":"x"})", "page"},
        ParamCase{"press", R"({"page":"terminal1","button":"x","fields":{"命令":1}})", "fields.命令"},
        ParamCase{"press", R"({"page":"terminal1","button":"x","colour":"red"})", "colour"},
        ParamCase{"lines.waitFor", R"({"regex":"OK","timeoutMs":0})", "timeoutMs"},
        ParamCase{"lines.waitFor", R"({"regex":"OK","timeoutMs":5,"after":-1})", "after"},
        ParamCase{"autoReply.set", R"({"rules":[{"match":"contains","pattern":"a"},{"pattern":"b"}]})",
                  "rules[1].match"},
        ParamCase{"autoReply.set", R"({"rules":[{"match":"regex","pattern":"a","delayMs":-5}]})",
                  "rules[0].delayMs"}));

TEST(LineQueue, AClientThatStopsReadingLosesTheOldestAndIsToldHowMany) {
    LineQueue queue(3 * 7); // three lines of {"n":N}
    for (int i = 0; i < 5; ++i)
        queue.Push(QByteArray(R"({"n":)") + QByteArray::number(i) + '}');
    const LineQueue::Batch first = queue.Take(10);
    EXPECT_EQ(first.missed, 2);
    const QJsonArray lines = QJsonDocument::fromJson(first.lines).array();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.first().toObject().value("n").toInt(), 2);
    queue.Lost(4);
    queue.Push(R"({"n":5})");
    const LineQueue::Batch second = queue.Take(10);
    // Losses reported through Lost count towards the next batch. Getting 4 and not 6 shows that
    // the first Take had reset its own 2.
    EXPECT_EQ(second.missed, 4);
    EXPECT_EQ(QJsonDocument::fromJson(second.lines).array().size(), 1);
}

TEST(MethodTable, EverySchemaIsAnObjectSchemaAndEveryNameIsUnique) {
    QStringList names;
    for (const MethodSpec& method : Methods()) {
        const QJsonObject schema = ParamsSchema(method);
        EXPECT_EQ(schema.value("type").toString(), QStringLiteral("object")) << method.name;
        EXPECT_FALSE(method.readOnly && method.destructive) << method.name;
        const QString name =
            QString::fromUtf8(method.name.data(), static_cast<qsizetype>(method.name.size()));
        EXPECT_FALSE(names.contains(name)) << method.name;
        names << name;
    }
    const QJsonObject described = Describe();
    EXPECT_EQ(described.value("apiVersion").toString(), QStringLiteral("1"));
    EXPECT_EQ(described.value("methods").toArray().size(), static_cast<qsizetype>(Methods().size()));
}

} // namespace

namespace {

// A method added to the table needs a handler in ConsoleMethods as well, and this test fails until
// it has one.
TEST(MethodTable, EveryMethodHasItsHandler) {
    EXPECT_TRUE(varno::api::ConsoleMethods::HandlesEveryMethod());
}

} // namespace
