#include "core/tools/browser/BrowserRules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nemi::BrowserRules {

namespace {

QStringList letterRuns(const QString& text)
{
    QStringList runs;
    QString run;
    for (const QChar c : text) {
        if (c.isLetter()) {
            run += c;
        } else if (!run.isEmpty()) {
            runs.append(std::exchange(run, QString()));
        }
    }
    if (!run.isEmpty()) {
        runs.append(run);
    }
    return runs;
}

// The word alone, or followed by a space (and perhaps a key in brackets).
bool beginsWithWord(const QString& lowered, QStringView word)
{
    const QString alone = word.toString();
    return lowered == alone || lowered.startsWith(alone + u' ');
}

} // namespace

const std::map<QString, Browser>& browsers()
{
    static const std::map<QString, Browser> table{
        {QStringLiteral("com.google.Chrome"), {QStringLiteral("Google Chrome"), true}},
        {QStringLiteral("com.google.Chrome.canary"), {QStringLiteral("Google Chrome Canary"), true}},
        {QStringLiteral("com.apple.Safari"), {QStringLiteral("Safari"), false}},
        {QStringLiteral("company.thebrowser.Browser"), {QStringLiteral("Arc"), true}},
        {QStringLiteral("company.thebrowser.dia"), {QStringLiteral("Dia"), true}},
        {QStringLiteral("com.microsoft.edgemac"), {QStringLiteral("Microsoft Edge"), true}},
        {QStringLiteral("com.brave.Browser"), {QStringLiteral("Brave Browser"), true}},
        {QStringLiteral("com.operasoftware.Opera"), {QStringLiteral("Opera"), true}},
        {QStringLiteral("com.vivaldi.Vivaldi"), {QStringLiteral("Vivaldi"), true}},
        {QStringLiteral("org.mozilla.firefox"), {QStringLiteral("Firefox"), false}},
        {QStringLiteral("app.zen-browser.zen"), {QStringLiteral("Zen"), false}},
        {QStringLiteral("org.chromium.Chromium"), {QStringLiteral("Chromium"), true}},
    };
    return table;
}

std::optional<QString> supported(QStringView appID)
{
    for (const auto& [id, browser] : browsers()) {
        if (appID.compare(id, Qt::CaseInsensitive) == 0) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<QString> chooseBrowser(const std::optional<QString>& frontmost,
    const std::optional<QString>& defaultBrowser, const QStringList& running)
{
    if (frontmost) {
        if (std::optional<QString> front = supported(*frontmost)) {
            return front;
        }
    }
    const auto runs = [&](const QString& id) {
        return std::any_of(running.begin(), running.end(),
            [&](const QString& app) { return app.compare(id, Qt::CaseInsensitive) == 0; });
    };
    if (defaultBrowser) {
        if (std::optional<QString> chosen = supported(*defaultBrowser); chosen && runs(*chosen)) {
            return chosen;
        }
    }
    for (const QString& app : running) {
        if (std::optional<QString> chosen = supported(app)) {
            return chosen;
        }
    }
    return std::nullopt;
}

bool blocks(QStringView label)
{
    static constexpr std::array words{u"buy", u"purchase", u"checkout", u"place order", u"pay now", u"password", u"delete"};
    const QString lowered = label.toString().toLower();
    return std::any_of(words.begin(), words.end(), [&](const char16_t* word) { return lowered.contains(QStringView(word)); });
}

QStringList distinct(const QStringList& labels)
{
    QStringList kept;
    for (const QString& label : labels) {
        if (!label.isEmpty() && !kept.contains(label)) {
            kept.append(label);
        }
    }
    return kept;
}

bool isPressable(QStringView role)
{
    return role == u"AXButton" || role == u"AXCheckBox" || role == u"AXToggle";
}

bool isSkipAd(QStringView role, const QStringList& labels)
{
    if (role != u"AXButton") {
        return false;
    }
    static const std::array<QStringList, 3> skips{QStringList{QStringLiteral("skip")},
        QStringList{QStringLiteral("skip"), QStringLiteral("ad")}, QStringList{QStringLiteral("skip"), QStringLiteral("ads")}};
    return std::any_of(labels.begin(), labels.end(), [](const QString& label) {
        const QStringList runs = letterRuns(label.toLower());
        return std::find(skips.begin(), skips.end(), runs) != skips.end();
    });
}

bool isPause(QStringView label)
{
    return beginsWithWord(label.toString().toLower(), u"pause");
}

bool isPlay(QStringView label)
{
    const QString lowered = label.toString().toLower();
    for (const char16_t* other : {u"playlist", u"play next", u"preview", u"replay"}) {
        if (lowered.contains(QStringView(other))) {
            return false;
        }
    }
    return beginsWithWord(lowered, u"play");
}

bool isUnmute(QStringView label)
{
    return label.toString().toLower().startsWith(u"unmute");
}

bool isWatchLink(QStringView role, QStringView url)
{
    // Links of the video site's advertising service go through this host.
    static constexpr QStringView advertising = u"doubleclick";
    if (role != u"AXLink") {
        return false;
    }
    const QString lowered = url.toString().toLower();
    if (lowered.contains(u"/shorts/") || lowered.contains(advertising)) {
        return false;
    }
    return lowered.contains(u"watch?v=") || lowered.contains(u"/watch/");
}

std::optional<int> keyCode(QStringView name)
{
    static const std::map<QString, int> codes{
        {QStringLiteral("space"), 49},
        {QStringLiteral("return"), 36},
        {QStringLiteral("enter"), 36},
        {QStringLiteral("escape"), 53},
        {QStringLiteral("esc"), 53},
        {QStringLiteral("tab"), 48},
        {QStringLiteral("k"), playPauseKey},
    };
    const auto found = codes.find(name.toString().toLower());
    return found == codes.end() ? std::nullopt : std::optional(found->second);
}

std::uint32_t keysym(int keyCode)
{
    // X11 keysyms: space, Return, Escape, Tab and k.
    switch (keyCode) {
    case 49:
        return 0x0020;
    case 36:
        return 0xff0d;
    case 53:
        return 0xff1b;
    case 48:
        return 0xff09;
    case playPauseKey:
        return 0x006b;
    default:
        return 0;
    }
}

} // namespace nemi::BrowserRules
