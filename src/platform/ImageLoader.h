#pragma once

#include <QImage>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace nemi {

// Pictures fetched from addresses the service hands out (the drawn poses'
// previews), as plain web requests: never with the service's client or
// bearer header. Only http and https addresses are read; any other one
// (a "file:" address, say) is refused and never touched. Answers come on
// the GUI thread, never before `load` has returned.
class ImageLoader {
public:
    using Token = std::uint64_t;
    // None when the picture could not be fetched or decoded.
    using Done = std::function<void(std::optional<QImage>)>;

    virtual ~ImageLoader() = default;

    // Whether an address is one a loader reads.
    static bool reads(const QUrl& address)
    {
        const QString scheme = address.scheme();
        return address.isValid() && !address.host().isEmpty()
            && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    }

    // Starts fetching; none, and no answer ever, for an address it does not read.
    virtual std::optional<Token> load(const QUrl& address, Done done) = 0;
    // The answer never comes; cancelling one that came already does nothing.
    virtual void cancel(Token token) = 0;
};

} // namespace nemi
