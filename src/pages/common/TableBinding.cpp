#include "pages/common/TableBinding.h"

#include "client/ConsoleClient.h"
#include "pages/common/PageKit.h"
#include "protocol/page/ScriptNames.h"
#include "widgets/ComputedTip.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace vp = varno::page;

namespace page_kit {

namespace {

QStringList ItemsOf(const vp::FieldSpec& field) {
    QStringList items;
    for (const std::string& item : field.items)
        items << QString::fromStdString(item);
    return items;
}

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void Press(varno::client::ConsoleClient& client, QWidget& page, const vp::PageTable& table,
           const vp::ButtonSpec& button) {
    namespace vc = varno::client;
    const QString confirmText = FromView(button.confirmText);
    if (button.confirm == varno::Confirm::BeforeLinkCheck && !varno::AskConfirm(&page, confirmText))
        return;
    vp::PressResult result = client.Do(vc::Press{PressOf(page, table, button.id)});
    ApplyEdits(page, result.edits);
    if (result.status == vp::PressResult::Status::NeedsConfirm) {
        if (!varno::AskConfirm(&page, confirmText))
            return;
        result = client.Do(vc::ConfirmPress{});
        ApplyEdits(page, result.edits);
    }
    if (result.status == vp::PressResult::Status::Refused)
        varno::ShowPrompt(&page, QString::fromStdString(result.refusal));
}

QWidget* Field(const vp::PageTable& table, int id) {
    // The id must be in the table, since the lookup result is dereferenced unchecked.
    const vp::FieldSpec& field = *table.FindField(id);
    switch (field.kind) {
    case vp::FieldKind::Digits:
        return DigitsEdit(id, {});
    case vp::FieldKind::List:
        return Combo(id, ItemsOf(field), {});
    case vp::FieldKind::EditableList:
        return Combo(id, ItemsOf(field), {}, true);
    case vp::FieldKind::Text:
        return TextEdit(id, {});
    case vp::FieldKind::HexBox:
    case vp::FieldKind::DataBox:
    case vp::FieldKind::Check:
        break;
    }
    // qFatal ends the program, so asking for one of the three kinds above shows up at once instead
    // of yielding a null widget.
    qFatal("field %d has a widget of its own kind", id);
}

QPushButton* Button(const vp::PageTable& table, int id) {
    return Button(id, FromView(table.FindButton(id)->caption));
}

QLabel* LabelFor(const vp::PageTable& table, QWidget* field, int labelId) {
    // The field is looked up through its object name, so the widget must already carry its decimal
    // id, as Numbered sets it.
    QLabel* label = Label(FromView(table.FindField(field->objectName().toInt())->label), labelId);
    label->setBuddy(field);
    return label;
}

void AddLabelled(QGridLayout* grid, const vp::PageTable& table, QWidget* field, int row, int column,
                 int columns, int labelId) {
    grid->addWidget(LabelFor(table, field, labelId), row, column);
    // With column 2 and columns 3, the label takes column 2 and the field columns 3 to 5.
    grid->addWidget(field, row, column + 1, 1, columns);
}

QCheckBox* CheckBox(const vp::PageTable& table, int id) {
    return Numbered(id, new QCheckBox(FromView(table.FindField(id)->label)));
}

vp::PressRequest PressOf(const QWidget& page, const vp::PageTable& table, int button) {
    vp::PressRequest request{std::string(table.name), button, {}};
    for (const vp::FieldSpec& field : table.fields) {
        if (field.kind == vp::FieldKind::Check) {
            auto* check = varno::Control<QCheckBox>(page, field.id);
            request.fields.push_back({field.id, check && check->isChecked() ? "1" : "0"});
            continue;
        }
        request.fields.push_back({field.id, ControlText(page, field.id).toStdString()});
    }
    return request;
}

void ApplyEdits(const QWidget& page, const std::vector<vp::FieldEdit>& edits) {
    for (const vp::FieldEdit& edit : edits) {
        const QString text = QString::fromStdString(edit.text);
        switch (edit.kind) {
        case vp::FieldEdit::Kind::Set:
            SetControlText(page, edit.id, text);
            break;
        case vp::FieldEdit::Kind::Append:
            AppendAndScroll(varno::Control<QPlainTextEdit>(page, edit.id), text);
            break;
        case vp::FieldEdit::Kind::Enable:
        case vp::FieldEdit::Kind::Disable:
            // Both kinds share this line; the comparison gives true for Enable and false for
            // Disable.
            varno::FindControl(page, edit.id)->setEnabled(edit.kind == vp::FieldEdit::Kind::Enable);
            break;
        }
    }
}

void InitFields(const QWidget& page, const vp::PageTable& table) {
    for (const vp::FieldSpec& field : table.fields) {
        // Chosen by the widget found, not by the field's kind; an initial text other than "1"
        // leaves the box unticked.
        if (auto* check = varno::Control<QCheckBox>(page, field.id))
            check->setChecked(field.initial == "1");
        else
            SetControlText(page, field.id, QString::fromStdString(field.initial));
    }
}

void BindTable(varno::client::ConsoleClient& client, QWidget& page, const vp::PageTable& table,
               std::initializer_list<int> boundByPage) {
    namespace vc = varno::client;
    for (const vp::ButtonSpec& button : table.buttons) {
        auto* widget = varno::Control<QPushButton>(page, button.id);
        const bool pageOwn =
            std::find(boundByPage.begin(), boundByPage.end(), button.id) != boundByPage.end();
        if (!pageOwn && (button.sends() || button.edit))
            QObject::connect(widget, &QPushButton::clicked, &page,
                             [&client, &page, &table, &button] { Press(client, page, table, button); });
        // What the button would send now, from a copy of the page's model in the engine.
        if (button.sends())
            ComputedTip::Attach(widget, [&client, &page, &table, &button] {
                return QString::fromStdString(client.Do(vc::PreviewPress{PressOf(page, table, button.id)}))
                    .trimmed();
            });
    }
    for (const vp::ChoiceReaction& reaction : table.reactions) {
        auto* combo = varno::Control<QComboBox>(page, reaction.field);
        QObject::connect(combo, &QComboBox::activated, &page, [&client, &page, &table, &reaction] {
            ApplyEdits(page, client.Do(vc::ChooseItem{PressOf(page, table, 0), reaction.field}));
        });
    }
}

} // namespace page_kit
