// Feeds arbitrary text to the URL parser that judges links before they are
// opened: it must never crash, and what it answers must hold together: the
// length counts the text's scalars, a host is never empty and never ends in a
// dot, the fragment never leaks into the path or query, and only web-like
// schemes are ever called obfuscated. Host finding and classing run too.
#include "core/policy/HostRules.h"
#include "core/text/UnicodeScalars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto url = HostRules::parse(text)) {
        static const std::array<QString, 6> special = {QStringLiteral("http"), QStringLiteral("https"),
            QStringLiteral("ws"), QStringLiteral("wss"), QStringLiteral("ftp"), QStringLiteral("file")};
        const bool isSpecial = std::find(special.begin(), special.end(), url->scheme) != special.end();
        if (url->length != unicodeScalarCount(text) || (url->host && (url->host->isEmpty() || url->host->endsWith(u'.')))
            || url->path.contains(u'#') || url->query.contains(u'#') || (!isSpecial && url->isObfuscated)) {
            std::abort();
        }
        (void)url->pathExtension();
        if (url->host) {
            (void)HostRules::isCheckout(*url->host);
            (void)HostRules::isMessaging(*url->host);
            (void)HostRules::isSensitive(*url->host);
        }
    }
    for (const QString& host : HostRules::namedHosts(text)) {
        if (host.isEmpty() || host.endsWith(u'.')) {
            std::abort();
        }
    }
    return 0;
}
