// The serial stream cutter under any interleaving of bytes, polls and reopenings.
// Nothing received after the stream's first lead byte may go missing.
#include "FuzzInput.h"

#include "protocol/serial/SerialStreamCutter.h"

#include <algorithm>

namespace {

struct Ledger {
    varno::Bytes kept;     // every byte the cutter owes, in order
    varno::Bytes handedOn; // skipped and block bytes, in order
};

void Check(const varno::SerialStreamCutter& cutter, const Ledger& ledger) {
    FUZZ_CHECK(ledger.handedOn.size() + cutter.pending() == ledger.kept.size());
    FUZZ_CHECK(std::equal(ledger.handedOn.begin(), ledger.handedOn.end(), ledger.kept.begin()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    varno::SerialStreamCutter cutter;
    Ledger ledger;
    bool started = false;
    while (input.remaining() > 0) {
        const std::uint8_t op = input.Byte();
        if (op < 0x20) { // one or more polls
            for (int i = 0; i <= op % 12; ++i) {
                const auto batch = cutter.Poll();
                if (!batch)
                    continue;
                FUZZ_CHECK(batch->blocks.size() % varno::SerialStreamCutter::kBlockSize == 0);
                FUZZ_CHECK(!batch->skipped.empty() || !batch->blocks.empty());
                for (std::size_t b = 0; b < batch->blockCount(); ++b)
                    FUZZ_CHECK(batch->block(b).size() == varno::SerialStreamCutter::kBlockSize);
                const std::string line = varno::SkipLineText(batch->skipped);
                FUZZ_CHECK(line.empty() == batch->skipped.empty());
                ledger.handedOn.insert(ledger.handedOn.end(), batch->skipped.begin(), batch->skipped.end());
                ledger.handedOn.insert(ledger.handedOn.end(), batch->blocks.begin(), batch->blocks.end());
            }
        } else if (op == 0x20) { // the port was opened again
            cutter.Reset();
            ledger = {};
            started = false;
        } else { // bytes arrive
            auto bytes = input.Take(op - 0x20);
            cutter.Feed(bytes);
            if (!started) {
                const auto lead = std::find(bytes.begin(), bytes.end(), std::uint8_t{0xED});
                started = lead != bytes.end();
                bytes = bytes.subspan(static_cast<std::size_t>(lead - bytes.begin()));
            }
            if (started)
                ledger.kept.insert(ledger.kept.end(), bytes.begin(), bytes.end());
        }
        Check(cutter, ledger);
    }
    // The line falls quiet: the first poll still sees the last bytes, the next hands on
    // everything whole.
    for (int i = 0; i < 3; ++i) {
        if (const auto batch = cutter.Poll()) {
            ledger.handedOn.insert(ledger.handedOn.end(), batch->skipped.begin(), batch->skipped.end());
            ledger.handedOn.insert(ledger.handedOn.end(), batch->blocks.begin(), batch->blocks.end());
        }
    }
    Check(cutter, ledger);
    FUZZ_CHECK(cutter.pending() < varno::SerialStreamCutter::kBlockSize);
    // The port closes: the unfinished rest is handed on too.
    for (const varno::SerialBatch& batch : cutter.Drain()) {
        ledger.handedOn.insert(ledger.handedOn.end(), batch.skipped.begin(), batch.skipped.end());
        ledger.handedOn.insert(ledger.handedOn.end(), batch.blocks.begin(), batch.blocks.end());
    }
    FUZZ_CHECK(cutter.pending() == 0);
    FUZZ_CHECK(ledger.handedOn == ledger.kept);
    return 0;
}
