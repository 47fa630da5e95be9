// The day's file reader on any lines: every entry keeps its line number, and the bytes it finds
// are never more than the line held.
#include "FuzzInput.h"

#include "protocol/replay/DayFileReader.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    varno::replay::DayFileReader reader(1'798'934'400'000);
    std::uint64_t lines = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        ++lines;
        if (const auto entry = reader.Read(line)) {
            FUZZ_CHECK(entry->line == lines);
            FUZZ_CHECK(entry->bytes.size() * 3 <= line.size());
            FUZZ_CHECK(entry->text.size() <= line.size());
        }
        at = end + 1;
    }
    return 0;
}
