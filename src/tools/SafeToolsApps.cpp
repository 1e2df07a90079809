#include "tools/SafeTools.h"

#include "core/policy/AppRules.h"
#include "core/policy/PolicyEngine.h"
#include "core/text/UnicodeScalars.h"
#include "platform/Trash.h"

#include <QChar>
#include <QUrl>

#include <algorithm>

namespace nemi {

namespace {

ToolReply linkRefused()
{
    return ToolReply::refused(ToolOutcome::blocked, QStringLiteral("Only http, https and mailto links can be opened."));
}

QString withoutAppSuffix(QString name)
{
    name.remove(QStringLiteral(".app"));
    return name;
}

QString counted(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

} // namespace

bool SafeTools::isPlainAppName(QStringView text)
{
    if (text.isEmpty() || unicodeScalarCount(text) > 100 || text.startsWith(u'.') || text.startsWith(u'~')) {
        return false;
    }
    for (const QStringView banned : {u"/", u":", u"\\", u".."}) {
        if (text.contains(banned)) {
            return false;
        }
    }
    const std::u32string scalars = unicodeScalars(text);
    return std::none_of(
        scalars.begin(), scalars.end(), [](char32_t scalar) { return QChar::category(scalar) == QChar::Other_Control; });
}

std::optional<InstalledApp> SafeTools::resolveApp(
    const std::optional<QString>& name, const std::optional<QString>& bundleID) const
{
    const std::vector<InstalledApp> apps = m_workspace.applications();
    const auto canonical = [&](QStringView id) { return (m_appID ? m_appID(id) : id.toString()).toLower(); };
    const auto byID = [&](const QString& wanted) -> std::optional<InstalledApp> {
        const auto found = std::find_if(apps.begin(), apps.end(), [&](const InstalledApp& app) {
            return app.id.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (found != apps.end()) {
            return *found;
        }
        // A Mac id reaches the Linux app that the alias table maps onto it.
        const QString mapped = canonical(wanted);
        const auto alias
            = std::find_if(apps.begin(), apps.end(), [&](const InstalledApp& app) { return canonical(app.id) == mapped; });
        return alias == apps.end() ? std::nullopt : std::optional(*alias);
    };
    if (bundleID && !bundleID->isEmpty()) {
        return byID(*bundleID);
    }
    if (!name) {
        return std::nullopt;
    }
    const QString trimmed = name->trimmed();
    if (!isPlainAppName(trimmed)) {
        return std::nullopt;
    }
    for (const QString& id : {trimmed, QStringLiteral("com.apple.") + trimmed.toLower()}) {
        if (std::optional<InstalledApp> app = byID(id)) {
            return app;
        }
    }
    QString base = trimmed;
    if (base.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive)) {
        base.chop(4);
    }
    const QString fileName = base + QStringLiteral(".desktop");
    const auto inFolders = [&](const auto& matches) -> std::optional<InstalledApp> {
        const auto found = std::find_if(apps.begin(), apps.end(), matches);
        return found == apps.end() ? std::nullopt : std::optional(*found);
    };
    if (std::optional<InstalledApp> app = inFolders([&](const InstalledApp& candidate) {
            return candidate.fileName.compare(fileName, Qt::CaseInsensitive) == 0;
        })) {
        return app;
    }
    return inFolders(
        [&](const InstalledApp& candidate) { return candidate.name.compare(base, Qt::CaseInsensitive) == 0; });
}

ToolReply SafeTools::openApp(
    const std::optional<QString>& name, const std::optional<QString>& bundleID, const QSet<QString>& blocklist)
{
    const PolicyEngine policy(blocklist, m_workspace.home(), m_appID);
    if (bundleID && policy.isBlocklisted(*bundleID)) {
        return appOffLimits();
    }
    if (bundleID.value_or(QString()).isEmpty() && name.value_or(QString()).trimmed().isEmpty()) {
        return ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("name or bundle_id is required"));
    }
    const std::optional<InstalledApp> app = resolveApp(name, bundleID);
    if (!app) {
        return ToolReply::failed(QStringLiteral("Not found."));
    }
    // An app found by name is judged by its id, and by the name it shows
    // for the terminals and password managers that the alias table does
    // not know.
    const std::optional<AppKind> kind = AppRules::kindOfName(app->name);
    if (policy.isBlocklisted(app->id) || (kind && isBlocked(*kind))) {
        return appOffLimits();
    }
    const QString shown = withoutAppSuffix(app->name.isEmpty() ? app->id : app->name);
    if (!m_workspace.launch(app->path)) {
        return ToolReply::failed(QStringLiteral("Could not open ") + shown + u'.');
    }
    return ToolReply::ok(QStringLiteral("Opened ") + shown + u'.');
}

ToolReply SafeTools::openURL(const std::optional<QString>& link)
{
    if (!link) {
        return linkRefused();
    }
    if (std::optional<QString> unreadable = PolicyEngine::unreadableLink(*link)) {
        return ToolReply::refused(ToolOutcome::blocked, std::move(*unreadable));
    }
    const QUrl url(*link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto")) {
        return linkRefused();
    }
    const bool mail = scheme == u"mailto";
    const QString name = mail ? QStringLiteral("your email draft") : url.host().isEmpty() ? *link : url.host();
    if (!m_workspace.open(url.toString(QUrl::FullyEncoded))) {
        return ToolReply::failed(QStringLiteral("Could not open ") + name + u'.');
    }
    return ToolReply::ok(mail ? QStringLiteral("Your email draft is open for you to review.")
                              : QStringLiteral("Opened ") + name + u'.');
}

ToolReply SafeTools::composeEmail(const JSONObject& args)
{
    const auto value = [&](const char16_t* key) {
        const JSONValue* found = find(args, QString::fromUtf16(key));
        return (found ? found->stringValue() : std::nullopt).value_or(QString()).toUtf8();
    };
    // Every character a header value may not carry as it is gets encoded,
    // so "&", "=", "?" and "#" in a text stay in it; addresses keep their
    // "@" and the commas between them.
    const QByteArray link = QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(QString::fromUtf8(value(u"to")), "@,")
        + QByteArrayLiteral("?subject=") + QUrl::toPercentEncoding(QString::fromUtf8(value(u"subject")))
        + QByteArrayLiteral("&body=") + QUrl::toPercentEncoding(QString::fromUtf8(value(u"body")));
    return openURL(QString::fromLatin1(link));
}

ToolReply SafeTools::emptyTrash()
{
    const auto listing = m_trash.entries();
    if (!listing) {
        if (listing.error().failure == Trash::ListingFailure::unavailable) {
            return ToolReply::failed(QStringLiteral("The Trash is unavailable."));
        }
        return ToolReply::failed(QStringLiteral("Could not read the Trash: ") + listing.error().description);
    }
    const QStringList& entries = listing->entries;
    if (entries.isEmpty()) {
        return ToolReply::ok(QStringLiteral("Trash is already empty."));
    }
    const qsizetype stayed = std::count_if(
        entries.begin(), entries.end(), [&](const QString& entry) { return !m_trash.removeEntry(entry); });
    if (stayed == entries.size()) {
        return ToolReply::failed(QStringLiteral("Could not empty the Trash."));
    }
    if (stayed == 0) {
        return ToolReply::ok(QStringLiteral("Emptied the Trash (") + counted(entries.size()) + QStringLiteral(")."));
    }
    return ToolReply::ok(QStringLiteral("Emptied the Trash, but ") + counted(stayed) + QStringLiteral(" stayed."));
}

} // namespace nemi
