// A target with a fault planted on purpose: the input "BUG" reads past a heap block. The test
// of fuzz/run-fuzzers runs it and expects it reported as a finding.
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || data[0] != 'B' || data[1] != 'U' || data[2] != 'G')
        return 0;
    const auto block = std::make_unique<volatile std::uint8_t[]>(2);
    return block[size];
}
