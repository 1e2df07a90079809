#include "tools/AppQuitter.h"

#include "core/text/UnicodeScalars.h"
#include "core/text/Wording.h"
#include "tools/SafeTools.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace nemi {

namespace {

std::optional<QString> trimmed(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    QString plain = text->trimmed();
    return plain.isEmpty() ? std::nullopt : std::optional(plain);
}

std::optional<QStringView> view(const std::optional<QString>& text)
{
    return text ? std::optional<QStringView>(*text) : std::nullopt;
}

// The words of `key` stand in `words` side by side and in order.
bool holdsRun(const QStringList& words, const QStringList& key)
{
    if (key.isEmpty() || key.size() > words.size()) {
        return false;
    }
    for (qsizetype start = 0; start + key.size() <= words.size(); ++start) {
        if (std::equal(key.begin(), key.end(), words.begin() + start)) {
            return true;
        }
    }
    return false;
}

} // namespace

AppQuitter AppQuitter::over(PolicyEngine policy, OpenApps& apps, std::int32_t ownPID, double wait)
{
    return AppQuitter{
        std::move(policy),
        [&apps] { return apps.list(); },
        [&apps](const App& app) { return apps.close(app); },
        [&apps](const App& app) { return apps.isOpen(app); },
        ownPID,
        wait,
    };
}

AppQuitter::Plan AppQuitter::cannotClose()
{
    return ToolReply::refused(ToolOutcome::unsupported, Wording::forLinux(u"This Mac cannot close apps."));
}

QStringList AppQuitter::words(QStringView text)
{
    return wordsOf(text.toString().toLower());
}

std::optional<AppQuitter::App> AppQuitter::app(const QString& name, const std::vector<App>& apps)
{
    const QString key = PolicyEngine::plainAppName(name);
    const auto exact = std::find_if(apps.begin(), apps.end(), [&](const App& app) {
        return PolicyEngine::plainAppName(app.name) == key || (app.bundleID && app.bundleID->toLower() == key);
    });
    if (exact != apps.end()) {
        return *exact;
    }
    const QStringList keyWords = words(key);
    std::optional<App> found;
    for (const App& app : apps) {
        if (!app.isRegular || !holdsRun(words(app.name), keyWords)) {
            continue;
        }
        if (found) {
            // Two apps share those words: which one was meant is not known.
            return std::nullopt;
        }
        found = app;
    }
    return found;
}

AppQuitter::Plan AppQuitter::plan(std::optional<QString> name, std::optional<QString> bundleID) const
{
    name = trimmed(name);
    bundleID = trimmed(bundleID);
    if (!name && !bundleID) {
        return ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("name or bundle_id is required"));
    }
    if (name && !SafeTools::isPlainAppName(*name)) {
        return ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("That is not the name of an app."));
    }
    if (const std::optional<QString> refusal = policy.quitRefusal(view(bundleID), view(name))) {
        return ToolReply::refused(ToolOutcome::blocked, *refusal);
    }

    const std::vector<App> apps = running();
    std::optional<App> byID;
    if (bundleID) {
        const QString wanted = policy.appID(*bundleID);
        const auto found = std::find_if(apps.begin(), apps.end(),
            [&](const App& app) { return app.bundleID && policy.appID(*app.bundleID) == wanted; });
        byID = found == apps.end() ? std::nullopt : std::optional(*found);
    }
    const std::optional<App> byName = name ? app(*name, apps) : std::nullopt;

    std::optional<App> candidate;
    if (name && bundleID) {
        if (!byName && !byID) {
            return ToolReply::failed(*name + QStringLiteral(" is not open."));
        }
        if (byName != byID) {
            return ToolReply::refused(ToolOutcome::invalidArgs,
                *name + QStringLiteral(" and ") + *bundleID
                    + QStringLiteral(" are not the same app. Give the name or the bundle id, not both."));
        }
        candidate = byName;
    } else {
        candidate = name ? byName : byID;
        if (!candidate) {
            return ToolReply::failed((name ? *name : *bundleID) + QStringLiteral(" is not open."));
        }
    }

    if (candidate->pid == ownPID) {
        return ToolReply::refused(ToolOutcome::blocked, QStringLiteral("Nemi does not quit itself."));
    }
    if (const std::optional<QString> refusal = policy.quitRefusal(view(candidate->bundleID), candidate->name)) {
        return ToolReply::refused(ToolOutcome::blocked, *refusal);
    }
    if (!candidate->isRegular) {
        return ToolReply::refused(ToolOutcome::blocked,
            candidate->name + QStringLiteral(" runs in the background; it is not an app Nemi closes."));
    }
    return *candidate;
}

ToolReply AppQuitter::quit(const App& app) const
{
    if (!isRunning(app)) {
        return ToolReply::ok(app.name + QStringLiteral(" was already closed."));
    }
    if (!terminate(app)) {
        return ToolReply::failed(app.name + QStringLiteral(" did not take the request to quit."));
    }
    const double deadline = now() + wait;
    bool open = isRunning(app);
    while (open && now() < deadline) {
        sleep(poll);
        open = isRunning(app);
    }
    if (open) {
        return ToolReply::failed(app.name + QStringLiteral(" is still open. It may be asking whether to save something."));
    }
    return ToolReply::ok(QStringLiteral("Closed ") + app.name + QLatin1Char('.'));
}

double AppQuitter::steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void AppQuitter::pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace nemi
