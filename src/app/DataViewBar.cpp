/*
 * Builds the filter row and turns its boxes into a query over the shared packet records. The
 * constructor registers the inputs in WindowControls under their IDs, and the search later looks
 * them up there by the same IDs. A search passes on record numbers, not the records themselves,
 * through the found signal. FindTerminals fills in the boxes and then takes the same path as a
 * click on the find button.
 */
#include "app/DataViewBar.h"

#include "app/WindowControls.h"
#include "protocol/DownlinkFrame.h"
#include "protocol/PacketFilter.h"
#include "widgets/TypedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// An operator's own text in the combo's edit field selects no kind.
int SelectedKindIndex(const QComboBox* combo) {
    // The index alone is not enough, since an editable combo can keep its last index while other
    // text stands in the field. With P包 current and "X" typed, the texts differ and the result is
    // -1.
    const int index = combo->currentIndex();
    if (index < 0 || combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

// The box must be a QLineEdit, because the result of the cast is used directly.
long long IdOf(const QWidget* box) {
    return varno::LeadingDecimal(qobject_cast<const QLineEdit*>(box)->text().toStdU32String());
}

} // namespace

// The records and the control registry are held by reference, so both must outlive the bar.
DataViewBar::DataViewBar(const varno::Guarded<varno::PacketRecords>& records, WindowControls& controls,
                         QWidget* parent)
    : QWidget(parent), m_records(records), m_controls(controls) {
    using namespace window_ids;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* kind = controls.Add(kKind, new QComboBox(this));
    varno::TakeTypedText(*kind);
    m_find = controls.Add(kFind, new QPushButton(QStringLiteral("查找"), this));
    auto* back = controls.Add(kBack, new QPushButton(QStringLiteral("返回"), this));
    row->addWidget(new QLabel(QStringLiteral("数据解析区"), this));
    row->addStretch(1);
    row->addWidget(controls.Add(kByKind, new QCheckBox(QStringLiteral("数据包："), this)));
    row->addWidget(kind);
    row->addWidget(controls.Add(kById, new QCheckBox(QStringLiteral("ID："), this)));
    row->addWidget(controls.Add(kLowId, NewPortBox(this)));
    row->addWidget(new QLabel(QStringLiteral("--"), this));
    row->addWidget(controls.Add(kHighId, NewPortBox(this)));
    row->addWidget(m_find);
    row->addWidget(back);
    connect(m_find, &QPushButton::clicked, this, &DataViewBar::OnFindClicked);
    connect(back, &QPushButton::clicked, this, &DataViewBar::backPressed);
    // The position in this list becomes the query's kindIndex: P包 is 0, M包 1 and U包 2. Reordering
    // the entries changes what a search selects.
    kind->addItems({QStringLiteral("P包"), QStringLiteral("M包"), QStringLiteral("U包")});
    kind->setCurrentIndex(0);
}

void DataViewBar::OnFindClicked() {
    using namespace window_ids;
    varno::PacketQuery query;
    query.byKind = qobject_cast<QCheckBox*>(m_controls.Find(kByKind))->isChecked();
    query.byId = qobject_cast<QCheckBox*>(m_controls.Find(kById))->isChecked();
    query.kindIndex = SelectedKindIndex(qobject_cast<QComboBox*>(m_controls.Find(kKind)));
    query.lowId = IdOf(m_controls.Find(kLowId));
    query.highId = IdOf(m_controls.Find(kHighId));
    // Numbered under the same lock as the search, so records arriving meanwhile shift nothing.
    const std::optional<std::vector<std::uint64_t>> numbers =
        m_records.Read([&](const varno::PacketRecords& records) -> std::optional<std::vector<std::uint64_t>> {
            const std::optional<std::vector<std::size_t>> rows = varno::SelectPacketRecords(records, query);
            if (!rows)
                return std::nullopt;
            // Each row is a position in the records as they stand now; adding firstNumber() makes
            // it a number in the run. With firstNumber() at 500, rows 0 and 3 become 500 and 503.
            std::vector<std::uint64_t> found;
            found.reserve(rows->size());
            for (std::size_t row : *rows)
                found.push_back(records.firstNumber() + row);
            return found;
        });
    // Without a result nothing is emitted, while a search that matches no record still emits an
    // empty list.
    if (numbers)
        emit found(*numbers);
}

void DataViewBar::FindTerminals(int lowId, int highId) {
    using namespace window_ids;
    qobject_cast<QCheckBox*>(m_controls.Find(kByKind))->setChecked(false);
    qobject_cast<QCheckBox*>(m_controls.Find(kById))->setChecked(true);
    // The boxes keep these values afterwards, so a later click on 查找 repeats this search until
    // they are edited.
    qobject_cast<QLineEdit*>(m_controls.Find(kLowId))->setText(QString::number(lowId));
    qobject_cast<QLineEdit*>(m_controls.Find(kHighId))->setText(QString::number(highId));
    OnFindClicked();
}

void DataViewBar::SetFindEnabled(bool enabled) {
    m_find->setEnabled(enabled);
}
