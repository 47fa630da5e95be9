// The command bar's frame helper on the real window: the frame it writes into a row, and
// what a hand-typed HEX row's tooltip says about its envelope, length and checksum.
#include "app/MainWindow.h"
#include "pages/commandbar/FrameHelperDialog.h"
#include "support/UdpConnect.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QByteArray kPrefix("\x4E\x54\x55");

// Fills the helper's fields when it opens and closes it with OK or Cancel.
class HelperAnswer : public QObject {
public:
    HelperAnswer(QString commandClass, QString code, QString payload, bool accept)
        : m_class(std::move(commandClass)), m_code(std::move(code)), m_payload(std::move(payload)),
          m_accept(accept) {
        connect(&m_timer, &QTimer::timeout, this, &HelperAnswer::Poll);
        m_timer.start(20);
    }
    QString shownFrame;

private:
    void Poll() {
        auto* dialog = qobject_cast<FrameHelperDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        m_timer.stop();
        dialog->findChild<QLineEdit*>(QStringLiteral("frameClass"))->setText(m_class);
        dialog->findChild<QLineEdit*>(QStringLiteral("frameCode"))->setText(m_code);
        dialog->findChild<QLineEdit*>(QStringLiteral("framePayload"))->setText(m_payload);
        shownFrame = dialog->findChild<QLabel*>(QStringLiteral("frameResult"))->text();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        buttons->button(m_accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    }

    QString m_class, m_code, m_payload;
    bool m_accept;
    QTimer m_timer;
};

// The tooltip a widget shows when the pointer rests on it.
QString TooltipOf(QWidget* widget) {
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &help);
    return widget->toolTip();
}

} // namespace

class FrameHelperTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesTheWholeFrameIntoTheRowWithHexTicked();
    void cancelLeavesTheRowAsItWas();
    void aCommandPickedByNameFillsClassAndCode_data();
    void aCommandPickedByNameFillsClassAndCode();
    void tooltipSaysWhatIsWrongAndTheRowIsStillSent_data();
    void tooltipSaysWhatIsWrongAndTheRowIsStillSent();

private:
    QWidget* page() const { return m_window->findChild<QWidget*>(QStringLiteral("CDialog5")); }
    QLineEdit* command() const { return varno::Control<QLineEdit>(*page(), 11600); }
    QCheckBox* hex() const { return varno::Control<QCheckBox>(*page(), 11400); }
    QPushButton* send() const { return varno::Control<QPushButton>(*page(), 11180); }
    QAction* helper() const { return command()->findChild<QAction*>(QStringLiteral("frameHelper")); }

    std::unique_ptr<WindowFixture> m_fixture;
    MainWindow* m_window = nullptr;
    MessageBoxCatcher* m_catcher = nullptr;
    FakeGateway* m_gateway = nullptr;
};

void FrameHelperTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    m_window = &m_fixture->window();
    m_catcher = &m_fixture->boxes();
    m_gateway = &m_fixture->peer();
    m_fixture->control<QTabWidget>(window_ids::kPageTabs)->setCurrentIndex(4);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    varno::Control<QPushButton>(*page(), 1129)->click(); // "+": the first row
    QVERIFY(command() && hex() && send() && helper());
}

void FrameHelperTest::cleanup() {
    m_fixture.reset();
}

void FrameHelperTest::writesTheWholeFrameIntoTheRowWithHexTicked() {
    hex()->setChecked(false);
    command()->setText(QStringLiteral("old text"));
    HelperAnswer answer(QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("01 00"), true);
    helper()->trigger();
    QCOMPARE(answer.shownFrame, QStringLiteral("59 04 00 01 02 01 00 07 47"));
    QCOMPARE(command()->text(), QStringLiteral("59 04 00 01 02 01 00 07 47"));
    QVERIFY(hex()->isChecked());
    QCOMPARE(TooltipOf(command()), QString()); // a sound frame draws no remark

    ConnectUdpTo(*m_window, m_gateway->port());
    send()->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    QCOMPARE(m_gateway->received().first(), kPrefix + QByteArray::fromHex("59040001020100 0747"));
}

void FrameHelperTest::cancelLeavesTheRowAsItWas() {
    hex()->setChecked(false);
    command()->setText(QStringLiteral("old text"));
    HelperAnswer answer(QStringLiteral("04"), QStringLiteral("03"), QString(), false);
    helper()->trigger();
    QCOMPARE(answer.shownFrame, QStringLiteral("59 02 00 04 03 06 47"));
    QCOMPARE(command()->text(), QStringLiteral("old text"));
    QVERIFY(!hex()->isChecked());
}

void FrameHelperTest::tooltipSaysWhatIsWrongAndTheRowIsStillSent_data() {
    QTest::addColumn<bool>("hexRow");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("remark");
    QTest::newRow("checksum") << true << "59 04 00 01 02 01 00 08 47"
                              << QStringLiteral("按帧检查：\n校验和应为 07，实为 08");
    QTest::newRow("length") << true << "59 05 00 01 02 01 00 06 47"
                            << QStringLiteral(
                                   "按帧检查：\n长度应为 04 00，实为 05 00（类别、命令码和数据共 4 字节）\n"
                                   "校验和应为 08，实为 06");
    QTest::newRow("envelope") << true << "58 04 00 01 02 01 00 07 46"
                              << QStringLiteral("按帧检查：\n帧头应为 59，实为 58\n帧尾应为 47，实为 46");
    QTest::newRow("text row is not a frame") << false << "AT+VER" << QString();
}

void FrameHelperTest::tooltipSaysWhatIsWrongAndTheRowIsStillSent() {
    QFETCH(bool, hexRow);
    QFETCH(QString, row);
    QFETCH(QString, remark);
    hex()->setChecked(hexRow);
    command()->setText(row);
    QCOMPARE(TooltipOf(command()), remark);
    if (!remark.isEmpty())
        QVERIFY2(TooltipOf(send()).endsWith(remark), qPrintable(TooltipOf(send())));

    ConnectUdpTo(*m_window, m_gateway->port());
    send()->click();
    QVERIFY(m_gateway->WaitForDatagrams(1));
    const QByteArray sent = hexRow ? QByteArray::fromHex(row.toLatin1()) : row.toLatin1();
    QCOMPARE(m_gateway->received().first(), kPrefix + sent);
    QVERIFY(m_catcher->texts().isEmpty());
}

void FrameHelperTest::aCommandPickedByNameFillsClassAndCode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("frame");
    QTest::newRow("获取无线属性") << "获取无线属性"
                                  << ""
                                  << "59 02 00 04 03 06 47";
    QTest::newRow("查询版本") << "查询版本"
                              << ""
                              << "59 02 00 04 09 10 47";
    QTest::newRow("功率等级 with its payload") << "功率等级"
                                               << "03"
                                               << "59 03 00 01 0C 03 0E 47";
}

// The catalogue's names in the helper: picking one fills class and code; typing a class and a
// code shows the command they name.
void FrameHelperTest::aCommandPickedByNameFillsClassAndCode() {
    QFETCH(QString, name);
    QFETCH(QString, payload);
    QFETCH(QString, frame);
    FrameHelperDialog dialog;
    auto* command = dialog.findChild<QComboBox*>(QStringLiteral("frameCommand"));
    QVERIFY(command);
    const int index = command->findText(name, Qt::MatchContains);
    QVERIFY2(index > 0, qPrintable(name));
    command->setCurrentIndex(index);
    emit command->activated(index);
    dialog.findChild<QLineEdit*>(QStringLiteral("framePayload"))->setText(payload);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("frameResult"))->text(), frame);
    QCOMPARE(dialog.frameText(), frame);

    auto* code = dialog.findChild<QLineEdit*>(QStringLiteral("frameCode"));
    const QString picked = code->text();
    code->setText(QStringLiteral("EE")); // no command has it
    QCOMPARE(command->currentIndex(), 0);
    code->setText(picked);
    QCOMPARE(command->currentIndex(), index);
}

QTEST_MAIN(FrameHelperTest)
#include "tst_framehelper.moc"
