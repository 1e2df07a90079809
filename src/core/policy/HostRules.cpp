#include "core/policy/HostRules.h"

#include "core/policy/HostTables.h"
#include "core/text/AsciiClasses.h"
#include "core/text/UnicodeScalars.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace nemi {

namespace {

using Rows = std::span<const std::u16string_view>;

constexpr std::array<std::u32string_view, 6> specialSchemes = {U"http", U"https", U"ws", U"wss", U"ftp", U"file"};

// Hexadecimal digits, their full-width forms included.
bool isHexDigit(char32_t scalar)
{
    return ascii::isDigit(scalar) || (scalar >= U'a' && scalar <= U'f') || (scalar >= U'A' && scalar <= U'F')
        || (scalar >= 0xFF10 && scalar <= 0xFF19) || (scalar >= 0xFF21 && scalar <= 0xFF26)
        || (scalar >= 0xFF41 && scalar <= 0xFF46);
}

std::u32string asciiLowered(std::u32string_view text)
{
    std::u32string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ascii::toLower);
    return out;
}

std::vector<std::u32string_view> splitDots(std::u32string_view text)
{
    std::vector<std::u32string_view> labels;
    std::size_t start = 0;
    for (std::size_t dot = text.find(U'.'); dot != std::u32string_view::npos; dot = text.find(U'.', start)) {
        labels.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    labels.push_back(text.substr(start));
    return labels;
}

bool isInternational(std::u32string_view hostText)
{
    if (std::any_of(hostText.begin(), hostText.end(), [](char32_t scalar) { return scalar > 0x7F; })) {
        return true;
    }
    const std::u32string lowered = asciiLowered(hostText);
    const auto labels = splitDots(lowered);
    return std::any_of(labels.begin(), labels.end(), [](std::u32string_view label) { return label.starts_with(U"xn--"); });
}

// Dotted decimal (or octal) in every label, or one "0x" hexadecimal number.
bool isNumericHost(std::u32string_view hostText)
{
    const auto labels = splitDots(hostText);
    if (std::all_of(labels.begin(), labels.end(), [](std::u32string_view label) {
            return !label.empty() && std::all_of(label.begin(), label.end(), ascii::isDigit);
        })) {
        return true;
    }
    const std::u32string lowered = asciiLowered(hostText);
    return lowered.starts_with(U"0x") && std::all_of(lowered.begin() + 2, lowered.end(), isHexDigit);
}

QString toQString(std::u32string_view scalars)
{
    return fromUnicodeScalars(scalars);
}

// Reads the authority (after the slashes) into the URL and answers the text
// that follows it: the path, query and fragment.
std::u32string_view readAuthority(std::u32string_view rest, bool special, ParsedURL& url)
{
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != U'/' && rest[end] != U'?' && rest[end] != U'#'
        && !(special && rest[end] == U'\\')) {
        ++end;
    }
    std::u32string_view hostPort = rest.substr(0, end);
    if (const std::size_t at = hostPort.rfind(U'@'); at != std::u32string_view::npos) {
        url.hasUserInfo = true;
        hostPort = hostPort.substr(at + 1);
    }
    url.hasEncodedHost = hostPort.find(U'%') != std::u32string_view::npos;
    std::u32string_view hostText = hostPort;
    if (hostPort.starts_with(U'[')) {
        const std::size_t close = hostPort.find(U']');
        hostText = close == std::u32string_view::npos ? hostPort : hostPort.substr(0, close + 1);
        url.isIPAddress = true;
    } else if (const std::size_t colon = hostPort.rfind(U':'); colon != std::u32string_view::npos) {
        const std::u32string_view port = hostPort.substr(colon + 1);
        if (std::all_of(port.begin(), port.end(), ascii::isDigit)) {
            hostText = hostPort.substr(0, colon);
        }
    }
    url.isInternational = isInternational(hostText);
    url.isIPAddress = url.isIPAddress || isNumericHost(hostText);
    if (QString host = HostRules::normalize(toQString(hostText)); !host.isEmpty()) {
        url.host = std::move(host);
    }
    return rest.substr(end);
}

bool endsInDomain(const QString& host, Rows domains)
{
    return std::any_of(domains.begin(), domains.end(), [&](std::u16string_view domain) {
        const QStringView row(domain.data(), static_cast<qsizetype>(domain.size()));
        return host == row || (host.endsWith(row) && host.at(host.size() - row.size() - 1) == u'.');
    });
}

bool ruleHolds(Rows rows, QStringView text)
{
    return std::any_of(rows.begin(), rows.end(), [&](std::u16string_view row) {
        return QStringView(row.data(), static_cast<qsizetype>(row.size())) == text;
    });
}

QSet<QString> hostSet(Rows rows)
{
    QSet<QString> set;
    for (const std::u16string_view row : rows) {
        set.insert(QString::fromUtf16(row.data(), static_cast<qsizetype>(row.size())));
    }
    return set;
}

// A host of the class: an exact host of its table, its domains or their
// subdomains, or, with at least two labels, what its labels say.
template <typename ByLabels>
bool inHostClass(QStringView host, const QSet<QString>& hosts, Rows domains, ByLabels byLabels)
{
    const QString normalized = HostRules::normalize(host);
    if (hosts.contains(normalized) || endsInDomain(normalized, domains)) {
        return true;
    }
    const QStringList labels = normalized.split(u'.', Qt::SkipEmptyParts);
    return labels.size() >= 2 && byLabels(labels);
}

} // namespace

bool ParsedURL::isWeb() const
{
    return scheme == u"http" || scheme == u"https";
}

std::optional<QString> ParsedURL::pathExtension() const
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    const QString& last = parts.last();
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot <= 0 || dot + 1 == last.size()) {
        return std::nullopt;
    }
    return last.mid(dot + 1).toLower();
}

namespace HostRules {

QString normalize(QStringView host)
{
    QString out = host.toString().toLower().trimmed();
    while (out.endsWith(u'.')) {
        out.chop(1);
    }
    if (out.startsWith(u"www.") && out.indexOf(u'.', 4) >= 0) {
        out.remove(0, 4);
    }
    return out;
}

std::optional<ParsedURL> parse(QStringView input)
{
    const std::u32string scalars = unicodeScalars(input);
    ParsedURL url;
    url.length = static_cast<qsizetype>(scalars.size());

    // Controls and spaces around the link are trimmed; tabs and line breaks
    // inside it are dropped, as browsers do, and make it odd.
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && scalars[begin] <= 0x20) {
        ++begin;
    }
    while (end > begin && scalars[end - 1] <= 0x20) {
        --end;
    }
    std::u32string text;
    bool odd = false;
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t scalar = scalars[i];
        if (scalar == U'\t' || scalar == U'\n' || scalar == U'\r') {
            odd = true;
        } else {
            text.push_back(scalar);
        }
    }

    const std::size_t colon = text.find(U':');
    if (colon == std::u32string::npos || colon == 0 || !ascii::isLetter(text.front())) {
        return std::nullopt;
    }
    const std::u32string_view schemeText = std::u32string_view(text).substr(0, colon);
    if (!std::all_of(schemeText.begin(), schemeText.end(), [](char32_t scalar) {
            return ascii::isLetter(scalar) || ascii::isDigit(scalar) || scalar == U'+' || scalar == U'-' || scalar == U'.';
        })) {
        return std::nullopt;
    }
    const std::u32string scheme = asciiLowered(schemeText);
    url.scheme = toQString(scheme);
    const std::u32string_view rest = std::u32string_view(text).substr(colon + 1);
    const bool special = std::find(specialSchemes.begin(), specialSchemes.end(), scheme) != specialSchemes.end();

    std::u32string_view pathAndQuery;
    std::u32string rooted; // a file path written with one slash or three and more
    if (special) {
        std::size_t slashes = 0;
        while (slashes < rest.size() && (rest[slashes] == U'/' || rest[slashes] == U'\\')) {
            ++slashes;
        }
        odd = odd || text.find(U'\\') != std::u32string::npos;
        if (scheme != U"file") {
            odd = odd || slashes != 2;
            pathAndQuery = readAuthority(rest.substr(slashes), true, url);
        } else if (slashes == 2) {
            pathAndQuery = readAuthority(rest.substr(slashes), true, url);
        } else if (slashes == 0) {
            pathAndQuery = rest;
        } else {
            rooted = std::u32string(1, U'/').append(rest.substr(slashes));
            pathAndQuery = rooted;
        }
    } else if (rest.starts_with(U"//")) {
        pathAndQuery = readAuthority(rest.substr(2), false, url);
    } else {
        pathAndQuery = rest;
    }

    const std::u32string_view beforeFragment = pathAndQuery.substr(0, pathAndQuery.find(U'#'));
    const std::size_t question = beforeFragment.find(U'?');
    url.path = toQString(beforeFragment.substr(0, question));
    if (question != std::u32string_view::npos) {
        url.query = toQString(beforeFragment.substr(question + 1));
    }
    url.isObfuscated = special && odd;
    return url;
}

QSet<QString> namedHosts(QStringView text)
{
    static constexpr std::u16string_view trimmed = u"\"'()[]<>{},;:!?`*";
    QSet<QString> hosts;
    const auto isTrimmed = [](QChar unit) { return trimmed.find(unit.unicode()) != std::u16string_view::npos; };
    qsizetype start = 0;
    while (start < text.size()) {
        while (start < text.size() && text.at(start).isSpace()) {
            ++start;
        }
        qsizetype stop = start;
        while (stop < text.size() && !text.at(stop).isSpace()) {
            ++stop;
        }
        QStringView piece = text.mid(start, stop - start);
        start = stop;
        while (!piece.isEmpty() && isTrimmed(piece.front())) {
            piece = piece.mid(1);
        }
        while (!piece.isEmpty() && isTrimmed(piece.back())) {
            piece.chop(1);
        }
        if (const qsizetype scheme = piece.indexOf(u"://"); scheme >= 0) {
            piece = piece.mid(scheme + 3);
        }
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (piece.at(i) == u'/' || piece.at(i) == u'?' || piece.at(i) == u'#') {
                piece.truncate(i);
                break;
            }
        }
        while (piece.endsWith(u'.')) {
            piece.chop(1);
        }
        const QList<QStringView> labels = piece.split(u'.');
        const auto isHostLabel = [](QStringView label) {
            return !label.isEmpty() && std::all_of(label.begin(), label.end(), [](QChar unit) {
                return unit.unicode() < 0x80 && (unit.isLetterOrNumber() || unit == u'-');
            });
        };
        if (labels.size() < 2 || !std::all_of(labels.begin(), labels.end(), isHostLabel)) {
            continue;
        }
        const QStringView last = labels.last();
        if (last.size() >= 2 && std::all_of(last.begin(), last.end(), [](QChar unit) { return unit.isLetter(); })) {
            hosts.insert(normalize(piece));
        }
    }
    return hosts;
}

bool isCheckout(QStringView host)
{
    static const QSet<QString> hosts = hostSet(HostTables::checkoutHosts);
    return inHostClass(host, hosts, HostTables::checkoutDomains, [](const QStringList& labels) {
        return labels.contains(u"checkout") || ruleHolds(HostTables::checkoutFirstLabels, labels.first());
    });
}

bool isMessaging(QStringView host)
{
    static const QSet<QString> hosts = hostSet(HostTables::messagingHosts);
    return inHostClass(host, hosts, HostTables::messagingDomains,
        [](const QStringList& labels) { return ruleHolds(HostTables::messagingFirstLabels, labels.first()); });
}

bool isSensitive(QStringView host)
{
    static const QSet<QString> hosts = hostSet(HostTables::sensitiveHosts);
    return inHostClass(host, hosts, HostTables::sensitiveDomains, [](const QStringList& labels) {
        return ruleHolds(HostTables::sensitiveFirstLabels, labels.first())
            || std::any_of(
                labels.begin(), labels.end() - 1, [](const QString& label) { return label.contains(u"bank"); });
    });
}

} // namespace HostRules
} // namespace nemi
