// The simulator's downlink parser on any bytes, whole and as a stream fed in pieces:
// every byte is accounted for, in order, and never read past the input.
#include "FuzzInput.h"

#include "sim/DownlinkParser.h"

#include <algorithm>

namespace {

// `input` must begin at the parse's first byte, since `raw` is compared with its front. The size
// checks come first, so that comparison can't run past the input.
void CheckParse(const varno::sim::DownlinkParse& parse, std::span<const std::uint8_t> input) {
    FUZZ_CHECK(parse.consumed <= input.size());
    FUZZ_CHECK(parse.raw.size() == parse.consumed);
    FUZZ_CHECK(std::equal(parse.raw.begin(), parse.raw.end(), input.begin()));
    // A finished parse has to take at least one byte, or a loop asking for the next one would
    // never move on.
    if (parse.status != varno::sim::ParseStatus::Incomplete)
        FUZZ_CHECK(parse.consumed > 0);
    // The first two header bytes are a little-endian length that counts two bytes besides the
    // payload: 0x12, 0x00 is 18, so 16 bytes of payload.
    if (parse.status == varno::sim::ParseStatus::Command)
        FUZZ_CHECK(parse.payload.size() + 2 ==
                   static_cast<std::size_t>(parse.header[0] | parse.header[1] << 8));
    FUZZ_CHECK(parse.consoleAddress.has_value() == (parse.status == varno::sim::ParseStatus::SetGatewayPort));
    FUZZ_CHECK(varno::sim::ParseStatusName(parse.status)[0] != '?');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // 1 to 40, never 0, which would hold the feeding loop at one offset: byte 39 gives 40, byte 40
    // gives 1.
    const std::uint8_t pieceSize = input.Byte() % 40 + 1;
    const auto bytes = input.Rest();

    CheckParse(varno::sim::ParseDownlinkFrame(bytes), bytes);

    varno::sim::Bytes seen;
    for (const auto& parse : varno::sim::ParseDatagram(bytes)) {
        // The count of bytes seen so far is the offset where this parse has to start.
        CheckParse(parse, std::span(bytes).subspan(seen.size()));
        seen.insert(seen.end(), parse.raw.begin(), parse.raw.end());
    }
    FUZZ_CHECK(std::equal(seen.begin(), seen.end(), bytes.begin(), bytes.end()));

    varno::sim::DownlinkStream stream;
    seen.clear();
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        stream.Feed(bytes.subspan(at, std::min<std::size_t>(pieceSize, bytes.size() - at)));
        while (const auto parse = stream.Next()) {
            CheckParse(*parse, std::span(bytes).subspan(seen.size()));
            seen.insert(seen.end(), parse->raw.begin(), parse->raw.end());
        }
    }
    // Next() has given all it could, so a rest can only be a frame cut short.
    if (const auto rest = stream.Flush()) {
        FUZZ_CHECK(rest->status == varno::sim::ParseStatus::Truncated);
        seen.insert(seen.end(), rest->raw.begin(), rest->raw.end());
    }
    FUZZ_CHECK(stream.buffered() == 0);
    FUZZ_CHECK(std::equal(seen.begin(), seen.end(), bytes.begin(), bytes.end()));
    return 0;
}
