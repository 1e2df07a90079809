#pragma once

#include "platform/ImageLoader.h"

#include <map>
#include <vector>

namespace nemi::test {

// An image loader the test answers: it records every address it was asked
// for and refuses, like the real one, any address it does not read.
class FakeImageLoader final : public ImageLoader {
public:
    std::optional<Token> load(const QUrl& address, Done done) override
    {
        asked.push_back(address);
        if (!reads(address)) {
            return std::nullopt;
        }
        const Token token = ++next_;
        pending_.emplace(token, std::make_pair(address, std::move(done)));
        return token;
    }
    void cancel(Token token) override
    {
        if (pending_.erase(token) > 0) {
            ++cancelled;
        }
    }

    // Answers every request still open for that address.
    void answer(const QUrl& address, std::optional<QImage> image)
    {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second.first == address) {
                Done done = std::move(it->second.second);
                it = pending_.erase(it);
                done(image);
            } else {
                ++it;
            }
        }
    }
    std::size_t open() const { return pending_.size(); }

    std::vector<QUrl> asked;
    int cancelled = 0;

private:
    Token next_ = 0;
    std::map<Token, std::pair<QUrl, Done>> pending_;
};

} // namespace nemi::test
