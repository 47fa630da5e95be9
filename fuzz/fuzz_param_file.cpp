// The command bar's parameter file reader on any content, and its writer's round trip.
#include "FuzzInput.h"

#include "protocol/commandbar/ParamFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const varno::commandbar::ParamFileContent parsed = varno::commandbar::ParseParamFile(content);
    FUZZ_CHECK(parsed.declaredCount >= 0);
    FUZZ_CHECK(static_cast<long long>(parsed.values.size()) <= parsed.declaredCount);
    std::size_t valueBytes = 0;
    for (const std::string& value : parsed.values)
        valueBytes += value.size();
    FUZZ_CHECK(valueBytes <= size);

    // Values without line breaks (what a row edit holds) survive a save and a load.
    std::vector<std::string> values;
    std::string value;
    for (char c : content) {
        if (c == '\0') {
            values.push_back(value);
            value.clear();
        } else if (c != '\r' && c != '\n') {
            value.push_back(c);
        }
    }
    values.push_back(value);
    const auto reloaded = varno::commandbar::ParseParamFile(varno::commandbar::SerializeParamFile(values));
    FUZZ_CHECK(reloaded.declaredCount == static_cast<long long>(values.size()));
    FUZZ_CHECK(reloaded.values == values);
    return 0;
}
