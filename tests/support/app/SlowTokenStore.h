#pragma once

#include "support/service/MemoryTokenStore.h"

#include <functional>
#include <utility>

namespace nemi::test {

// The session token in memory, whose next read may run other work after it
// has taken the answer and before it gives it: a keychain read that waits
// runs other events meanwhile.
class SlowTokenStore final : public MemoryTokenStore {
public:
    std::optional<QString> token() const override
    {
        const std::optional<QString> answer = MemoryTokenStore::token();
        if (auto meanwhile = std::exchange(duringNextRead, {})) {
            meanwhile();
        }
        return answer;
    }

    mutable std::function<void()> duringNextRead;
};

} // namespace nemi::test
