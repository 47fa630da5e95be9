// Takes the README's pictures of the command bar: rows with their hot keys, the frame helper
// with a command picked by name, and the recorder's save dialog. Run it on a display with
// Chinese fonts; the PNGs go to the folder given.
#include "app/MainWindow.h"
#include "app/QtTranslations.h"
#include "app/WindowControls.h"
#include "pages/commandbar/FrameHelperDialog.h"
#include "support/ScratchFolder.h"
#include "widgets/ControlById.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

struct ShownRow {
    bool hex;
    const char* command;
    const char* description;
};

constexpr ShownRow kRows[] = {{true, "59 02 00 04 09 10 47", "查询版本"},
                              {true, "59 02 00 04 03 06 47", "获取无线属性"},
                              {true, "59 03 00 01 0C 03 0E 47", "功率等级 3"},
                              {false, "AT+VER?", "文本命令"}};

bool Save(QWidget& widget, const QString& path) {
    if (widget.grab().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // the settings stay out of the user's own
    InstallQtChineseTranslations(app);        // the file dialog as the console shows it
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir output(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    const ScratchFolder folder;
    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    qobject_cast<QTabWidget*>(window.control(window_ids::kPageTabs))->setCurrentIndex(4);
    QWidget& page = *window.findChild<QWidget*>(QStringLiteral("CDialog5"));
    for (std::size_t k = 0; k < std::size(kRows); ++k) {
        varno::Control<QPushButton>(page, 1129)->click();
        const int row = static_cast<int>(k);
        varno::Control<QCheckBox>(page, 11400 + row)->setChecked(kRows[k].hex);
        varno::Control<QLineEdit>(page, 11600 + 3 * row)->setText(QString::fromUtf8(kRows[k].command));
        varno::Control<QLineEdit>(page, 11602 + 3 * row)->setText(QString::fromUtf8(kRows[k].description));
    }
    QTest::qWait(300);

    FrameHelperDialog helper(&window);
    auto* command = helper.findChild<QComboBox*>(QStringLiteral("frameCommand"));
    const int wireless = command->findText(QStringLiteral("获取无线属性"), Qt::MatchContains);
    command->setCurrentIndex(wireless);
    emit command->activated(wireless);
    helper.show();
    QTest::qWait(300);
    if (!Save(helper, output.filePath(QStringLiteral("frame-helper.png"))))
        return 1;
    helper.hide();
    if (!Save(window, output.filePath(QStringLiteral("command-bar-hot-keys.png"))))
        return 1;

    // The save dialog the recorder opens when recording stops.
    auto* record = window.findChild<QAction*>(QStringLiteral("recordScript"));
    record->setChecked(true);
    bool saved = false;
    QTimer::singleShot(800, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->findChild<QCheckBox*>(QStringLiteral("looseNumbers"))->setChecked(true);
        QTest::qWait(300);
        saved = Save(*dialog, output.filePath(QStringLiteral("save-script.png")));
        dialog->reject();
    });
    record->setChecked(false);
    return saved ? 0 : 1;
}
