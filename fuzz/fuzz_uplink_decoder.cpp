// The uplink decoder on any received bytes under any decoder state.
#include "FuzzInput.h"
#include "Utf8.h"

#include "protocol/uplink/UplinkDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    varno::DecoderState state;
    // Mostly the kinds the window really sets, sometimes any value at all.
    const std::uint8_t kindPick = input.Byte();
    // A pick of 0x1F is 31 and gives kind 7; from 0xF0 up, four more input bytes make any int,
    // negative ones included.
    state.pendingKind = kindPick < 0xF0 ? kindPick % 12 : static_cast<int>(input.Word());
    state.selector = static_cast<varno::PacketKind>(input.Byte() % 3);
    // The two low bits are the flags; the next two choose, for each index, between a small value
    // and any int.
    const std::uint8_t cloneBits = input.Byte();
    state.clone.transferActive = cloneBits & 1;
    state.clone.groupStored = cloneBits & 2;
    state.clone.highIndex = (cloneBits & 4) ? static_cast<int>(input.Word()) : input.Byte() % 8;
    state.clone.lowIndex = (cloneBits & 8) ? static_cast<int>(input.Word()) : input.Byte();
    // Usually a 32-byte frame behind a lead byte, sometimes any length.
    const std::uint8_t shape = input.Byte();
    varno::Bytes received;
    if (shape < 0xC0) {
        received.push_back(varno::kUplinkLead);
        const auto body = input.Take(varno::kUplinkFrameSize - 1);
        received.insert(received.end(), body.begin(), body.end());
        // Take may return fewer bytes near the end of the input, so zeros fill the frame up to
        // full size.
        received.resize(varno::kUplinkFrameSize, 0);
    } else {
        const auto rest = input.Rest();
        received.assign(rest.begin(), rest.end());
    }

    const varno::DecodeResult result = varno::DecodeUplinkFrame(received, state);

    FUZZ_CHECK(IsValidUtf8(result.text));
    if (result.resultIndicator)
        FUZZ_CHECK(IsValidUtf8(*result.resultIndicator));
    // The order of the cases matters: length is judged before the lead byte, so a single wrong
    // byte is Short, not BadLead. A longer input with the right lead still counts as Frame.
    if (received.empty())
        FUZZ_CHECK(result.status == varno::FrameStatus::Empty);
    else if (received.size() < varno::kUplinkFrameSize)
        FUZZ_CHECK(result.status == varno::FrameStatus::Short);
    else if (received[0] != varno::kUplinkLead)
        FUZZ_CHECK(result.status == varno::FrameStatus::BadLead);
    else
        FUZZ_CHECK(result.status == varno::FrameStatus::Frame);
    // Input that is not a frame must leave no record and ask for no clone step, whatever state the
    // decoder was given.
    if (result.status != varno::FrameStatus::Frame) {
        FUZZ_CHECK(!result.record);
        FUZZ_CHECK(!result.effects.clone.storeFrame && !result.effects.clone.readStep &&
                   !result.effects.clone.writeStep);
    }
    return 0;
}
