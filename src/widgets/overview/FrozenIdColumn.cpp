/*
 * Keeps a table's first column in sight while the others scroll sideways, by laying a second view
 * of the same model and selection over it with the other columns hidden. Signals carry sorting,
 * the first column's width and the vertical position between the two. The table needs its model
 * before this is built, as model, selection and columns are read once in the constructor.
 */
#include "widgets/overview/FrozenIdColumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

FrozenIdColumn::FrozenIdColumn(QTableView* table) : QTableView(table), m_table(table) {
    setObjectName(QStringLiteral("terminalIdColumn"));
    setModel(table->model());
    // Comes after setModel, which gives the view a selection model of its own; sharing the table's
    // makes a row selected in one show in both.
    setSelectionModel(table->selectionModel());
    setSelectionBehavior(table->selectionBehavior());
    setSelectionMode(table->selectionMode());
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bars exchange raw values, which count rows or pixels depending on this mode, so
    // both views must use the same one.
    setVerticalScrollMode(table->verticalScrollMode());
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSectionsClickable(true);
    for (int column = 1; column < model()->columnCount(); ++column)
        setColumnHidden(column, true);
    setColumnWidth(0, table->columnWidth(0));

    QHeaderView* header = table->horizontalHeader();
    horizontalHeader()->setSortIndicator(header->sortIndicatorSection(), header->sortIndicatorOrder());
    connect(header, &QHeaderView::sortIndicatorChanged, horizontalHeader(), &QHeaderView::setSortIndicator);
    // A click on the ID heading sorts the table as a click on its own heading would.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this, header](int) {
        // Sorted by column 3, a click gives ascending; sorted by column 0 ascending, it gives
        // descending, and the next click ascending again.
        const bool ascending =
            header->sortIndicatorSection() != 0 || header->sortIndicatorOrder() == Qt::DescendingOrder;
        m_table->sortByColumn(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == 0) {
            setColumnWidth(0, width);
            Place();
        }
    });
    // The two-way link ends by itself: setting a scroll bar to the value it already has emits
    // nothing.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, table->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(this, &QTableView::doubleClicked, table, &QTableView::doubleClicked);
    table->installEventFilter(this);
    Place();
    show();
}

bool FrozenIdColumn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        Place();
    return QTableView::eventFilter(watched, event);
}

// Over the table's first column, from the heading to the bottom of the rows.
void FrozenIdColumn::Place() {
    const int frame = m_table->frameWidth();
    setGeometry(frame, frame, m_table->columnWidth(0),
                m_table->viewport()->height() + m_table->horizontalHeader()->height());
}
