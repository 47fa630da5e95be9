#pragma once

#include "protocol/PacketRecords.h"
#include "session/thread/Guarded.h"
#include "session/transcript/LineStore.h"
#include "widgets/LogSource.h"

#include <cstdint>
#include <vector>

// The data view's selection: the selected records' texts as one run of lines, read from
// the records only for the lines painted, then the lines that arrived after it was made.
// Records and lines are read under their short locks, so the session may go on adding.
class RecordSelection : public LogSource {
public:
    // numbers: the selected records' numbers in the run, oldest first.
    RecordSelection(const varno::Guarded<varno::PacketRecords>& records, std::vector<std::uint64_t> numbers,
                    const varno::Guarded<varno::LineStore>& store);

    qint64 first() const override { return 0; }
    qint64 end() const override;
    Line line(qint64 number) const override;
    qint64 selectedLines() const { return static_cast<qint64>(m_starts.size()); }

private:
    struct LineStart {
        std::uint32_t record; // index into m_numbers
        std::uint32_t offset; // byte offset in that record's text
    };
    // Null for a record that left the list.
    const varno::PacketRecord* RecordOf(const varno::PacketRecords& records, std::size_t selected) const;
    Line SelectedLine(const varno::PacketRecords& records, const LineStart& start) const;

    const varno::Guarded<varno::PacketRecords>& m_records;
    std::vector<std::uint64_t> m_numbers; // record numbers, which outlast positions
    std::vector<LineStart> m_starts;
    const varno::Guarded<varno::LineStore>& m_store;
    qint64 m_storeFrom; // the first line of the scrollback that came after the selection
};
