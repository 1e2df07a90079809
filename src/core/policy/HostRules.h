#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace nemi {

// A link as the safety rules read it, with flags that tell whether it hides
// where it goes.
struct ParsedURL {
    // Lower case, without the colon.
    QString scheme;
    // Normalised (HostRules::normalize); absent without an authority or when
    // nothing is left of the host.
    std::optional<QString> host;
    // A user name or password before the host.
    bool hasUserInfo = false;
    // A non-ASCII host or one with a punycode ("xn--") label.
    bool isInternational = false;
    // A "%" in the host and port.
    bool hasEncodedHost = false;
    // A web scheme written with a tab or line break inside, a backslash, or
    // other than two slashes after the colon: browsers repair such links, and
    // a reader may not see where they lead.
    bool isObfuscated = false;
    // A bracketed literal, dotted decimal or "0x" hexadecimal host.
    bool isIPAddress = false;
    // After the authority up to the first "?", without the fragment.
    QString path;
    // After the first "?" up to the fragment; empty without a "?".
    QString query;
    // Unicode scalars of the whole text as given, before any trimming.
    qsizetype length = 0;

    // "http" or "https".
    bool isWeb() const;
    // The lower-cased extension of the last path part ("pdf"), when it has one.
    std::optional<QString> pathExtension() const;

    bool operator==(const ParsedURL&) const = default;
};

// Host names made comparable and classified, and a URL parser of our own that
// is tolerant of the spellings used to disguise a link. Pure functions over
// fixed tables, callable from any thread.
namespace HostRules {

// Lower case, trimmed, without trailing dots, and without a leading "www."
// when the rest still holds a dot.
QString normalize(QStringView host);

// Absent when the text has no valid scheme.
std::optional<ParsedURL> parse(QStringView text);

// The host names written in free text ("see example.com, or (docs.example.org/x)"),
// normalised; version numbers and numeric extensions are none.
QSet<QString> namedHosts(QStringView text);

// Each normalises the host first, so a raw host may be passed.
// A hosted checkout or payment page.
bool isCheckout(QStringView host);
// A web mail or web chat application.
bool isMessaging(QStringView host);
// Mail, chat, cloud drives and consoles, banks, payment and crypto apps,
// password vaults, patient portals, government identity and tax sites.
bool isSensitive(QStringView host);

} // namespace HostRules
} // namespace nemi
