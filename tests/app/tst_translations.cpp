// Qt's own texts (standard buttons, context menus, file dialogs) in Chinese.
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <memory>

// Loads Qt's Chinese catalogue into the running application, then builds stock Qt widgets and
// compares their texts with the expected Chinese. The tests share nothing but the translation
// installed on qApp, so initTestCase has to come first. A skip there skips the remaining tests
// too.
class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void standardButtonsReadChinese();
    void theTextBoxContextMenuReadsChinese();
    void theFileDialogReadsChinese();
};

void TranslationsTest::initTestCase() {
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    if (!QFile::exists(catalogue)) {
        // Without the catalogue the installer has to report false. This is checked before the
        // skip, so a false success still fails the run.
        QVERIFY(!InstallQtChineseTranslations(*qApp));
        QSKIP("qt6-translations-l10n is not installed");
    }
    QVERIFY(InstallQtChineseTranslations(*qApp));
}

void TranslationsTest::standardButtonsReadChinese() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

// The display log's menu is the console's own; the text boxes keep Qt's, translated.
void TranslationsTest::theTextBoxContextMenuReadsChinese() {
    const WindowFixture fixture;
    auto* box = fixture.control<QLineEdit>(window_ids::kRemoteAddress);
    QVERIFY(box);
    // The caller owns the menu Qt returns here, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    // Separators are left out of the count, so indexes 0, 3 and 6 below are undo, copy and select
    // all.
    QCOMPARE(texts.size(), 7);
    // Only the beginning is compared, because Qt may append a tab and the shortcut to the action's
    // text.
    QVERIFY(texts[0].startsWith(QStringLiteral("撤消(&U)")));
    QVERIFY(texts[3].startsWith(QStringLiteral("复制(&C)")));
    QVERIFY(texts[6].startsWith(QStringLiteral("全选")));
}

void TranslationsTest::theFileDialogReadsChinese() {
    QFileDialog dialog;
    // A native dialog has no Qt child widgets, so lookInLabel would not be found without this
    // option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QCOMPARE(lookIn->text(), QStringLiteral("查找范围："));
    QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("打开(&O)"));
    QCOMPARE(dialog.labelText(QFileDialog::Reject), QStringLiteral("取消"));
}

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
