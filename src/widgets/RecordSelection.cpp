#include "widgets/RecordSelection.h"

#include "protocol/PacketRecords.h"

RecordSelection::RecordSelection(const varno::PacketRecords& records,
                                 const std::vector<std::size_t>& positions, const varno::LineStore& store)
    : m_records(records), m_store(store), m_storeFrom(store.endNumber()) {
    m_numbers.reserve(positions.size());
    for (std::size_t position : positions)
        m_numbers.push_back(records.firstNumber() + position);
    // Line starts over the concatenated texts: the first, then one after every break.
    if (m_numbers.empty())
        return;
    m_starts.push_back({0, 0});
    for (std::uint32_t r = 0; r < m_numbers.size(); ++r) {
        const std::string& text = records[positions[r]].text;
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
}

qint64 RecordSelection::end() const {
    return selectedLines() + (m_store.endNumber() - m_storeFrom);
}

// A record that has since left the list (the list keeps the latest only) reads as empty.
const char* RecordSelection::TextOf(std::size_t selected, std::size_t* size) const {
    *size = 0;
    if (selected >= m_numbers.size() || m_numbers[selected] < m_records.firstNumber())
        return nullptr;
    const std::size_t position = m_numbers[selected] - m_records.firstNumber();
    if (position >= m_records.size())
        return nullptr;
    const std::string& text = m_records[position].text;
    *size = text.size();
    return text.data();
}

std::int64_t RecordSelection::RecordTime(std::size_t selected) const {
    std::size_t size = 0;
    if (!TextOf(selected, &size))
        return 0;
    return m_records[m_numbers[selected] - m_records.firstNumber()].timeMs;
}

LogSource::Line RecordSelection::line(qint64 number) const {
    if (number >= selectedLines()) {
        const qint64 stored = m_storeFrom + (number - selectedLines());
        if (stored < m_store.firstNumber())
            return Line{};
        const varno::LogLine& line = m_store.at(stored);
        return Line{line.text, line.kind, line.timeMs};
    }
    const LineStart start = m_starts[static_cast<std::size_t>(number)];
    const std::int64_t timeMs = RecordTime(start.record);
    std::string text;
    std::size_t offset = start.offset;
    for (std::size_t r = start.record; r < m_numbers.size(); ++r, offset = 0) {
        std::size_t size = 0;
        const char* data = TextOf(r, &size);
        if (!data)
            break;
        std::size_t stop = offset;
        while (stop < size && data[stop] != '\r' && data[stop] != '\n')
            ++stop;
        if (stop > offset)
            text.append(data + offset, stop - offset);
        if (stop < size)
            break;
    }
    return Line{QString::fromStdString(text), varno::LineKind::Decoded, timeMs};
}
