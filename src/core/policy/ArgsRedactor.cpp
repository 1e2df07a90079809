#include "core/policy/ArgsRedactor.h"

#include "core/text/TextEdges.h"
#include "core/text/UnicodeScalars.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace nemi {

namespace {

constexpr QChar ellipsis = QChar(0x2026);

// Every line break as a space, so a value never breaks the log's line.
QString oneLine(QStringView text)
{
    QString line = text.toString();
    std::replace_if(line.begin(), line.end(), isLineBreak, QChar(u' '));
    return line;
}

// The first `limit` scalars and "…" when the text is longer.
QString cutEnd(const QString& text, qsizetype limit)
{
    return unicodeScalarCount(text) > limit ? unicodeScalarPrefix(text, limit) + ellipsis : text;
}

// "…" and the last `limit` scalars when the text is longer.
QString cutStart(const QString& text, qsizetype limit)
{
    const std::u32string scalars = unicodeScalars(text);
    if (scalars.size() <= static_cast<std::size_t>(limit)) {
        return text;
    }
    return ellipsis + fromUnicodeScalars(std::u32string_view(scalars).substr(scalars.size() - limit));
}

QString shortened(QStringView text)
{
    return cutEnd(oneLine(text), 100);
}

QStringView lastComponent(QStringView path)
{
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

// Keys that name a password, a passphrase, a one-time code or a token
// ("password", "client_secret", "pin").
bool isPasswordKey(const QString& key)
{
    static constexpr std::array<QStringView, 6> words
        = {u"password", u"passwd", u"passphrase", u"passcode", u"secret", u"token"};
    const QString lowered = key.toLower();
    return std::any_of(words.begin(), words.end(), [&](QStringView word) { return lowered.contains(word); })
        || lowered == u"pin" || lowered == u"pwd" || lowered == u"otp";
}

bool isSecret(QStringView tool, const std::optional<QString>& action, const QString& key, QStringView text)
{
    if (key == u"body" || key == u"subject" || isPasswordKey(key)) {
        return true;
    }
    if (key != u"text") {
        return false;
    }
    if (tool == u"paste_text" || !action || *action == u"type") {
        return true;
    }
    if (*action == u"key" || *action == u"hold_key") {
        // One typed character is typing; a chord such as cmd+c stays readable.
        return unicodeScalarCount(text) == 1;
    }
    return false;
}

bool isSlash(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Schemes whose links browsers read with an authority even when the slashes
// after the colon are left out ("https:ann@host").
bool alwaysHasAuthority(QStringView scheme)
{
    static constexpr std::array<QStringView, 5> schemes = {u"http", u"https", u"ws", u"wss", u"ftp"};
    return std::any_of(schemes.begin(), schemes.end(),
        [&](QStringView known) { return scheme.compare(known, Qt::CaseInsensitive) == 0; });
}

// Digits only, as a port is written.
bool isPort(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The link's user name and password: from the start of its authority up to
// the last "@" before the path, as the index range [first, last). A password
// may hold "?" and "#", so only a slash ends the authority here; and it may
// hold a slash too ("ann:a/b@host"), so after a colon that starts no port
// the login runs to the link's last "@". The authority follows the slashes
// after the scheme; other links without slashes ("mailto:ann@example.com")
// have none.
std::optional<std::pair<qsizetype, qsizetype>> userInfo(QStringView link)
{
    const qsizetype colon = link.indexOf(u':');
    if (colon < 0) {
        return std::nullopt;
    }
    const bool special = alwaysHasAuthority(link.first(colon).trimmed());
    qsizetype start = colon + 1;
    while (start < link.size() && isSlash(link.at(start))) {
        ++start;
    }
    if (start == colon + 1 && !special) {
        return std::nullopt;
    }
    const QStringView rest = link.sliced(start);
    const QStringView authority = rest.first(std::find_if(rest.begin(), rest.end(), isSlash) - rest.begin());
    const qsizetype loginColon = authority.indexOf(u':');
    const bool password = loginColon >= 0 && !isPort(authority.sliced(loginColon + 1));
    const qsizetype at = (password ? rest : authority).lastIndexOf(u'@');
    if (at < 0) {
        return std::nullopt;
    }
    return std::pair{start, start + at};
}

// "1 file", "2 files".
QString counted(qsizetype count, QStringView one, QStringView many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many).toString();
}

QString fileName(const QString& from)
{
    const QString trimmed = from.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("(blank)");
    }
    const QStringView last = lastComponent(trimmed);
    return last.isEmpty() ? trimmed : last.toString();
}

// Where a move goes: the destination folder, or the folder of a destination
// that names the file itself.
QString placeOf(const QString& to, const QString& name)
{
    const QString trimmed = to.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("(blank)");
    }
    if (trimmed.endsWith(u'/') || lastComponent(trimmed) != name) {
        return trimmed;
    }
    QString folder = trimmed.first(trimmed.size() - name.size());
    if (folder.isEmpty()) {
        return QStringLiteral("~/");
    }
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

} // namespace

ArgsRedactor::ArgsRedactor(QString salt)
    : m_salt(std::move(salt))
{
}

QString ArgsRedactor::fingerprint(QStringView text) const
{
    const QByteArray bytes = (m_salt + QChar(u'\0') + text.toString()).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return QStringLiteral("len=") + QString::number(unicodeScalarCount(text)) + QStringLiteral(" sha=")
        + QString::fromLatin1(digest.first(4).toHex());
}

QString ArgsRedactor::redactValue(
    QStringView tool, const std::optional<QString>& action, const QString& key, const JSONValue& value) const
{
    if (const QString* text = value.string()) {
        if (isSecret(tool, action, key, *text)) {
            return u'<' + fingerprint(*text) + u'>';
        }
        return key == u"url" ? stripQuery(*text) : shortened(*text);
    }
    if (const std::optional<double> number = value.number()) {
        // A PIN or a typed code sent as a number is as secret as one sent as text.
        const QString text = numberText(*number);
        return isSecret(tool, action, key, text) ? u'<' + fingerprint(text) + u'>' : text;
    }
    if (const std::optional<bool> flag = value.boolean()) {
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (value.isObject()) {
        return QStringLiteral("{...}");
    }
    if (const JSONArray* array = value.array()) {
        if (key == u"moves") {
            if (const std::optional<std::vector<Move>> list = moves(*array)) {
                return summary(*list);
            }
        }
        QStringList items;
        for (const JSONValue& element : *array) {
            items.append(redactValue(tool, action, key, element));
        }
        return shortened(u'[' + items.join(u',') + u']');
    }
    return QStringLiteral("null");
}

std::map<QString, QString, CodePointLess> ArgsRedactor::redact(QStringView tool, const JSONObject& args) const
{
    const JSONValue* actionValue = find(args, QStringLiteral("action"));
    const std::optional<QString> action
        = actionValue && actionValue->string() ? std::optional(*actionValue->string()) : std::nullopt;
    std::map<QString, QString, CodePointLess> redacted;
    for (const auto& [key, value] : args) {
        redacted.emplace(key, redactValue(tool, action, key, value));
    }
    return redacted;
}

QString ArgsRedactor::summary(QStringView tool, const JSONObject& args) const
{
    QStringList pairs;
    for (const auto& [key, text] : redact(tool, args)) {
        pairs.append(oneLine(key) + u'=' + text);
    }
    return pairs.join(u' ');
}

QString ArgsRedactor::stripQuery(QStringView link)
{
    const auto isQueryMark = [](QChar c) { return c == u'?' || c == u'#'; };
    // "?…(12 chars)" for what follows a query mark; a slash shows as itself.
    const auto queryLength = [&](QStringView text, qsizetype mark) {
        return (isSlash(text.at(mark)) ? text.at(mark) : QChar(u'?')) + QString(ellipsis) + u'('
            + QString::number(unicodeScalarCount(text.sliced(mark + 1))) + QStringLiteral(" chars)");
    };
    QString rest = link.toString();
    QString shown;
    if (const std::optional<std::pair<qsizetype, qsizetype>> range = userInfo(link)) {
        const QStringView hidden = link.sliced(range->first, range->second - range->first);
        const auto mark
            = std::find_if(hidden.begin(), hidden.end(), [&](QChar c) { return isQueryMark(c) || isSlash(c); });
        if (mark != hidden.end()) {
            // A browser takes what comes before that mark for the host, and
            // what comes after it for the path: either may be a guess at a
            // password, or lead the eye to the wrong place.
            return shortened(link.first(range->first)) + ellipsis
                + queryLength(link, range->first + (mark - hidden.begin()));
        }
        shown = link.first(range->first).toString() + ellipsis;
        rest = link.sliced(range->second).toString();
    }
    const auto separator = std::find_if(rest.cbegin(), rest.cend(), isQueryMark);
    if (separator == rest.cend()) {
        return shortened(shown + rest);
    }
    const qsizetype index = separator - rest.cbegin();
    return shortened(shown + rest.first(index)) + queryLength(rest, index);
}

std::optional<std::vector<ArgsRedactor::Move>> ArgsRedactor::moves(const JSONArray& values)
{
    std::vector<Move> list;
    list.reserve(values.size());
    for (const JSONValue& value : values) {
        const JSONObject* object = value.object();
        const JSONValue* from = object ? find(*object, QStringLiteral("from")) : nullptr;
        const JSONValue* to = object ? find(*object, QStringLiteral("to")) : nullptr;
        if (!from || !to || !from->string() || !to->string()) {
            return std::nullopt;
        }
        list.push_back({*from->string(), *to->string()});
    }
    return list;
}

QString ArgsRedactor::summary(std::span<const Move> moves)
{
    std::vector<std::pair<QString, QStringList>> places;
    for (const Move& move : moves) {
        QString name = fileName(move.from);
        QString place = placeOf(move.to, name);
        auto found = std::find_if(places.begin(), places.end(), [&](const auto& entry) { return entry.first == place; });
        if (found == places.end()) {
            places.emplace_back(std::move(place), QStringList());
            found = std::prev(places.end());
        }
        found->second.append(std::move(name));
    }
    QStringList parts;
    constexpr std::size_t shownPlaces = 6;
    constexpr qsizetype shownNames = 5;
    for (std::size_t index = 0; index < std::min(places.size(), shownPlaces); ++index) {
        const auto& [place, names] = places[index];
        QStringList shown;
        for (qsizetype name = 0; name < std::min(names.size(), shownNames); ++name) {
            shown.append(cutEnd(oneLine(names.at(name)), 40));
        }
        QString part = shown.join(u", ");
        if (names.size() > shownNames) {
            part += QStringLiteral(" and ") + QString::number(names.size() - shownNames) + QStringLiteral(" more");
        }
        parts.append(part + QStringLiteral(" \u2192 ") + cutStart(oneLine(place), 60));
    }
    if (places.size() > shownPlaces) {
        qsizetype files = 0;
        for (std::size_t index = shownPlaces; index < places.size(); ++index) {
            files += places[index].second.size();
        }
        const auto otherPlaces = static_cast<qsizetype>(places.size() - shownPlaces);
        parts.append(QStringLiteral("and ") + counted(files, u"more file", u"more files") + QStringLiteral(" to ")
            + counted(otherPlaces, u"other place", u"other places"));
    }
    return counted(static_cast<qsizetype>(moves.size()), u"file", u"files") + QStringLiteral(": ") + parts.join(u"; ");
}

} // namespace nemi
