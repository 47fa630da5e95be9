// The capture reader on any bytes, fed in pieces whose sizes the input chooses: it never reads
// past what it was given, frames come out in file order, and it stops or ends but never hangs.
#include "FuzzInput.h"

#include "protocol/replay/CaptureReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::size_t piece = 1 + input.Byte() % 64;
    varno::replay::CaptureReader reader;
    std::uint64_t lastOffset = 0;
    bool first = true;
    while (input.remaining() > 0) {
        reader.Feed(input.Take(piece));
        while (auto frame = reader.Next()) {
            FUZZ_CHECK(first || frame->offset > lastOffset);
            FUZZ_CHECK(frame->offset < reader.consumed());
            FUZZ_CHECK(frame->bytes.size() <= size);
            lastOffset = frame->offset;
            first = false;
        }
    }
    reader.Finish();
    FUZZ_CHECK(reader.consumed() <= size);
    if (reader.stopped())
        FUZZ_CHECK(reader.stopped()->offset <= reader.consumed());
    return 0;
}
