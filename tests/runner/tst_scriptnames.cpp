// Scripts name buttons and fields as the window shows them; a name that does not single out
// one button, or a field its button does not read, is an error found before anything is sent.
#include "Script.h"
#include "protocol/gateway/GatewayTable.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/page/ScriptNames.h"
#include "protocol/terminal/Terminal1Page.h"

#include <QTest>

using varno::runner::ParseScript;
using varno::runner::Script;

using Fields = QList<QPair<int, QString>>;

// Runs one-line press scripts through ParseScript and compares the button and field numbers of the
// parsed step, or the error text, with the expected ones. Two tests work through rows of data. The
// other two start from a page table instead: a step written by PressStep is parsed again, and the
// text of ButtonListing is searched for expected passages.
class ScriptNamesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows of a test by name, in the slot called like the test plus _data, so
    // the two must be renamed together.
    void pressesByScreenNames_data();
    void pressesByScreenNames();
    void namesThatAreErrors_data();
    void namesThatAreErrors();
    void recordedPressParsesBack();
    void buttonListingShowsWhatEachButtonReads();
};

void ScriptNamesTest::pressesByScreenNames_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("button");
    QTest::addColumn<Fields>("fields");
    // 设定 repeats on this page, so the part before the slash picks the button: 功率等级/设定 is 1049, and
    // the field 功率等级 is 1058.
    QTest::newRow("label and caption")
        << "press gateway 功率等级/设定 功率等级=3" << 1049 << Fields{{1058, "3"}};
    QTest::newRow("unique caption") << "press gateway 查询版本" << 1035 << Fields{};
    // The button settles what a repeated label means: for 1044, 类别 is 1055, while on terminal2
    // below the same label gives 1075.
    QTest::newRow("labels repeated on the page")
        << "press gateway 终端通讯失联查询 类别=A 组号=12" << 1044 << Fields{{1055, "A"}, {1057, "12"}};
    QTest::newRow("qualified though unique") << "press gateway 终端更新报告/开启" << 1005 << Fields{};
    // 时间 names the first box, 1104, and the second is given by number. Hex digits come out in
    // upper case, 1a as 1A.
    QTest::newRow("time box") << "press gateway 时间/设定 时间=1a 1105=02" << 1008
                              << Fields{{1104, "1A"}, {1105, "02"}};
    // Must give the same button and field as the first row, so that both ways of naming stay
    // valid.
    QTest::newRow("older name and id") << "press gateway 设定功率等级 1058=3" << 1049 << Fields{{1058, "3"}};
    QTest::newRow("group title") << "press terminal1 同步唤醒令/写入命令数据框 一级ID=5" << 1097
                                 << Fields{{1008, "5"}};
    QTest::newRow("terminal2 labels")
        << "press terminal2 发送U包 类别=0 二级ID=3" << 1020 << Fields{{1075, "0"}, {1076, "3"}};
    // Numbers belong to a page: 1049 is a field here but a button on the gateway page.
    QTest::newRow("check box by its caption")
        << "press router 发送配置令 频率号=1 1055=5" << 1018 << Fields{{1049, "1"}, {1055, "5"}};
}

void ScriptNamesTest::pressesByScreenNames() {
    QFETCH(QString, press);
    QFETCH(int, button);
    QFETCH(Fields, fields);
    const Script script = ParseScript(press + QLatin1Char('\n'), QString());
    QVERIFY2(script.errors.isEmpty(), qPrintable(script.errors.join(QLatin1Char('\n'))));
    // A failed QCOMPARE leaves the function, so steps[0] below is reached only when it exists.
    QCOMPARE(script.steps.size(), std::size_t{1});
    QCOMPARE(varno::page::NumberOf(script.steps[0].button), button);
    Fields typed;
    for (const auto& [key, text] : script.steps[0].fields)
        typed.append({varno::page::NumberOf(key), QString::fromStdU32String(text)});
    // Lists compare in order, so the fields must also come out in the order in which the script
    // gave them.
    QCOMPARE(typed, fields);
}

void ScriptNamesTest::namesThatAreErrors_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("error");
    // The expected text is the start of the message and includes the line number, counted from 1.
    QTest::newRow("repeated caption")
        << "press gateway 设定"
        << "line 1: the gateway page has no command button \"设定\" alone: it is one of 时间/设定, "
           "心跳周期/设定, 功率等级/设定, 频率号/设定";
    QTest::newRow("repeated terminal caption")
        << "press terminal1 写入命令数据框"
        << "line 1: the terminal1 page has no button \"写入命令数据框\" alone: it is one of "
           "快捷令/写入命令数据框, 同步唤醒令/写入命令数据框";
    // 1157 does exist on terminal1, where 发送U包 reads it. The error is that 发送P包 does not.
    QTest::newRow("field of another row")
        << "press terminal1 发送P包 1157=3"
        << "line 1: field 1157 is not read by \"发送P包\" (1040); it reads 一级ID (1161), 客包总数 (1041), "
           "P包数据 (1023)";
    // The expected text ends at the button's number, so whatever the message says after it goes
    // unchecked here.
    QTest::newRow("router field of another row")
        << "press router 发送获取属性令 1157=3"
        << "line 1: field 1157 is not read by \"发送获取属性令\" (1074)";
    QTest::newRow("label its button does not read")
        << "press gateway 心跳周期/设定 循环次数=3"
        << "line 1: \"循环次数\" is no field \"心跳周期/设定\" (1012) reads; it reads 心跳周期 (1143)";
    QTest::newRow("button reading nothing")
        << "press gateway 查询版本 类别=1"
        << "line 1: \"类别\" is no field \"查询版本\" (1035) reads; it reads no field";
    // 功率 is the beginning of 功率等级, yet it does not match: a label has to be given whole.
    QTest::newRow("no such label") << "press gateway 功率等级/设定 功率=3"
                                   << "line 1: \"功率\" is no field \"功率等级/设定\" (1049) reads";
}

void ScriptNamesTest::namesThatAreErrors() {
    QFETCH(QString, press);
    QFETCH(QString, error);
    const Script script = ParseScript(press + QLatin1Char('\n'), QString());
    // A press with an error gives no step at all, and exactly one message.
    QVERIFY(script.steps.empty());
    QCOMPARE(script.errors.size(), 1);
    QVERIFY2(script.errors[0].startsWith(error), qPrintable(script.errors[0]));
}

// The step the window records for a press gives the same fields when the script is read:
// labels, quotes and line breaks.
void ScriptNamesTest::recordedPressParsesBack() {
    const varno::page::PageTable& table = varno::terminal::Terminal1Table();
    varno::page::PageState state(table);
    // Only two fields are loaded. The 服务质量=1 expected below therefore comes from the fresh state,
    // not from this test.
    state.Load("terminal1.u-id", "2");
    state.Load("terminal1.u-data", "01 02\n03");
    const std::string step =
        varno::page::PressStep(table, *table.FindButton("terminal1.send-u-button"), state);
    // The value with spaces is quoted, and its line break becomes a backslash and an n. The
    // doubled backslash is C++ escaping.
    QCOMPARE(QString::fromStdString(step),
             QStringLiteral("press terminal1 发送U包 一级ID=2 服务质量=1 U包数据=\"01 02\\n03\""));
    // Unlike the tests above, no line break is appended, so a last line without one must parse
    // too.
    const Script script = ParseScript(QString::fromStdString(step), QString());
    QVERIFY2(script.errors.isEmpty(), qPrintable(script.errors.join(QLatin1Char('\n'))));
    Fields typed;
    for (const auto& [key, text] : script.steps[0].fields)
        typed.append({varno::page::NumberOf(key), QString::fromStdU32String(text)});
    // The written \n is a real line break again. The outer parentheses keep the macro from
    // splitting the braced list at its commas.
    QCOMPARE(typed, (Fields{{1157, "2"}, {1050, "1"}, {1019, "01 02\n03"}}));
}

// --buttons PAGE: per button its id and older name, how to press it, and its fields; hidden
// fields and service-mode buttons are left out.
void ScriptNamesTest::buttonListingShowsWhatEachButtonReads() {
    const QString gateway =
        QString::fromStdString(varno::page::ButtonListing(varno::gateway::GatewayTable()));
    // One passage covers the heading with number and older name, the press line and the field
    // line, so a change in indentation or wording fails here.
    QVERIFY(gateway.contains(QStringLiteral("gateway 1049 设定功率等级\n"
                                            "    press gateway 功率等级/设定\n"
                                            "    功率等级 (1058): 0..7 or typed text, initially \"7\"\n")));
    QVERIFY(
        gateway.contains(QStringLiteral("gateway 1035 查询版本号 查询版本\n    press gateway 查询版本\n")));
    // Searches for the bare number, so 1184 may not turn up anywhere in the listing, as a button
    // or as a field.
    QVERIFY(!gateway.contains(QStringLiteral("1184")));
    const QString terminal1 =
        QString::fromStdString(varno::page::ButtonListing(varno::terminal::Terminal1Table()));
    QVERIFY(terminal1.contains(QStringLiteral("    press terminal1 发送P包\n"
                                              "    一级ID (1161): digits, initially \"0001\"\n"
                                              "    客包总数 (1041): digits, initially \"0000\"\n"
                                              "    P包数据 (1023): hex data, \\n between lines\n")));
    // Stops after the kind of field, leaving open what follows on that line.
    QVERIFY(terminal1.contains(
        QStringLiteral("    press terminal1 单终端唤醒令\n    一级ID (1010): one line of text")));
    // The parentheses limit the search to the form in which field lines give their number.
    QVERIFY(!terminal1.contains(QStringLiteral("(1053)"))); // the wake command shows in service mode only
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(ScriptNamesTest)
#include "tst_scriptnames.moc"
