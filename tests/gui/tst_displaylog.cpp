// The display log on its own: complete log, filtered views, large selections.
#include "widgets/DisplayLog.h"

#include <QPlainTextEdit>
#include <QTest>

class DisplayLogTest : public QObject {
    Q_OBJECT
private slots:
    void appendsKeepOrderAndLineEnds();
    void linesArrivingUnderAFilterAreBackAfterReturn();
    void largeSelectionFillsInSlicesWithNewLinesAfterIt();
    void emptyingTheCompleteLogKeepsTheSelection();
    void clearEndsAFillingSelection();
};

namespace {

QString Lines(int count, const QString& prefix) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("\r\n%1 %2").arg(prefix).arg(i);
    return text;
}

} // namespace

void DisplayLogTest::appendsKeepOrderAndLineEnds() {
    QPlainTextEdit view;
    DisplayLog log(&view);
    log.Append(QStringLiteral("\r\nfirst"));
    log.Append(QStringLiteral("\r\nsecond  "));
    QCOMPARE(log.CompleteText(), QStringLiteral("\r\nfirst\r\nsecond  "));
    QCOMPARE(log.LineCount(), 3);
    QCOMPARE(view.toPlainText(), QStringLiteral("\nfirst\nsecond  "));
}

void DisplayLogTest::linesArrivingUnderAFilterAreBackAfterReturn() {
    QPlainTextEdit view;
    DisplayLog log(&view);
    log.Append(QStringLiteral("\r\nA"));
    log.ShowFiltered(QStringLiteral("\r\nselected"));
    log.Append(QStringLiteral("\r\nB"));
    log.Flush();
    QCOMPARE(view.toPlainText(), QStringLiteral("\nselected\nB"));
    log.ShowComplete();
    QCOMPARE(view.toPlainText(), QStringLiteral("\nA\nB"));
    QVERIFY(!log.IsFiltered());
}

void DisplayLogTest::largeSelectionFillsInSlicesWithNewLinesAfterIt() {
    QPlainTextEdit view;
    DisplayLog log(&view);
    const int lines = DisplayLog::kFilteredSliceLines * 5 / 2;
    log.ShowFiltered(Lines(lines, QStringLiteral("rec")));
    QVERIFY(log.FilteredViewFilling());
    QVERIFY(view.document()->blockCount() <= DisplayLog::kFilteredSliceLines + 1);
    log.Append(QStringLiteral("\r\nlive"));
    log.Flush();
    QVERIFY(QTest::qWaitFor([&] { return !log.FilteredViewFilling(); }, 5000));
    log.Flush();
    const QString shown = view.toPlainText();
    QCOMPARE(shown,
             Lines(lines, QStringLiteral("rec")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
                 QStringLiteral("\nlive"));
    QCOMPARE(log.CompleteText(), QStringLiteral("\r\nlive"));
}

void DisplayLogTest::emptyingTheCompleteLogKeepsTheSelection() {
    QPlainTextEdit view;
    DisplayLog log(&view);
    log.Append(Lines(3, QStringLiteral("traffic")));
    log.ShowFiltered(QStringLiteral("\r\nselected"));
    log.ClearCompleteLog();
    QCOMPARE(view.toPlainText(), QStringLiteral("\nselected"));
    QCOMPARE(log.CompleteText(), QString());
}

void DisplayLogTest::clearEndsAFillingSelection() {
    QPlainTextEdit view;
    DisplayLog log(&view);
    log.ShowFiltered(Lines(DisplayLog::kFilteredSliceLines * 3, QStringLiteral("rec")));
    log.Clear();
    QVERIFY(!log.FilteredViewFilling());
    QTest::qWait(50);
    QCOMPARE(view.toPlainText(), QString());
}

QTEST_MAIN(DisplayLogTest)
#include "tst_displaylog.moc"
