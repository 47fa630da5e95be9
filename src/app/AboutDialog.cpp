/*
 * Lays out the About box: an icon beside a column with the program title and the version, and an
 * Ok button below that closes it. Everything is wired in the constructor, so a caller only has to
 * show it.
 */
#include "app/AboutDialog.h"

#include "Version.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("关于 Varno_网关模块测试工具"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/varno.png")).pixmap(32, 32));
    auto* lines = new QVBoxLayout;
    lines->addWidget(new QLabel(QStringLiteral("Varno_网关模块测试工具"), this));
    // Only %1 is replaced; the digits after it are fixed text. A kVersion of "1.2" would give
    // V1.2.180529.
    lines->addWidget(
        new QLabel(QStringLiteral("版本：V%1.180529").arg(QLatin1String(varno::kVersion)), this));
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(lines, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(buttons);
}
