#include "pages/commandbar/CommandBarPage.h"

#include "client/ConsoleClient.h"
#include "pages/commandbar/AutoReplyTable.h"
#include "pages/commandbar/FrameHelperDialog.h"
#include "session/send/PageCommands.h"
#include "widgets/ComputedTip.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Geometry in pixels of the scrolled content. Rows sit 30 pixels apart below the
// buttons and the header; within a row the columns right of the command frame
// have fixed widths and the command frame takes the rest of the page's width.
constexpr int kHeaderTop = 40;
constexpr int kFirstRowTop = 62;
constexpr int kRowPitch = 30;
constexpr int kFrameLeft = 5;
constexpr int kBottomMargin = 8;
constexpr int kEditTop = 3;
constexpr int kEditHeight = 24;
constexpr int kCheckTop = 7;
constexpr int kCheckSize = 16;
constexpr int kHexLeft = 10;
constexpr int kCommandLeft = 34;
constexpr int kMinCommandWidth = 120;
constexpr int kGap = 10;
constexpr int kCheckGap = 8;
constexpr int kPeriodWidth = 45;
constexpr int kDelayWidth = 45;
constexpr int kDescriptionWidth = 100;
constexpr int kSendWidth = 60;
constexpr int kHotKeyWidth = 44;
constexpr int kMinContentWidth = 2 * kFrameLeft + kCommandLeft + kMinCommandWidth + kGap + kCheckSize +
                                 kCheckGap + kDelayWidth + kGap + kCheckSize + kCheckGap + kPeriodWidth +
                                 kGap + kDescriptionWidth + kGap + kHotKeyWidth + kSendWidth + kGap;

// Left edges within a row frame, laid out from the right.
struct Columns {
    int frameWidth;
    int send;
    int hotKey;
    int description;
    int period;
    int timed;
    int delay;
    int sequence;
    int commandWidth;
};

Columns ColumnsFor(int contentWidth) {
    Columns c{};
    c.frameWidth = contentWidth - 2 * kFrameLeft;
    c.send = c.frameWidth - kGap - kSendWidth;
    c.hotKey = c.send - kHotKeyWidth;
    c.description = c.hotKey - kGap - kDescriptionWidth;
    c.period = c.description - kGap - kPeriodWidth;
    c.timed = c.period - kCheckGap - kCheckSize;
    c.delay = c.timed - kGap - kDelayWidth;
    c.sequence = c.delay - kCheckGap - kCheckSize;
    c.commandWidth = c.sequence - kGap - kCommandLeft;
    return c;
}

constexpr int kScrollLineStep = 10;
constexpr int kScrollPageStep = 20;
constexpr int kWheelNotch = 120;

constexpr int kFrameIdBase = 11300;
constexpr int kHexBoxIdBase = 11400;
constexpr int kEditIdBase = 11600;
constexpr int kTimedBoxIdBase = 11800;
constexpr int kSendButtonIdBase = 11180;
constexpr int kLoadButtonId = 1011;
constexpr int kSaveButtonId = 1110;
constexpr int kAddButtonId = 1129;
constexpr int kRemoveButtonId = 1169;
constexpr int kScrollBarId = 1183;

QString Id(int id) {
    return QString::number(id);
}

QLineEdit* NewRowEdit(QWidget* frame, int id) {
    auto* edit = new QLineEdit(frame);
    edit->setObjectName(Id(id));
    return edit;
}

QCheckBox* NewRowCheck(QWidget* frame, int id) {
    auto* box = new QCheckBox(frame);
    box->setObjectName(Id(id));
    return box;
}

} // namespace

CommandBarPage::CommandBarPage(varno::client::ConsoleClient& client, QWidget* parent)
    : QWidget(parent), m_commands(client.rowCommands()) {
    setObjectName(QStringLiteral("CDialog5"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_content = new QWidget;
    m_scroll->setWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll, 1);
    m_autoReplyTable = new AutoReplyTable(
        m_commands,
        [this](int row, std::string* refusal) -> std::optional<Outgoing> {
            if (row > rowCount()) {
                *refusal = "命令栏没有第 " + std::to_string(row) + " 行";
                return std::nullopt;
            }
            RowBuild built = BuildForSend(row - 1);
            if (!built.out)
                *refusal = built.refusal.replace(u'\n', u' ').toStdString();
            return std::move(built.out);
        },
        [this](int row) { CountRowSent(row); }, this);
    // One line under the rows: how the sequence stands, and the rules shown on demand.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(15, 2, 10, 2);
    m_sequenceStatus = new QLabel(this);
    m_sequenceStatus->setObjectName(QStringLiteral("sequenceStatus"));
    auto* showRules = new QPushButton(QStringLiteral("自动应答"), this);
    showRules->setObjectName(QStringLiteral("showAutoReplies"));
    showRules->setCheckable(true);
    bottom->addWidget(m_sequenceStatus, 1);
    bottom->addWidget(showRules);
    layout->addLayout(bottom);
    layout->addWidget(m_autoReplyTable);
    m_autoReplyTable->setMaximumHeight(200);
    m_autoReplyTable->setVisible(false);
    connect(showRules, &QPushButton::toggled, m_autoReplyTable, &QWidget::setVisible);
    Watch(showRules);
    BuildFixedControls();
    SetUpScrolling();
    BuildSequenceControls();
    LayOutContent();
    // A child by name, so its period can be read from outside.
    m_timer.setParent(this);
    m_timer.setObjectName(QStringLiteral("timedSending"));
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CommandBarPage::OnTimedExpiry);
    Watch(this);
}

void CommandBarPage::PostCreate() {
    m_addButton->setIcon(QIcon(QStringLiteral(":/plus.png")));
    SetUpHotKeys();
    LoadParamsAtStartUp();
}

void CommandBarPage::BuildFixedControls() {
    struct ButtonPlace {
        int id;
        const char* text;
        int left;
        int width;
    };
    const ButtonPlace buttons[] = {{kLoadButtonId, "加载", 15, 75},
                                   {kSaveButtonId, "参数保存", 106, 75},
                                   {kAddButtonId, "", 208, 37},
                                   {kRemoveButtonId, "-", 271, 37}};
    QPushButton* created[4] = {};
    int i = 0;
    for (const ButtonPlace& place : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(place.text), m_content);
        button->setObjectName(Id(place.id));
        button->setGeometry(place.left, 8, place.width, 23);
        Watch(button);
        created[i++] = button;
    }
    m_addButton = created[2];
    m_addButton->setAccessibleName(QStringLiteral("+"));
    connect(created[0], &QPushButton::clicked, this, &CommandBarPage::LoadParams);
    connect(created[1], &QPushButton::clicked, this, &CommandBarPage::SaveParams);
    connect(created[2], &QPushButton::clicked, this, &CommandBarPage::OnAddClicked);
    connect(created[3], &QPushButton::clicked, this, &CommandBarPage::RemoveLastRow);

    const char* headers[] = {"HEX", "命令帧", "定时(ms)", "命令说明", "发送", "序列", "延时(ms)"};
    for (std::size_t h = 0; h < std::size(headers); ++h)
        m_headers[h] = new QLabel(QString::fromUtf8(headers[h]), m_content);
    m_headers[4]->setAlignment(Qt::AlignCenter);
}

void CommandBarPage::SetUpScrolling() {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setObjectName(Id(kScrollBarId));
    // Arrows move 10 pixels and the trough 20, whatever steps the scroll area picks.
    connect(bar, &QScrollBar::actionTriggered, this, [bar](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            bar->setSliderPosition(bar->value() + kScrollLineStep);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            bar->setSliderPosition(bar->value() - kScrollLineStep);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            bar->setSliderPosition(bar->value() + kScrollPageStep);
            break;
        case QAbstractSlider::SliderPageStepSub:
            bar->setSliderPosition(bar->value() - kScrollPageStep);
            break;
        default:
            break;
        }
    });
    Watch(m_scroll);
    Watch(m_scroll->viewport()); // also for its resizes and the wheel
    Watch(bar);
    Watch(m_content);
    UpdateScrollBar();
}

// Enter and Space never reach an edit or a button of this page (see eventFilter).
void CommandBarPage::Watch(QWidget* widget) {
    widget->installEventFilter(this);
}

bool CommandBarPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            return true;
    }
    if (event->type() == QEvent::Resize && watched == m_scroll->viewport())
        LayOutContent();
    if (event->type() == QEvent::Wheel &&
        (watched == m_scroll->viewport() || watched == m_scroll->verticalScrollBar()))
        return OnWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return QWidget::eventFilter(watched, event);
}

// One notch away from the user pages down, one towards pages up; partial
// deltas (high-resolution wheels, touchpads) add up to whole notches.
bool CommandBarPage::OnWheel(int delta) {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    m_wheelRemainder += delta;
    while (m_wheelRemainder >= kWheelNotch) {
        bar->setValue(bar->value() - kScrollPageStep);
        m_wheelRemainder -= kWheelNotch;
    }
    while (m_wheelRemainder <= -kWheelNotch) {
        bar->setValue(bar->value() + kScrollPageStep);
        m_wheelRemainder += kWheelNotch;
    }
    return true;
}

void CommandBarPage::OnAddClicked() {
    if (!AppendRow())
        varno::ShowPrompt(this, QStringLiteral("不能再添加！"));
}

bool CommandBarPage::AppendRow() {
    if (rowCount() >= kMaxRows)
        return false;
    const int k = rowCount();
    Row row{};
    // Rows live in the scrolled content, so a row added while the page is
    // scrolled still lands below the last one.
    row.frame = new QGroupBox(m_content);
    row.frame->setObjectName(Id(kFrameIdBase + k));
    row.hex = NewRowCheck(row.frame, kHexBoxIdBase + k);
    row.command = NewRowEdit(row.frame, kEditIdBase + 3 * k);
    row.sequence = new QCheckBox(row.frame);
    row.sequence->setObjectName(QStringLiteral("sequence%1").arg(k + 1));
    row.delay = new QLineEdit(QString::fromUtf8(varno::commandbar::kDefaultDelay), row.frame);
    row.delay->setObjectName(QStringLiteral("delay%1").arg(k + 1));
    row.timed = NewRowCheck(row.frame, kTimedBoxIdBase + k);
    row.period = NewRowEdit(row.frame, kEditIdBase + 3 * k + 1);
    row.period->setText(QStringLiteral("1000"));
    row.description = NewRowEdit(row.frame, kEditIdBase + 3 * k + 2);
    row.send = new QPushButton(QStringLiteral("sent"), row.frame);
    row.send->setObjectName(Id(kSendButtonIdBase + k));
    if (k < kHotKeyRows) {
        row.hotKey = new QLabel(HotKeyText(k), row.frame);
        row.hotKey->setObjectName(QStringLiteral("hotKey%1").arg(k + 1));
        row.hotKey->setEnabled(false); // a hint, drawn softer than the row's own texts
    }
    for (QWidget* widget : row.frame->findChildren<QWidget*>())
        Watch(widget);
    Watch(row.frame);
    connect(row.send, &QPushButton::clicked, this, [this, k] { SendRow(k); });
    ComputedTip::Attach(row.send, [this, k] { return RowPreview(k); });
    FrameHelperDialog::AttachTo(row.command, row.hex);
    connect(row.timed, &QCheckBox::clicked, this, [this, k](bool checked) { OnTimedBoxClicked(k, checked); });
    m_rows.push_back(row);
    LayOutContent();
    row.frame->show();
    UpdateScrollBar();
    return true;
}

void CommandBarPage::RemoveLastRow() {
    if (m_rows.empty())
        return;
    // Nothing is left to send once the timed row is gone.
    if (m_timedRow == rowCount() - 1) {
        m_timer.stop();
        m_timedRow = -1;
    }
    delete m_rows.back().frame;
    m_rows.pop_back();
    LayOutContent();
    UpdateScrollBar();
}

// The content is as wide as the page shows (at least wide enough for a usable
// command frame) and as high as its rows.
void CommandBarPage::LayOutContent() {
    const int width = std::max(m_scroll->viewport()->width(), kMinContentWidth);
    m_content->resize(width, kFirstRowTop + kRowPitch * rowCount() + kBottomMargin);
    const Columns c = ColumnsFor(width);
    const int headerLefts[] = {kFrameLeft + kHexLeft + kCheckSize / 2 - 14,
                               kFrameLeft + kCommandLeft + 4,
                               kFrameLeft + c.timed - 2,
                               kFrameLeft + c.description,
                               kFrameLeft + c.send,
                               kFrameLeft + c.sequence - 6,
                               kFrameLeft + c.delay};
    const int headerWidths[] = {28,
                                100,
                                kCheckSize + kCheckGap + kPeriodWidth + 4,
                                kDescriptionWidth,
                                kSendWidth,
                                30,
                                kDelayWidth + 10};
    for (std::size_t h = 0; h < std::size(m_headers); ++h)
        m_headers[h]->setGeometry(headerLefts[h], kHeaderTop, headerWidths[h], 18);
    for (int k = 0; k < rowCount(); ++k) {
        const Row& row = m_rows[static_cast<std::size_t>(k)];
        row.frame->setGeometry(kFrameLeft, kFirstRowTop + kRowPitch * k, c.frameWidth, kRowPitch);
        row.hex->setGeometry(kHexLeft, kCheckTop, kCheckSize, kCheckSize);
        row.command->setGeometry(kCommandLeft, kEditTop, c.commandWidth, kEditHeight);
        row.sequence->setGeometry(c.sequence, kCheckTop, kCheckSize, kCheckSize);
        row.delay->setGeometry(c.delay, kEditTop, kDelayWidth, kEditHeight);
        row.timed->setGeometry(c.timed, kCheckTop, kCheckSize, kCheckSize);
        row.period->setGeometry(c.period, kEditTop, kPeriodWidth, kEditHeight);
        row.description->setGeometry(c.description, kEditTop, kDescriptionWidth, kEditHeight);
        row.send->setGeometry(c.send, kEditTop, kSendWidth, kEditHeight);
        if (row.hotKey)
            row.hotKey->setGeometry(c.hotKey, kEditTop, kHotKeyWidth - 4, kEditHeight);
    }
}

// Always shown above 16 rows; at 16 rows or fewer only when the page is too
// small to show them all.
void CommandBarPage::UpdateScrollBar() {
    m_scroll->setVerticalScrollBarPolicy(rowCount() > kRowsWithoutScrollBar ? Qt::ScrollBarAlwaysOn
                                                                            : Qt::ScrollBarAsNeeded);
}

AutoReplyEngine& CommandBarPage::autoReplies() {
    return m_autoReplyTable->engine();
}
