#include "sim/DownlinkParser.h"

#include <algorithm>

namespace varno::sim {

namespace {

// Compares only the bytes both have, so a short input matches while it could still grow into the
// lead.
bool MatchesSoFar(ByteView input, ByteView lead) {
    const std::size_t n = std::min(input.size(), lead.size());
    return std::equal(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(n), lead.begin());
}

bool StartsWith(ByteView input, ByteView lead) {
    return input.size() >= lead.size() && MatchesSoFar(input, lead);
}

// Bytes up to the next one that could open a frame, at least one.
std::size_t SkipToCandidate(ByteView input) {
    // Starts at 1 because byte 0 has already been rejected, even if it looks like a start byte;
    // otherwise the same byte would be tried forever.
    for (std::size_t i = 1; i < input.size(); ++i) {
        if (input[i] == kFrameStart || input[i] == kUdpPrefix[0])
            return i;
    }
    return input.size();
}

DownlinkParse Result(ParseStatus status, std::size_t consumed) {
    DownlinkParse parse;
    parse.status = status;
    parse.consumed = consumed;
    return parse;
}

DownlinkParse ParseSetGatewayPort(ByteView input) {
    if (input.size() < kSetGatewayPortSize)
        return Result(ParseStatus::Incomplete, 0);
    const auto kind = input.subspan(kSetGatewayPortLead.size(), kSetGatewayPortKind.size());
    if (!std::equal(kind.begin(), kind.end(), kSetGatewayPortKind.begin()))
        return Result(ParseStatus::BadStart, SkipToCandidate(input));
    DownlinkParse parse = Result(ParseStatus::SetGatewayPort, kSetGatewayPortSize);
    ConsoleAddress address;
    std::copy(input.begin() + 7, input.begin() + 11, address.ip.begin());
    // The port comes low byte first: 0x39 0x30 gives 0x3039, port 12345.
    address.port = static_cast<std::uint16_t>(input[11] | (input[12] << 8));
    parse.consoleAddress = address;
    return parse;
}

DownlinkParse ParseHead(ByteView input) {
    if (input.empty())
        return Result(ParseStatus::Incomplete, 0);
    if (StartsWith(input, kSetGatewayPortLead))
        return ParseSetGatewayPort(input);
    std::size_t start = 0;
    bool prefixed = false;
    if (input[0] == kUdpPrefix[0]) {
        if (input.size() < kUdpPrefix.size() &&
            (MatchesSoFar(input, kUdpPrefix) || MatchesSoFar(input, kSetGatewayPortLead)))
            return Result(ParseStatus::Incomplete, 0);
        if (!StartsWith(input, kUdpPrefix)) {
            if (input.size() < kSetGatewayPortLead.size() && MatchesSoFar(input, kSetGatewayPortLead))
                return Result(ParseStatus::Incomplete, 0);
            return Result(ParseStatus::BadStart, SkipToCandidate(input));
        }
        start = kUdpPrefix.size();
        prefixed = true;
    }
    if (input.size() <= start)
        return Result(ParseStatus::Incomplete, 0);
    if (input[start] != kFrameStart)
        return Result(ParseStatus::BadStart, SkipToCandidate(input));
    constexpr std::size_t kHeaderSize = 4;
    if (input.size() < start + 1 + kHeaderSize)
        return Result(ParseStatus::Incomplete, 0);
    const std::size_t count = input[start + 1] | (input[start + 2] << 8);
    if (count < 2)
        return Result(ParseStatus::BadLength, start + 1 + kHeaderSize);
    const std::size_t total = start + count + 5;
    if (input.size() < total)
        return Result(ParseStatus::Incomplete, 0);
    if (input[total - 1] != kFrameEnd)
        return Result(ParseStatus::BadEnd, total);
    const ByteView covered = input.subspan(start + 1, count + 2);
    if (Checksum(covered) != input[total - 2])
        return Result(ParseStatus::BadChecksum, total);
    DownlinkParse parse = Result(ParseStatus::Command, total);
    parse.udpPrefix = prefixed;
    std::copy(covered.begin(), covered.begin() + kHeaderSize, parse.header.begin());
    parse.payload.assign(covered.begin() + kHeaderSize, covered.end());
    return parse;
}

} // namespace

DownlinkParse ParseDownlinkFrame(ByteView input) {
    DownlinkParse parse = ParseHead(input);
    parse.raw.assign(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(parse.consumed));
    return parse;
}

void DownlinkStream::Feed(ByteView bytes) {
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

std::optional<DownlinkParse> DownlinkStream::Next() {
    if (m_buffer.empty())
        return std::nullopt;
    DownlinkParse parse = ParseDownlinkFrame(m_buffer);
    if (parse.status == ParseStatus::Incomplete)
        return std::nullopt;
    // The result owns copies of its bytes, so erasing them from the buffer does not affect it.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(parse.consumed));
    return parse;
}

std::optional<DownlinkParse> DownlinkStream::Flush() {
    if (m_buffer.empty())
        return std::nullopt;
    DownlinkParse parse = Result(ParseStatus::Truncated, m_buffer.size());
    parse.raw = std::move(m_buffer);
    // A moved-from vector has no guaranteed content, so clearing makes the buffer certainly empty
    // for the next Feed.
    m_buffer.clear();
    return parse;
}

std::vector<DownlinkParse> ParseDatagram(ByteView datagram) {
    std::vector<DownlinkParse> results;
    while (!datagram.empty()) {
        DownlinkParse parse = ParseDownlinkFrame(datagram);
        if (!parse.ok()) {
            // One verdict for whatever is left: a damaged datagram gets a single error answer.
            if (parse.status == ParseStatus::Incomplete)
                parse.status = ParseStatus::Truncated;
            // The error takes over all remaining bytes, not just the bad frame's, while good
            // frames ahead of it stay in the results.
            parse.consumed = datagram.size();
            parse.raw.assign(datagram.begin(), datagram.end());
            results.push_back(std::move(parse));
            break;
        }
        datagram = datagram.subspan(parse.consumed);
        results.push_back(std::move(parse));
    }
    return results;
}

const char* ParseStatusName(ParseStatus status) {
    switch (status) {
    case ParseStatus::Command:
        return "command";
    case ParseStatus::SetGatewayPort:
        return "set gateway port";
    case ParseStatus::Incomplete:
        return "incomplete";
    case ParseStatus::BadStart:
        return "bad start byte";
    case ParseStatus::BadLength:
        return "bad length";
    case ParseStatus::BadChecksum:
        return "bad checksum";
    case ParseStatus::BadEnd:
        return "bad end byte";
    case ParseStatus::Truncated:
        return "truncated frame";
    }
    return "?";
}

} // namespace varno::sim
