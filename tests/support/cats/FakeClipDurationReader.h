#pragma once

#include "cats/ClipDurationReader.h"

#include <QString>

#include <vector>

namespace nemi {

// Gives every movie the same length and remembers which were asked for, so
// tests can use empty files in place of movies.
class FakeClipDurationReader final : public ClipDurationReader {
public:
    explicit FakeClipDurationReader(std::optional<double> seconds = 1.0)
        : m_seconds(seconds)
    {
    }

    std::optional<double> length(const QUrl& movie) const override
    {
        asked.push_back(movie.fileName());
        return m_seconds;
    }

    mutable std::vector<QString> asked;

private:
    std::optional<double> m_seconds;
};

} // namespace nemi
