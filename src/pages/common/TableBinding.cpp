#include "pages/common/TableBinding.h"

#include "pages/SendPreview.h"
#include "pages/common/PageKit.h"
#include "protocol/page/ScriptNames.h"
#include "session/send/PageCommands.h"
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

void Press(PageCommands& commands, QWidget& page, const vp::PageTable& table, vp::PageState& state,
           const vp::ButtonSpec& button) {
    const QString confirmText = FromView(button.confirmText);
    if (button.confirm == varno::Confirm::BeforeLinkCheck && !varno::AskConfirm(&page, confirmText))
        return;
    if (!button.sends()) {
        LoadFields(page, table, state);
        commands.NoteSent(vp::PressStep(table, button, state));
        button.edit(state);
        ApplyEdits(page, state.TakeEdits());
        return;
    }
    // Rewrites and refusals belong to the page; the rest is the session's one send pipeline.
    commands.Send({[&]() -> std::optional<Outgoing> {
        LoadFields(page, table, state);
        const std::string step = vp::PressStep(table, button, state);
        const vp::Outcome outcome = vp::PressSending(button, state);
        const std::vector<vp::FieldEdit> edits = state.TakeEdits();
        if (!outcome.send) {
            varno::ShowPrompt(&page, QString::fromStdString(outcome.refusal));
            return std::nullopt;
        }
        ApplyEdits(page, edits);
        if (button.confirm == varno::Confirm::AfterBuild && !varno::AskConfirm(&page, confirmText))
            return std::nullopt;
        commands.NoteSent(step);
        return Outgoing::Page(*outcome.send);
    }});
}

namespace {

// What the button would send now; a copy of the state keeps the page and its sequence
// numbers where they are.
QString Preview(const PageCommands& commands, const QWidget& page, const vp::PageTable& table,
                const vp::PageState& state, const vp::ButtonSpec& button) {
    vp::PageState trial = state;
    LoadFields(page, table, trial);
    const vp::Outcome outcome = vp::PressSending(button, trial);
    if (!outcome.send)
        return SendPreviewText(commands, std::nullopt, QString::fromStdString(outcome.refusal));
    return SendPreviewText(commands, Outgoing::Page(*outcome.send));
}

} // namespace

QWidget* Field(const vp::PageTable& table, int id) {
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
    qFatal("field %d has a widget of its own kind", id);
}

QPushButton* Button(const vp::PageTable& table, int id) {
    return Button(id, FromView(table.FindButton(id)->caption));
}

QLabel* LabelFor(const vp::PageTable& table, QWidget* field, int labelId) {
    QLabel* label = Label(FromView(table.FindField(field->objectName().toInt())->label), labelId);
    label->setBuddy(field);
    return label;
}

void AddLabelled(QGridLayout* grid, const vp::PageTable& table, QWidget* field, int row, int column,
                 int columns, int labelId) {
    grid->addWidget(LabelFor(table, field, labelId), row, column);
    grid->addWidget(field, row, column + 1, 1, columns);
}

QCheckBox* CheckBox(const vp::PageTable& table, int id) {
    return Numbered(id, new QCheckBox(FromView(table.FindField(id)->label)));
}

void LoadFields(const QWidget& page, const vp::PageTable& table, vp::PageState& state) {
    for (const vp::FieldSpec& field : table.fields) {
        if (field.kind == vp::FieldKind::Check) {
            auto* check = varno::Control<QCheckBox>(page, field.id);
            state.Load(field.id, check && check->isChecked() ? "1" : "0");
            continue;
        }
        state.Load(field.id, ControlText(page, field.id).toStdString());
    }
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
            varno::FindControl(page, edit.id)->setEnabled(edit.kind == vp::FieldEdit::Kind::Enable);
            break;
        }
    }
}

void InitFields(const QWidget& page, const vp::PageTable& table) {
    for (const vp::FieldSpec& field : table.fields) {
        if (auto* check = varno::Control<QCheckBox>(page, field.id))
            check->setChecked(field.initial == "1");
        else
            SetControlText(page, field.id, QString::fromStdString(field.initial));
    }
}

void BindTable(PageCommands& commands, QWidget& page, const vp::PageTable& table, vp::PageState& state,
               std::initializer_list<int> boundByPage) {
    for (const vp::ButtonSpec& button : table.buttons) {
        auto* widget = varno::Control<QPushButton>(page, button.id);
        const bool pageOwn =
            std::find(boundByPage.begin(), boundByPage.end(), button.id) != boundByPage.end();
        if (!pageOwn && (button.sends() || button.edit))
            QObject::connect(
                widget, &QPushButton::clicked, &page,
                [&commands, &page, &table, &state, &button] { Press(commands, page, table, state, button); });
        if (button.sends())
            ComputedTip::Attach(widget, [&commands, &page, &table, &state, &button] {
                return Preview(commands, page, table, state, button);
            });
    }
    for (const vp::ChoiceReaction& reaction : table.reactions) {
        auto* combo = varno::Control<QComboBox>(page, reaction.field);
        QObject::connect(combo, &QComboBox::activated, &page, [&page, &table, &state, &reaction] {
            LoadFields(page, table, state);
            reaction.react(state);
            ApplyEdits(page, state.TakeEdits());
        });
    }
}

} // namespace page_kit
