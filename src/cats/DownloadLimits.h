#pragma once

#include <chrono>
#include <cstdint>

namespace nemi {

// What one cat's download may take: a file, or a pack in all, larger than
// its cap fails as soon as its bytes pass it (counted as they come, not
// taken from what the server announces); a transfer that moves no byte for
// the time-out fails too.
struct DownloadLimits {
    std::int64_t maxFileBytes = 512LL * 1024 * 1024;
    std::int64_t maxPackBytes = 512LL * 1024 * 1024;
    std::chrono::milliseconds transferTimeout{60000};

    bool operator==(const DownloadLimits&) const = default;
};

} // namespace nemi
