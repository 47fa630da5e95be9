/*
 * Packs the ticked configuration values into a nine-byte block, with bit i of the first byte
 * telling whether value i was ticked.
 */
#include "protocol/terminal/ParameterBlock.h"

#include "protocol/page/FieldRules.h"

namespace varno::terminal {

Bytes BuildParameterBlock(const ParameterInputs& inputs) {
    constexpr std::size_t kHeartbeat = kParameterCount - 1;
    Bytes block{0};
    const auto value = [&inputs](std::size_t i) {
        return inputs.ticked[i] ? page::ReadDecimal(inputs.values[i]) : 0;
    };
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        if (inputs.ticked[i])
            block[0] = static_cast<std::uint8_t>(block[0] | (1u << i));
    }
    // Only the low byte is kept, so a ticked value of 300 goes out as 44.
    for (std::size_t i = 0; i < kHeartbeat; ++i)
        block.push_back(static_cast<std::uint8_t>(value(i) & 0xFF));
    page::AppendLong(block, value(kHeartbeat));
    return block;
}

} // namespace varno::terminal
