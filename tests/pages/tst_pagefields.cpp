// The fields of every command page in the real window against the page tables the runner
// types into: lists with the same items and start, editable exactly where the table says, a
// typed text kept as typed; boxes that end up with the text the runner takes.
#include "protocol/gateway/GatewayTable.h"
#include "protocol/page/ControlNumbers.h"
#include "protocol/terminal/RouterPage.h"
#include "protocol/terminal/Terminal1Page.h"
#include "protocol/terminal/Terminal2Page.h"
#include "support/TypeIntoList.h"
#include "support/WindowFixture.h"
#include "widgets/ControlById.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace vp = varno::page;

class PageFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsAreTheTablesLists_data();
    void listsAreTheTablesLists();
    void typedTextStaysAsTypedAndAddsNoItem_data();
    void typedTextStaysAsTypedAndAddsNoItem();
    void boxesEndWithWhatTheRunnerTakes_data();
    void boxesEndWithWhatTheRunnerTakes();
    void buttonsAreTheTablesButtons_data();
    void buttonsAreTheTablesButtons();

private:
    QWidget& Page(const QString& name);
    // Every page; with editableOnly, the pages that have lists taking typed text.
    static void AddPages(bool editableOnly = false);

    std::unique_ptr<WindowFixture> m_fixture;
};

Q_DECLARE_METATYPE(const vp::PageTable*)

void PageFieldsTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
}

void PageFieldsTest::cleanup() {
    m_fixture.reset();
}

QWidget& PageFieldsTest::Page(const QString& name) {
    auto* page = m_fixture->window().findChild<QWidget*>(name);
    if (!page)
        qFatal("no page %s", qPrintable(name));
    return *page;
}

void PageFieldsTest::AddPages(bool editableOnly) {
    QTest::addColumn<QString>("page");
    QTest::addColumn<const vp::PageTable*>("table");
    QTest::newRow("gateway") << "CDialog1" << &varno::gateway::GatewayTable();
    if (!editableOnly)
        QTest::newRow("terminal1") << "CDialog2" << &varno::terminal::Terminal1Table();
    QTest::newRow("terminal2") << "CDialog3" << &varno::terminal::Terminal2Table();
    QTest::newRow("router") << "CDialog4" << &varno::terminal::RouterTable();
}

void PageFieldsTest::listsAreTheTablesLists_data() {
    AddPages();
}

void PageFieldsTest::listsAreTheTablesLists() {
    QFETCH(QString, page);
    QFETCH(const vp::PageTable*, table);
    int lists = 0;
    for (const vp::FieldSpec& field : table->fields) {
        if (field.kind != vp::FieldKind::List && field.kind != vp::FieldKind::EditableList)
            continue;
        ++lists;
        auto* combo = varno::Control<QComboBox>(Page(page), varno::page::NumberOf(field.key));
        QVERIFY2(combo, qPrintable(QString::number(varno::page::NumberOf(field.key))));
        QCOMPARE(combo->isEditable(), field.kind == vp::FieldKind::EditableList);
        QStringList items;
        for (const std::string& item : field.items)
            items << QString::fromStdString(item);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(combo->currentText(), QString::fromStdString(field.initial));
    }
    QVERIFY(lists > 0);
}

void PageFieldsTest::typedTextStaysAsTypedAndAddsNoItem_data() {
    AddPages(true);
}

// Typed key by key, confirmed with Enter and left with Tab, as the operator does: a text that
// is no item, or an item in other letters, is neither swapped for an item nor added to the list.
void PageFieldsTest::typedTextStaysAsTypedAndAddsNoItem() {
    QFETCH(QString, page);
    QFETCH(const vp::PageTable*, table);
    QWidget& shown = Page(page);
    int editable = 0;
    for (const vp::FieldSpec& field : table->fields) {
        if (field.kind != vp::FieldKind::EditableList)
            continue;
        ++editable;
        auto* combo = varno::Control<QComboBox>(shown, varno::page::NumberOf(field.key));
        QVERIFY(combo);
        const QString item = QString::fromStdString(field.items.back());
        const QString typed = item.toLower() != item ? item.toLower() : item + QStringLiteral("9");
        const int items = combo->count();
        TypeIntoList(*combo, typed, true);
        QCOMPARE(combo->currentText(), typed);
        QCOMPARE(combo->count(), items);
    }
    QVERIFY(editable > 0);
}

void PageFieldsTest::boxesEndWithWhatTheRunnerTakes_data() {
    AddPages();
}

// Typed key by key into each one-line box: where the runner takes the text, the box shows
// what the runner keeps; where it refuses, the box did not take it as typed either. Check
// boxes start as the table says.
void PageFieldsTest::boxesEndWithWhatTheRunnerTakes() {
    QFETCH(QString, page);
    QFETCH(const vp::PageTable*, table);
    QWidget& shown = Page(page);
    const QStringList samples{"12", "123456", "7f", "A ", "1a", "GZ", "a b c"};
    int boxes = 0;
    for (const vp::FieldSpec& field : table->fields) {
        if (field.kind == vp::FieldKind::Check) {
            auto* check = varno::Control<QCheckBox>(shown, varno::page::NumberOf(field.key));
            QVERIFY(check);
            QCOMPARE(check->isChecked(), field.initial == "1");
            continue;
        }
        if (field.kind != vp::FieldKind::Digits && field.kind != vp::FieldKind::Text &&
            field.kind != vp::FieldKind::HexBox)
            continue;
        auto* box = varno::Control<QLineEdit>(shown, varno::page::NumberOf(field.key));
        QVERIFY2(box, qPrintable(QString::number(varno::page::NumberOf(field.key))));
        QCOMPARE(box->text(), QString::fromStdString(field.initial));
        ++boxes;
        for (const QString& sample : samples) {
            box->clear();
            QTest::keyClicks(box, sample);
            const vp::TypedText runner = vp::Type(field, sample.toStdString());
            const QString context =
                QStringLiteral("field %1, typed \"%2\"").arg(varno::page::NumberOf(field.key)).arg(sample);
            if (runner.text)
                QVERIFY2(box->text() == QString::fromStdString(*runner.text),
                         qPrintable(context + ": " + box->text()));
            else
                QVERIFY2(box->text() != sample, qPrintable(context));
        }
    }
    QVERIFY(boxes > 0);
}

void PageFieldsTest::buttonsAreTheTablesButtons_data() {
    AddPages();
}

void PageFieldsTest::buttonsAreTheTablesButtons() {
    QFETCH(QString, page);
    QFETCH(const vp::PageTable*, table);
    for (const vp::ButtonSpec& button : table->buttons) {
        auto* shown = varno::Control<QPushButton>(Page(page), varno::page::NumberOf(button.key));
        QVERIFY2(shown, qPrintable(QString::number(varno::page::NumberOf(button.key))));
        QCOMPARE(shown->text(), QString::fromUtf8(button.caption.data(), qsizetype(button.caption.size())));
    }
}

QTEST_MAIN(PageFieldsTest)
#include "tst_pagefields.moc"
