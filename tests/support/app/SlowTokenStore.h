#pragma once

#include "service/TokenStore.h"

#include <functional>
#include <utility>

namespace nemi::test {

// The session token in memory, whose next read may run other work after it
// has taken the answer and before it gives it: a keychain read that waits
// runs other events meanwhile.
class SlowTokenStore final : public TokenStore {
public:
    std::optional<QString> token() const override
    {
        const std::optional<QString> answer = token_;
        if (auto meanwhile = std::exchange(duringNextRead, {})) {
            meanwhile();
        }
        return answer;
    }
    void saveToken(const QString& token) override { token_ = token; }
    void clear() override { token_.reset(); }

    mutable std::function<void()> duringNextRead;

private:
    std::optional<QString> token_;
};

} // namespace nemi::test
