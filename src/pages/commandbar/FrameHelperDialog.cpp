#include "pages/commandbar/FrameHelperDialog.h"

#include "protocol/CommandCatalogue.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/commandbar/CommandFrame.h"
#include "protocol/commandbar/RowPlaceholders.h"
#include "widgets/ComputedTip.h"
#include "widgets/HexByteEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace {

std::optional<varno::Bytes> ParseHex(const QString& text) {
    const varno::HexParse parsed = varno::HexToBytesKeepTail(text.toStdU32String());
    if (!parsed.valid())
        return std::nullopt;
    return parsed.bytes;
}

std::optional<varno::Bytes> RowBytes(const QString& text, std::uint32_t counter) {
    const std::u32string row = text.toStdU32String();
    if (!varno::commandbar::HasPlaceholders(row))
        return ParseHex(text);
    varno::commandbar::ExpandedRow expanded = varno::commandbar::ExpandPlaceholders(row, counter);
    if (expanded.error)
        return std::nullopt;
    return std::move(expanded.bytes);
}

std::optional<std::uint8_t> ParseByte(const QString& text) {
    const std::optional<varno::Bytes> bytes = ParseHex(text);
    // A class or code is exactly one byte: "01 00" parses to two bytes and is refused just like
    // text that is not hex.
    if (!bytes || bytes->size() != 1)
        return std::nullopt;
    return bytes->front();
}

QString HexText(varno::ByteView bytes) {
    return QString::fromStdString(varno::BytesToHexText(bytes)).trimmed();
}

// Every command the console sends, by class and code, with its names.
const std::vector<varno::CatalogueEntry>& Catalogue() {
    static const std::vector<varno::CatalogueEntry> catalogue = varno::CommandCatalogue();
    return catalogue;
}

} // namespace

FrameHelperDialog::FrameHelperDialog(QWidget* parent)
    : QDialog(parent), m_command(new QComboBox(this)), m_class(new HexByteEdit(this)),
      m_code(new HexByteEdit(this)), m_payload(new QLineEdit(this)), m_frame(new QLabel(this)) {
    setObjectName(QStringLiteral("frameHelperDialog"));
    setWindowTitle(QStringLiteral("组帧"));
    m_command->setObjectName(QStringLiteral("frameCommand"));
    m_command->addItem(QStringLiteral("（按类别和命令码）"));
    for (const varno::CatalogueEntry& entry : Catalogue())
        m_command->addItem(QStringLiteral("%1 %2  %3")
                               .arg(HexText(std::array{entry.commandClass}), HexText(std::array{entry.code}),
                                    QString::fromStdString(entry.name)));
    m_command->setMaxVisibleItems(20);
    // The longest names would make the dialog as wide as the screen; the list shows them whole.
    m_command->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_command->setMinimumContentsLength(24);
    m_class->setObjectName(QStringLiteral("frameClass"));
    m_code->setObjectName(QStringLiteral("frameCode"));
    m_payload->setObjectName(QStringLiteral("framePayload"));
    m_payload->setPlaceholderText(QStringLiteral("十六进制，如 01 00"));
    m_frame->setObjectName(QStringLiteral("frameResult"));
    m_frame->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_frame->setWordWrap(true);
    m_frame->setMinimumWidth(360);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("命令"), m_command);
    form->addRow(QStringLiteral("类别"), m_class);
    form->addRow(QStringLiteral("命令码"), m_code);
    form->addRow(QStringLiteral("数据"), m_payload);
    form->addRow(QStringLiteral("整帧"), m_frame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_class), static_cast<QLineEdit*>(m_code), m_payload})
        connect(edit, &QLineEdit::textChanged, this, &FrameHelperDialog::UpdateFrame);
    connect(m_command, &QComboBox::activated, this, &FrameHelperDialog::OnCommandPicked);
    for (HexByteEdit* edit : {m_class, m_code})
        connect(edit, &QLineEdit::textChanged, this, &FrameHelperDialog::ShowCommandOfFields);
    UpdateFrame();
}

void FrameHelperDialog::OnCommandPicked(int index) {
    if (index <= 0)
        return;
    const varno::CatalogueEntry& entry = Catalogue()[static_cast<std::size_t>(index - 1)];
    m_class->setText(HexText(std::array{entry.commandClass}));
    m_code->setText(HexText(std::array{entry.code}));
    m_payload->setFocus();
}

void FrameHelperDialog::ShowCommandOfFields() {
    const std::optional<std::uint8_t> commandClass = ParseByte(m_class->text());
    const std::optional<std::uint8_t> code = ParseByte(m_code->text());
    const std::vector<varno::CatalogueEntry>& catalogue = Catalogue();
    const auto entry = std::find_if(catalogue.begin(), catalogue.end(), [&](const varno::CatalogueEntry& e) {
        return commandClass == e.commandClass && code == e.code;
    });
    m_command->setCurrentIndex(entry == catalogue.end() ? 0
                                                        : static_cast<int>(entry - catalogue.begin()) + 1);
}

void FrameHelperDialog::UpdateFrame() {
    const std::optional<std::uint8_t> commandClass = ParseByte(m_class->text());
    const std::optional<std::uint8_t> code = ParseByte(m_code->text());
    const std::optional<varno::Bytes> payload = ParseHex(m_payload->text());
    m_valid = commandClass && code && payload;
    m_ok->setEnabled(m_valid);
    if (!m_valid) {
        m_bytes.clear();
        // A bad payload is reported first, even when the class or code is missing as well.
        m_frame->setText(!payload ? QStringLiteral("数据不是十六进制")
                                  : QStringLiteral("请填写类别和命令码"));
        return;
    }
    m_bytes = varno::commandbar::BuildCommandFrame(*commandClass, *code, *payload);
    m_frame->setText(HexText(m_bytes));
}

QString FrameHelperDialog::frameText() const {
    return m_valid ? HexText(m_bytes) : QString();
}

QString FrameHelperDialog::RowDiagnosis(const QLineEdit& command, const QCheckBox& hex,
                                        std::uint32_t counter) {
    if (!hex.isChecked())
        return {};
    const std::optional<varno::Bytes> bytes = RowBytes(command.text(), counter);
    if (!bytes)
        return {};
    QStringList lines;
    for (const std::string& problem : varno::commandbar::DiagnoseCommandFrame(*bytes))
        lines << QString::fromStdString(problem);
    return lines.join(u'\n');
}

void FrameHelperDialog::AttachTo(QLineEdit* command, QCheckBox* hex) {
    auto* action = new QAction(QStringLiteral("组帧..."), command);
    action->setObjectName(QStringLiteral("frameHelper"));
    command->addAction(action);
    // The edit is the context object, so Qt drops the connection together with it. The check box
    // is held as a bare pointer and must live as long as the edit.
    QObject::connect(action, &QAction::triggered, command, [command, hex] {
        FrameHelperDialog dialog(command->window());
        if (dialog.exec() != QDialog::Accepted)
            return;
        command->setText(dialog.frameText());
        hex->setChecked(true);
    });
    command->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(command, &QWidget::customContextMenuRequested, command, [command, action](QPoint at) {
        // The caller owns the standard menu, so it is deleted after each use; the added action
        // stays with its parent, the edit, and is there for the next menu.
        std::unique_ptr<QMenu> menu(command->createStandardContextMenu());
        menu->addSeparator();
        menu->addAction(action);
        menu->exec(command->mapToGlobal(at));
    });
    ComputedTip::Attach(command, [command, hex] {
        const QString problems = RowDiagnosis(*command, *hex);
        return problems.isEmpty() ? QString() : QStringLiteral("按帧检查：\n") + problems;
    });
}
