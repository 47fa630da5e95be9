/*
 * Builds a small row of controls that reports the operator's choices by signal and changes no data
 * itself. Picking a plot span emits its length in seconds; the clear button emits its request only
 * after a confirmation.
 */
#include "widgets/overview/OverviewActions.h"

#include "widgets/MessageBoxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

struct Span {
    const char* text;
    int seconds;
};
constexpr Span kSpans[] = {{"1 分钟", 60}, {"10 分钟", 600}, {"60 分钟", 3600}};

} // namespace

OverviewActions::OverviewActions(QWidget* parent) : QWidget(parent), m_span(new QComboBox(this)) {
    m_span->setObjectName(QStringLiteral("plotSpan"));
    m_span->setToolTip(QStringLiteral("图表显示最近多长时间"));
    for (const Span& span : kSpans)
        m_span->addItem(QString::fromUtf8(span.text), span.seconds);
    // Set before the connect below, so building the row emits no spanChosen. findData looks up 600
    // and gives index 1; a default missing from kSpans would give -1 and leave the box with no
    // choice.
    m_span->setCurrentIndex(m_span->findData(kDefaultSpanSeconds));
    auto* clear = new QPushButton(QStringLiteral("清空总览"), this);
    clear->setObjectName(QStringLiteral("clearOverview"));
    clear->setToolTip(QStringLiteral("清除所有终端行和图表数据，从现在重新统计"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("图表跨度"), this));
    row->addWidget(m_span);
    row->addWidget(clear);
    connect(m_span, &QComboBox::currentIndexChanged, this, [this] { emit spanChosen(spanSeconds()); });
    connect(clear, &QPushButton::clicked, this, [this] {
        if (varno::AskConfirm(window(), QStringLiteral("清空终端总览的所有行和图表数据？")))
            emit clearRequested();
    });
}

int OverviewActions::spanSeconds() const {
    return m_span->currentData().toInt();
}
