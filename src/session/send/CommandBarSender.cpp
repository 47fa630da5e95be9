#include "session/send/CommandBarSender.h"

#include "session/send/PageCommands.h"
#include "session/transcript/CodePage.h"

#include <QString>

namespace {

varno::Bytes LegacyBytes(std::u32string_view text) {
    const QByteArray bytes = varno::ToLegacyCodePage(QString::fromStdU32String(std::u32string(text)));
    return varno::Bytes(bytes.begin(), bytes.end());
}

std::string SentStep(const varno::Bytes& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return "send-hex " + raw.toHex(' ').toUpper().toStdString();
}

} // namespace

CommandBarSender::CommandBarSender(PageCommands& session, HoldPrompts holdPrompts, QObject* parent)
    : QObject(parent), m_session(session), m_holdPrompts(std::move(holdPrompts)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CommandBarSender::OnTimedExpiry);
}

void CommandBarSender::SetRowCount(int count) {
    m_rows.resize(static_cast<std::size_t>(std::max(count, 0)));
    // Nothing is left to send once the timed row is gone.
    if (m_timedRow >= count) {
        m_timer.stop();
        m_timedRow = -1;
    }
}

void CommandBarSender::SetRow(int index, varno::commandbar::RowEntry entry) {
    if (HasRow(index))
        m_rows[static_cast<std::size_t>(index)].entry = std::move(entry);
}

varno::commandbar::RowBuild CommandBarSender::Build(const Row& row) const {
    return varno::commandbar::BuildRow(row.entry, row.counter, LegacyBytes);
}

varno::commandbar::RowBuild CommandBarSender::BuildNoted(int index) {
    varno::commandbar::RowBuild built = Build(m_rows[static_cast<std::size_t>(index)]);
    if (built.bytes && !built.bytes->empty())
        m_session.NoteSent(SentStep(*built.bytes));
    return built;
}

// The command bar does not wait for the send gate: only the link check comes first.
CommandBarPress CommandBarSender::SendRow(int index) {
    if (!HasRow(index) || !m_session.CheckLink())
        return {};
    const varno::commandbar::RowBuild built = BuildNoted(index);
    if (!built.bytes)
        return {false, built.refusal};
    const bool sent = m_session.Dispatch(ToOutgoing(built));
    if (sent && built.counted)
        ++m_rows[static_cast<std::size_t>(index)].counter;
    return {sent, {}};
}

CommandBarPreview CommandBarSender::PreviewRow(int index) const {
    if (!HasRow(index))
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    return {Build(row), row.counter};
}

varno::commandbar::RowBuild CommandBarSender::BuildForSend(int row) {
    if (!HasRow(row - 1)) {
        varno::commandbar::RowBuild missing;
        missing.refusal = varno::commandbar::kRowRemoved;
        return missing;
    }
    return BuildNoted(row - 1);
}

void CommandBarSender::CountRowSent(int row) {
    if (!HasRow(row - 1))
        return;
    Row& sent = m_rows[static_cast<std::size_t>(row - 1)];
    if (Build(sent).counted)
        ++sent.counter;
}

// One timer: checking a box moves timed sending to its row (other checked boxes stay as
// they are), unchecking any box stops it.
bool CommandBarSender::ClickTimedBox(int index, bool checked) {
    if (!m_session.CheckLink())
        return false;
    if (!checked) {
        m_timer.stop();
        return true;
    }
    if (!HasRow(index))
        return true;
    m_timer.start(varno::commandbar::TimedPeriodMs(m_rows[static_cast<std::size_t>(index)].entry.period));
    m_timedRow = index;
    return true;
}

void CommandBarSender::TimedPromptsClosed() {
    m_timedPromptsOpen = false;
}

std::optional<int> CommandBarSender::timedPeriodMs() const {
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.interval();
}

void CommandBarSender::OnTimedExpiry() {
    // Boxes from an earlier expiry are still open: sending now would add one per period.
    if (m_timedPromptsOpen)
        return;
    std::string refusal;
    QStringList texts = m_holdPrompts([&] { refusal = SendRow(m_timedRow).refusal; });
    if (!refusal.empty())
        texts << QString::fromStdString(refusal);
    if (texts.isEmpty())
        return;
    m_timedPromptsOpen = true;
    emit timedPrompts(texts);
}

Outgoing CommandBarSender::ToOutgoing(const varno::commandbar::RowBuild& built) {
    Outgoing out;
    out.label = built.label;
    if (built.bytes)
        out.bytes = *built.bytes;
    return out;
}
