// A capture of FRAMES uplink frames of the bench's traffic mix as the console records them
// (one datagram a frame, 1 ms apart), with a version query sent before every 1 000th frame, for
// timing replays: make_capture FILE [FRAMES].
#include "support/UplinkMix.h"

#include "protocol/Codes.h"
#include "protocol/capture/PcapngFormat.h"
#include "protocol/commandbar/CommandFrame.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace varno;
using namespace varno::capture;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: make_capture FILE [FRAMES]\n", stderr);
        return 2;
    }
    const std::size_t frames = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1'000'000;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 2;
    }
    const Endpoint console{{127, 0, 0, 1}, 3100};
    const Endpoint gateway{{127, 0, 0, 1}, 3101};
    Bytes query(kUdpPrefix.begin(), kUdpPrefix.end());
    const Bytes frame = commandbar::BuildCommandFrame(command_class::kQuery, 0x09, {});
    query.insert(query.end(), frame.begin(), frame.end());
    auto write = [out](const Bytes& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), out); };
    write(CaptureFileHeader());
    std::uint64_t at = 1'800'000'000'000'000;
    for (std::size_t n = 0; n < frames; ++n) {
        if (n % 1000 == 0)
            write(UdpRecord(at, console, gateway, query));
        const auto uplink = bench::MixedFrame(n);
        write(UdpRecord(at += 1000, gateway, console, Bytes(uplink.begin(), uplink.end())));
    }
    return std::fclose(out) == 0 ? 0 : 2;
}
