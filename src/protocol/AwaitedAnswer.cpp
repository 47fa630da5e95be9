#include "protocol/AwaitedAnswer.h"

#include "protocol/Codes.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/DownlinkFrame.h"

#include <algorithm>

namespace varno {

namespace {

// Start, length (2), class, code, payload, checksum, end.
constexpr std::size_t kFrameOverhead = 7;

} // namespace

bool IsWholeDownlinkFrame(ByteView frame) {
    if (frame.size() < kFrameOverhead || frame.front() != kFrameStart || frame.back() != kFrameEnd)
        return false;
    const std::size_t counted = frame[1] | (static_cast<std::size_t>(frame[2]) << 8);
    // The count covers class, code and payload: a 9-byte frame carries 2 payload bytes and must
    // count 4.
    if (counted != frame.size() - kFrameOverhead + 2)
        return false;
    return FrameChecksum(frame.subspan(1, frame.size() - 3)) == frame[frame.size() - 2];
}

const CatalogueEntry* FindCatalogueEntry(ByteView frame) {
    if (!IsWholeDownlinkFrame(frame))
        return nullptr;
    static const std::vector<CatalogueEntry> catalogue = CommandCatalogue();
    const auto entry = std::find_if(catalogue.begin(), catalogue.end(), [&](const CatalogueEntry& e) {
        return e.commandClass == frame[3] && e.code == frame[4];
    });
    return entry == catalogue.end() ? nullptr : &*entry;
}

std::optional<AwaitedAnswer> AnswerAwaitedBy(ByteView frame) {
    const CatalogueEntry* entry = FindCatalogueEntry(frame);
    if (!entry || !entry->pendingKind)
        return std::nullopt;
    return AwaitedAnswer{*entry->pendingKind, entry->responseTimer};
}

} // namespace varno
