// The clone source reader on any bytes, pulled in chunks of any size: the lines it
// yields must not depend on how the source hands its bytes over.
#include "FuzzInput.h"

#include "protocol/clone/CloneFile.h"

#include <algorithm>
#include <vector>

namespace {

struct Source {
    std::span<const std::uint8_t> bytes;
    std::vector<std::size_t> chunkSizes; // cycled; 0 ends the source early
    std::size_t at = 0;
    std::size_t pulls = 0;

    std::size_t Pull(char* buffer, std::size_t size) {
        std::size_t want = chunkSizes.empty() ? size : chunkSizes[pulls % chunkSizes.size()];
        ++pulls;
        want = std::min({want, size, bytes.size() - at});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), want, buffer);
        at += want;
        return want;
    }
};

bool SameLine(const varno::CloneLine& a, const varno::CloneLine& b) {
    return a.kind == b.kind && a.high == b.high && a.low == b.low && a.payload == b.payload;
}

std::vector<varno::CloneLine> ReadAll(Source& source) {
    varno::CloneLineReader reader(
        [&source](char* buffer, std::size_t size) { return source.Pull(buffer, size); });
    std::vector<varno::CloneLine> lines;
    // Every line but the last consumes at least one byte.
    for (std::size_t guard = 0; guard <= source.bytes.size() + 1; ++guard) {
        lines.push_back(reader.ReadCloneLine());
        if (lines.back().kind == varno::CloneLine::Kind::End)
            return lines;
    }
    FUZZ_CHECK(!"the reader never reached the end");
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    Source chunked;
    const std::size_t chunkCount = input.Byte() % 5 + 1;
    for (std::size_t i = 0; i < chunkCount; ++i)
        chunked.chunkSizes.push_back(input.Byte() % 64 + 1);
    chunked.bytes = input.Rest();
    Source whole{chunked.bytes, {}, 0, 0};

    const auto a = ReadAll(chunked);
    const auto b = ReadAll(whole);
    FUZZ_CHECK(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        FUZZ_CHECK(SameLine(a[i], b[i]));

    // A line written from any group reads back as that group's position and payload.
    if (chunked.bytes.size() >= varno::kCloneGroupBytes) {
        varno::CloneGroup group{};
        std::copy_n(chunked.bytes.begin(), group.size(), group.begin());
        std::string line = varno::FormatCloneLine(group);
        line.resize(line.size() - varno::kCloneLineEnd.size());
        const varno::CloneLine parsed = varno::ParseCloneLine(line);
        FUZZ_CHECK(parsed.kind == varno::CloneLine::Kind::Data);
        FUZZ_CHECK(parsed.high == group[9] && parsed.low == group[11]);
        FUZZ_CHECK(parsed.payload[1] == group[10] && parsed.payload.back() == group[15 * 32 + 29]);
    }
    return 0;
}
