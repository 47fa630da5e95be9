#pragma once

#include "session/LineStore.h"
#include "widgets/LogSource.h"

#include <cstdint>
#include <vector>

namespace varno {
class PacketRecords;
}

// The data view's selection: the selected records' texts as one run of lines, read from
// the records only for the lines painted, then the lines that arrived after it was made.
class RecordSelection : public LogSource {
public:
    RecordSelection(const varno::PacketRecords& records, const std::vector<std::size_t>& positions,
                    const varno::LineStore& store);

    qint64 first() const override { return 0; }
    qint64 end() const override;
    Line line(qint64 number) const override;
    qint64 selectedLines() const { return static_cast<qint64>(m_starts.size()); }

private:
    struct LineStart {
        std::uint32_t record; // index into m_numbers
        std::uint32_t offset; // byte offset in that record's text
    };
    const char* TextOf(std::size_t selected, std::size_t* size) const;
    // 0 for a record that left the list.
    std::int64_t RecordTime(std::size_t selected) const;

    const varno::PacketRecords& m_records;
    std::vector<std::uint64_t> m_numbers; // record numbers, which outlast positions
    std::vector<LineStart> m_starts;
    const varno::LineStore& m_store;
    qint64 m_storeFrom; // the first line of the scrollback that came after the selection
};
