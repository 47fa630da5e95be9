// Decodes the bench's mixed uplink traffic once per frame, for an instruction count per frame
// under callgrind (scripts/decoder-instructions): the same binary and input give the same
// count whatever else the machine does.
#include "protocol/uplink/UplinkDecoder.h"
#include "support/UplinkMix.h"

#include <cstdio>
#include <cstdlib>

__attribute__((noinline)) std::size_t DecodeAll(const varno::Bytes& stream, std::size_t frames) {
    const varno::DecoderState state{};
    std::size_t textBytes = 0;
    for (std::size_t n = 0; n < frames; ++n) {
        const varno::ByteView frame = varno::ByteView(stream).subspan(n * 32, 32);
        textBytes += varno::DecodeUplinkFrame(frame, state).text.size();
    }
    return textBytes;
}

int main(int argc, char** argv) {
    const std::size_t frames = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4096;
    const varno::Bytes stream = bench::MixedStream(frames);
    std::printf("%zu frames, %zu text bytes\n", frames, DecodeAll(stream, frames));
}
