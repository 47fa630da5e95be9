#include "protocol/clone/CloneProgress.h"

#include <cmath>

namespace varno {

TransferPace PaceOf(int doneSinceStart, std::int64_t elapsedMs, int remaining) {
    if (doneSinceStart <= 0 || elapsedMs <= 0)
        return {};
    const double perSecond = doneSinceStart * 1000.0 / static_cast<double>(elapsedMs);
    const auto left = static_cast<std::int64_t>(std::ceil(remaining / perSecond));
    return {perSecond, remaining > 0 ? left : 0};
}

} // namespace varno
