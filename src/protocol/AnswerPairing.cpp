#include "protocol/AnswerPairing.h"

#include "protocol/Codes.h"
#include "protocol/CommandCatalogue.h"
#include "protocol/uplink/DecoderTables.h"
#include "protocol/uplink/FrameDecoding.h"

#include <algorithm>

namespace varno {

namespace {

// Start, length (2), class, code, checksum, end.
constexpr std::size_t kDownlinkOverhead = 7;
constexpr std::size_t kLetters = 7; // the answer's two letters are bytes 7 and 8

const uplink::LetterAnswerRow* LetterAnswerOf(ByteView uplink) {
    if (uplink[6] != frame_type::kAnswer)
        return nullptr;
    const auto rows = uplink::LetterAnswers();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const uplink::LetterAnswerRow& r) {
        return static_cast<std::uint8_t>(r.first) == uplink[kLetters] &&
               (r.second == uplink::kAnySecondLetter || r.second == uplink[kLetters + 1]);
    });
    return row == rows.end() ? nullptr : &*row;
}

bool IsRefusal(const uplink::LetterAnswerRow& row) {
    return row.first == 'E' || row.first == 'B';
}

bool IsDataAnswerKind(int kind) {
    const auto rows = uplink::DataAnswers();
    return std::any_of(rows.begin(), rows.end(),
                       [kind](const uplink::DataAnswerRow& r) { return r.kind == kind; });
}

} // namespace

bool IsAnswerTo(ByteView command, ByteView uplink) {
    if (command.size() < kDownlinkOverhead || command.front() != kFrameStart ||
        uplink.size() < kUplinkFrameSize || uplink[0] != kUplinkLead)
        return false;
    const uplink::LetterAnswerRow* letter = LetterAnswerOf(uplink);
    if (letter && IsRefusal(*letter))
        return true;
    static const std::vector<CatalogueEntry> catalogue = CommandCatalogue();
    const auto entry = std::find_if(catalogue.begin(), catalogue.end(), [&](const CatalogueEntry& e) {
        return e.commandClass == command[3] && e.code == command[4];
    });
    const int pending = entry != catalogue.end() ? entry->pendingKind.value_or(kQueryNone) : kQueryNone;
    const bool dataAnswer = letter && letter->then == uplink::DecodeDataAnswer;
    const bool searchEnded = uplink[6] == frame_type::kIndication && uplink[7] == indication::kEnded;
    if (IsDataAnswerKind(pending))
        return dataAnswer;
    if (pending == kQueryFrequencySearch)
        return searchEnded;
    return letter != nullptr;
}

} // namespace varno
