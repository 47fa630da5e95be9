// The page tables name every button and field as the window shows it, and a script names
// each button by what the table says.
#include "app/MainWindow.h"
#include "protocol/gateway/GatewayTable.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/page/ScriptNames.h"
#include "protocol/terminal/RouterPage.h"
#include "protocol/terminal/Terminal1Page.h"
#include "protocol/terminal/Terminal2Page.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <memory>

using varno::page::PageTable;

Q_DECLARE_METATYPE(const PageTable*)

namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The labels on the page that stand for WIDGET.
QStringList LabelsOf(const QWidget& page, const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->buddy() == widget)
            texts << label->text();
    return texts;
}

} // namespace

class PageTextsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tablesMatchTheScreen_data();
    void tablesMatchTheScreen();
    void someTextsAsOnScreen_data();
    void someTextsAsOnScreen();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
};

void PageTextsTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
}

void PageTextsTest::cleanup() {
    m_fixture.reset();
}

void PageTextsTest::tablesMatchTheScreen_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<const PageTable*>("table");
    QTest::newRow("gateway") << "CDialog1" << &varno::gateway::GatewayTable();
    QTest::newRow("terminal1") << "CDialog2" << &varno::terminal::Terminal1Table();
    QTest::newRow("terminal2") << "CDialog3" << &varno::terminal::Terminal2Table();
    QTest::newRow("router") << "CDialog4" << &varno::terminal::RouterTable();
}

// Every button shows the table's caption and every labelled field has exactly the table's
// label in front of it; a script reaches every button offered by its name, and a repeated
// caption alone names the choices.
void PageTextsTest::tablesMatchTheScreen() {
    QFETCH(QString, page);
    QFETCH(const PageTable*, table);
    const QWidget* pageWidget = m_window->findChild<QWidget*>(page);
    QVERIFY(pageWidget);
    for (const varno::page::ButtonSpec& button : table->buttons) {
        const auto* widget = varno::Control<QAbstractButton>(*pageWidget, varno::page::NumberOf(button.key));
        QVERIFY2(widget, qPrintable(QString::number(varno::page::NumberOf(button.key))));
        QCOMPARE(widget->text(), FromView(button.caption));
        const std::string name = varno::page::ButtonName(*table, button);
        const varno::page::ButtonLookup found = varno::page::FindButton(*table, name);
        QVERIFY2(found.button == &button, found.error.c_str());
        const varno::page::ButtonLookup bare = varno::page::FindButton(*table, std::string(button.caption));
        if (name != button.caption)
            QVERIFY2(QString::fromStdString(bare.error).contains(QString::fromStdString(name)),
                     bare.error.c_str());
    }
    for (const varno::page::FieldSpec& field : table->fields) {
        const QWidget* widget = varno::FindControl(*pageWidget, varno::page::NumberOf(field.key));
        QVERIFY2(widget, qPrintable(QString::number(varno::page::NumberOf(field.key))));
        if (const auto* check = qobject_cast<const QAbstractButton*>(widget)) {
            QCOMPARE(check->text(), FromView(field.label));
            continue;
        }
        const QStringList expected = field.label.empty() ? QStringList() : QStringList{FromView(field.label)};
        QCOMPARE(LabelsOf(*pageWidget, widget), expected);
    }
}

void PageTextsTest::someTextsAsOnScreen_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("version query") << "CDialog1" << 1035 << "查询版本";
    QTest::newRow("anomaly query") << "CDialog1" << 1038 << "终端通讯异常查询";
    QTest::newRow("power level set") << "CDialog1" << 1049 << "设定";
    QTest::newRow("router single quick") << "CDialog4" << 1095 << "单终端快捷令";
    QTest::newRow("terminal1 quick entry") << "CDialog2" << 1022 << "写入命令数据框";
}

// Independent of the tables: what the window shows.
void PageTextsTest::someTextsAsOnScreen() {
    QFETCH(QString, page);
    QFETCH(int, control);
    QFETCH(QString, text);
    const QWidget* pageWidget = m_window->findChild<QWidget*>(page);
    QCOMPARE(varno::Control<QAbstractButton>(*pageWidget, control)->text(), text);
}

QTEST_MAIN(PageTextsTest)
#include "tst_pagetexts.moc"
