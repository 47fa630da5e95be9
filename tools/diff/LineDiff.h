#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varno::diff {

// One line of a unified listing: kept in both, only in the first, only in the second.
struct DiffLine {
    enum class Side { Both, First, Second };
    Side side = Side::Both;
    std::size_t first = 0;  // 0-based positions in each side; the one of a line only in the
    std::size_t second = 0; // other side is where it would go
};

// The shortest edit turning a into b (Myers), compared as given: mask them first.
std::vector<DiffLine> EditScript(const std::vector<std::string>& a, const std::vector<std::string>& b);

// The edit as unified hunks ("@@ -first,count +second,count @@") with context lines around each
// change; lines are shown as shownA and shownB hold them. Empty when nothing differs.
std::string UnifiedHunks(const std::vector<DiffLine>& edit, const std::vector<std::string>& shownA,
                         const std::vector<std::string>& shownB, std::size_t context = 3);

} // namespace varno::diff
