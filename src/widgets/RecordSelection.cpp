/*
 * Maps one run of line numbers onto two sources: numbers below selectedLines() go through the line
 * starts built once in the constructor, and higher ones are shifted into the line store. Only
 * positions are kept, not text, so each read finds its records again by number and copes with
 * those that have gone. The records and the store are held by reference and must outlive the
 * selection.
 */
#include "widgets/RecordSelection.h"

#include "widgets/ScrollbackSource.h"

RecordSelection::RecordSelection(const varno::Guarded<varno::PacketRecords>& records,
                                 std::vector<std::uint64_t> numbers,
                                 const varno::Guarded<varno::LineStore>& store)
    : m_records(records), m_numbers(std::move(numbers)), m_store(store),
      m_storeFrom(store.Read([](const varno::LineStore& lines) { return lines.endNumber(); })) {
    // Line starts over the concatenated texts: the first, then one after every break.
    if (m_numbers.empty())
        return;
    // Texts "a\r\nb" and "c\n" give the starts {0,0}, {0,3} and {2,0}: the lines "a", "bc" and an
    // empty one. A record without a final break runs on into the next, and a start one past the
    // last record stands for the empty line after a final break.
    m_starts.push_back({0, 0});
    m_records.Read([this](const varno::PacketRecords& kept) {
        for (std::uint32_t r = 0; r < m_numbers.size(); ++r) {
            const varno::PacketRecord* record = RecordOf(kept, r);
            const std::string& text = record ? record->text : std::string();
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char c = text[i];
                if (c != '\r' && c != '\n')
                    continue;
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                if (i + 1 < text.size())
                    m_starts.push_back({r, static_cast<std::uint32_t>(i + 1)});
                else
                    m_starts.push_back({r + 1, 0});
            }
        }
    });
}

qint64 RecordSelection::end() const {
    const qint64 storeEnd = m_store.Read([](const varno::LineStore& lines) { return lines.endNumber(); });
    return selectedLines() + (storeEnd - m_storeFrom);
}

// A record that has since left the list (the list keeps the latest only) reads as empty.
const varno::PacketRecord* RecordSelection::RecordOf(const varno::PacketRecords& records,
                                                     std::size_t selected) const {
    // Tested before the subtraction below, which would wrap round for a number older than the
    // list.
    if (selected >= m_numbers.size() || m_numbers[selected] < records.firstNumber())
        return nullptr;
    const std::size_t position = m_numbers[selected] - records.firstNumber();
    if (position >= records.size())
        return nullptr;
    return &records[position];
}

LogSource::Line RecordSelection::line(qint64 number) const {
    if (number >= selectedLines()) {
        const qint64 stored = m_storeFrom + (number - selectedLines());
        return m_store.Read(
            [stored](const varno::LineStore& lines) { return ScrollbackSource::LineOf(lines, stored); });
    }
    const LineStart start = m_starts[static_cast<std::size_t>(number)];
    return m_records.Read([&](const varno::PacketRecords& records) { return SelectedLine(records, start); });
}

// The time is that of the record the line starts in, or 0 if it has gone.
LogSource::Line RecordSelection::SelectedLine(const varno::PacketRecords& records,
                                              const LineStart& start) const {
    const varno::PacketRecord* first = RecordOf(records, start.record);
    const std::int64_t timeMs = first ? first->timeMs : 0;
    std::string text;
    std::size_t offset = start.offset;
    // The offset counts for the first record only; later ones are read from their beginning until
    // a break or a missing record ends the line.
    for (std::size_t r = start.record; r < m_numbers.size(); ++r, offset = 0) {
        const varno::PacketRecord* record = RecordOf(records, r);
        if (!record)
            break;
        const std::string& data = record->text;
        std::size_t stop = offset;
        while (stop < data.size() && data[stop] != '\r' && data[stop] != '\n')
            ++stop;
        if (stop > offset)
            text.append(data, offset, stop - offset);
        if (stop < data.size())
            break;
    }
    return Line{QString::fromStdString(text), varno::LineKind::Decoded, timeMs};
}
