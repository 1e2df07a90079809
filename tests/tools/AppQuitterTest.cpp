#include "tools/AppQuitter.h"

#include "support/platform/FakeOpenApps.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace nemi::test {
namespace {

constexpr std::int32_t ownPID = 4242;

OpenApp app(const char* name, const char* id, std::int32_t pid, bool regular = true)
{
    return {QString::fromUtf8(name), QString::fromUtf8(id), pid, regular, 1000};
}

const OpenApp safari = app("Safari", "com.apple.Safari", 101);
const OpenApp chrome = app("Google Chrome", "com.google.Chrome", 102);
const OpenApp canary = app("Google Chrome Canary", "com.google.Chrome.canary", 103);
const OpenApp xcode = app("Xcode", "com.apple.dt.Xcode", 104);
const OpenApp notes = app("Notes", "com.apple.Notes", 105);
const OpenApp textEdit = app("TextEdit", "com.apple.TextEdit", 106);
const OpenApp helper = app("Sync Helper", "com.example.synchelper", 107, false);
const OpenApp vault = app("Vault", "com.example.vault", 108);
const OpenApp ours = app("Clock", "org.example.clock", ownPID);

PolicyEngine policy()
{
    return PolicyEngine({QStringLiteral("com.example.vault")}, QStringLiteral("/home/u"));
}

std::optional<QString> text(const char* value)
{
    return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

struct Quitter {
    explicit Quitter(std::vector<OpenApp> open)
        : apps(std::move(open))
        , quitter(AppQuitter::over(policy(), apps, ownPID, 3.0))
    {
        quitter.now = [this] { return clock; };
        quitter.sleep = [this](double seconds) { clock += seconds; };
    }

    FakeOpenApps apps;
    AppQuitter quitter;
    double clock = 0;
};

TEST(AppQuitterTest, PlansTheOneOpenAppMeantOrSaysWhyNot)
{
    const std::vector<OpenApp> everything{safari, chrome, canary, xcode, notes, textEdit, helper, vault, ours};
    const QString offLimits = *policy().quitRefusal(u"com.example.vault", std::nullopt);
    struct Case {
        std::vector<OpenApp> open;
        const char* name;
        const char* bundleID;
        std::variant<OpenApp, ToolReply> plan;
    };
    const Case cases[] = {
        {everything, "Safari.app ", nullptr, safari},
        {{safari, chrome}, "chrome", nullptr, chrome},
        {everything, "chrome", nullptr, ToolReply::failed(QStringLiteral("chrome is not open."))},
        {everything, "google chrome", nullptr, chrome},
        {everything, "Chrome Google", nullptr, ToolReply::failed(QStringLiteral("Chrome Google is not open."))},
        {everything, "code", nullptr, ToolReply::failed(QStringLiteral("code is not open."))},
        {everything, "com.apple.dt.xcode", nullptr, xcode},
        {everything, nullptr, "COM.APPLE.TEXTEDIT", textEdit},
        {everything, nullptr, "com.example.gone",
            ToolReply::failed(QStringLiteral("com.example.gone is not open."))},
        {everything, "Safari", "com.apple.safari", safari},
        {everything, "Notes", "com.apple.TextEdit",
            ToolReply::refused(ToolOutcome::invalidArgs,
                QStringLiteral("Notes and com.apple.TextEdit are not the same app. Give the name or the bundle id, "
                               "not both."))},
        {{textEdit}, "Notes", "com.apple.TextEdit",
            ToolReply::refused(ToolOutcome::invalidArgs,
                QStringLiteral("Notes and com.apple.TextEdit are not the same app. Give the name or the bundle id, "
                               "not both."))},
        {{safari}, "Notes", "com.apple.TextEdit", ToolReply::failed(QStringLiteral("Notes is not open."))},
        {everything, " \n", "",
            ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("name or bundle_id is required"))},
        {everything, "../Safari", nullptr,
            ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("That is not the name of an app."))},
        {everything, "Sync Helper", nullptr,
            ToolReply::refused(ToolOutcome::blocked,
                QStringLiteral("Sync Helper runs in the background; it is not an app Nemi closes."))},
        // The word pass looks at regular apps only.
        {everything, "sync", nullptr, ToolReply::failed(QStringLiteral("sync is not open."))},
        {everything, "Clock", nullptr, ToolReply::refused(ToolOutcome::blocked, QStringLiteral("Nemi does not quit itself."))},
        // Off limits by the id of the app found, not only by what was asked.
        {everything, "Vault", nullptr, ToolReply::refused(ToolOutcome::blocked, offLimits)},
        {everything, "Terminal", nullptr,
            ToolReply::refused(ToolOutcome::blocked, *policy().quitRefusal(std::nullopt, u"Terminal"))},
    };
    for (const Case& each : cases) {
        Quitter q(each.open);
        const AppQuitter::Plan plan = q.quitter.plan(text(each.name), text(each.bundleID));
        const std::string label = std::string(each.name ? each.name : "-") + " / " + (each.bundleID ? each.bundleID : "-");
        if (const auto* wanted = std::get_if<OpenApp>(&each.plan)) {
            const auto* got = std::get_if<OpenApp>(&plan);
            ASSERT_NE(got, nullptr) << label << ": " << std::get<ToolReply>(plan).output.toStdString();
            EXPECT_EQ(got->name, wanted->name) << label;
            EXPECT_EQ(*got, *wanted) << label;
        } else {
            const auto* got = std::get_if<ToolReply>(&plan);
            ASSERT_NE(got, nullptr) << label << " planned " << std::get<OpenApp>(plan).name.toStdString();
            EXPECT_EQ(got->output, std::get<ToolReply>(each.plan).output) << label;
            EXPECT_EQ(got->code, std::get<ToolReply>(each.plan).code) << label;
        }
        EXPECT_TRUE(q.apps.requests.empty()) << label << ": planning closes nothing";
    }
    EXPECT_EQ(AppQuitter::words(u"Google Chrome—Canary 2.0"),
        (QStringList{QStringLiteral("google"), QStringLiteral("chrome"), QStringLiteral("canary"), QStringLiteral("2"),
            QStringLiteral("0")}));
}

TEST(AppQuitterTest, QuitsTheOrdinaryWayAndWatchesTheAppGo)
{
    // Closes after a second of looks.
    Quitter closing({safari});
    closing.apps.looksBeforeClosed = 11;
    EXPECT_EQ(closing.quitter.quit(safari), ToolReply::ok(QStringLiteral("Closed Safari.")));
    EXPECT_NEAR(closing.clock, 1.0, 1e-9);
    EXPECT_EQ(closing.apps.requests, std::vector<OpenApp>{safari});

    // A save dialog keeps it open: the answer comes after the wait and the
    // app is left as it is.
    Quitter asking({safari});
    asking.apps.looksBeforeClosed = std::nullopt;
    EXPECT_EQ(asking.quitter.quit(safari),
        ToolReply::failed(QStringLiteral("Safari is still open. It may be asking whether to save something.")));
    EXPECT_GE(asking.clock, 3.0);
    EXPECT_LT(asking.clock, 3.0 + AppQuitter::poll + 1e-9);
    EXPECT_EQ(asking.apps.list(), std::vector<OpenApp>{safari});

    Quitter deaf({safari});
    deaf.apps.takesRequests = false;
    EXPECT_EQ(deaf.quitter.quit(safari), ToolReply::failed(QStringLiteral("Safari did not take the request to quit.")));
    EXPECT_EQ(deaf.clock, 0);

    // The process id now belongs to a process with another start: that one
    // is never asked.
    OpenApp before = safari;
    before.started = 999;
    Quitter reused({safari});
    EXPECT_EQ(reused.quitter.quit(before), ToolReply::ok(QStringLiteral("Safari was already closed.")));
    EXPECT_TRUE(reused.apps.requests.empty());
}

} // namespace
} // namespace nemi::test
