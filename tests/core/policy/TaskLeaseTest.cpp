#include "core/policy/TaintRules.h"
#include "core/policy/TaskLease.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TaskLease lease(const std::optional<QString>& goal = std::nullopt)
{
    return TaskLease(QStringLiteral("task-1"), {QStringLiteral("Org.Mozilla.Firefox")},
        {QStringLiteral("WWW.Example.ORG.")}, goal);
}

TEST(TaskLeaseTest, CoversWhatWasGrantedUntilItEnds)
{
    {
        TaskLease granted = lease(QStringLiteral("Book a table on opentable.com for Friday"));
        EXPECT_TRUE(granted.isActive());
        EXPECT_TRUE(granted.coversBundle(u"org.mozilla.firefox"));
        EXPECT_TRUE(granted.coversBundle(u"ORG.MOZILLA.FIREFOX"));
        EXPECT_FALSE(granted.coversBundle(u"org.gnome.nautilus"));
        EXPECT_TRUE(granted.coversHost(u"example.org"));
        EXPECT_TRUE(granted.expectsHost(u"www.example.org"));
        // The host the goal names is covered and expected from the start.
        EXPECT_TRUE(granted.coversHost(u"opentable.com"));
        EXPECT_TRUE(granted.expectsHost(u"OpenTable.com"));
        EXPECT_FALSE(granted.coversHost(u"news.example.net"));

        // Approved later: covered, but not a host the task expected.
        granted.apply(GuardScope::host(QStringLiteral("News.Example.NET")));
        EXPECT_TRUE(granted.coversHost(u"news.example.net"));
        EXPECT_FALSE(granted.expectsHost(u"news.example.net"));
        granted.apply(GuardScope::app(QStringLiteral("Org.Gnome.Nautilus")));
        EXPECT_TRUE(granted.coversBundle(u"org.gnome.nautilus"));
        granted.apply(GuardScope::firstClick(QStringLiteral("PID:12")));
        EXPECT_EQ(granted.unlabelledApps(), QSet<QString>{QStringLiteral("pid:12")});

        const TaskLease before = granted;
        granted.apply(GuardScope::once());
        granted.apply(GuardScope::lease());
        granted.apply(GuardScope::none());
        EXPECT_EQ(granted, before);
    }
    {
        TaskLease ended = lease(QStringLiteral("on opentable.com"));
        ended.noteTyped(QStringLiteral("hello"));
        ended.noteComposing(QStringLiteral("mail:1"));
        ended.noteFirstClick(u"firefox");
        ended.taint().record(TaintSource::secretOnScreen());
        ended.end();
        EXPECT_FALSE(ended.isActive());
        EXPECT_EQ(ended.task(), QStringLiteral("task-1"));
        EXPECT_TRUE(ended.bundles().isEmpty());
        EXPECT_TRUE(ended.hosts().isEmpty());
        EXPECT_TRUE(ended.originHosts().isEmpty());
        EXPECT_TRUE(ended.unlabelledApps().isEmpty());
        EXPECT_TRUE(ended.typedTail().isEmpty());
        EXPECT_TRUE(ended.composing().isEmpty());
        EXPECT_EQ(ended.taint().sources(), std::vector{TaintSource::secretOnScreen()});
        // Grants after the end are kept but cover nothing.
        ended.grantHost(u"example.org");
        ended.grantBundle(u"org.mozilla.firefox");
        EXPECT_FALSE(ended.coversHost(u"example.org"));
        EXPECT_FALSE(ended.expectsHost(u"example.org"));
        EXPECT_FALSE(ended.coversBundle(u"org.mozilla.firefox"));
    }
}

TEST(TaskLeaseTest, KeepsTheLatestRunOfTypedText)
{
    struct Case {
        const char* what;
        std::vector<QString> typed;
        QString tail;
    };
    const Case cases[] = {
        {"runs on", {QStringLiteral("pass"), QStringLiteral("word")}, QStringLiteral("password")},
        {"tail ends in a space", {QStringLiteral("user "), QStringLiteral("name")}, QStringLiteral("name")},
        {"text starts with a space", {QStringLiteral("user"), QStringLiteral(" name")}, QStringLiteral(" name")},
        {"a line feed breaks it", {QStringLiteral("user\n"), QStringLiteral("name")}, QStringLiteral("name")},
        {"empty text changes nothing", {QStringLiteral("user"), QString()}, QStringLiteral("user")},
        {"200 letters", {QString(200, QLatin1Char('x'))}, QString(160, QLatin1Char('x'))},
        {"200 letters then a spaced word", {QString(200, QLatin1Char('x')), QStringLiteral(" y")},
            QStringLiteral(" y")},
        {"cut by scalars",
            {QStringLiteral("a") + QString::fromUcs4(std::u32string(160, U'\U0001F600').c_str())},
            QString::fromUcs4(std::u32string(160, U'\U0001F600').c_str())},
    };
    for (const Case& c : cases) {
        TaskLease typing = lease();
        for (const QString& text : c.typed) {
            typing.noteTyped(text);
        }
        EXPECT_EQ(typing.typedTail(), c.tail) << c.what;
    }

    TaskLease typing = lease();
    EXPECT_EQ(typing.contiguous(u"word"), QString());
    typing.noteTyped(QStringLiteral("pass"));
    EXPECT_EQ(typing.contiguous(u"word"), QStringLiteral("pass"));
    EXPECT_EQ(typing.contiguous(u" word"), QString());
    EXPECT_EQ(typing.contiguous(u""), QString());
    typing.noteTyped(QStringLiteral("\n"));
    EXPECT_EQ(typing.contiguous(u"word"), QString());
}

TEST(TaskLeaseTest, TaintRecordsWhatScreenshotsAndFilesShowOnceEach)
{
    {
        TaintState taint;
        EXPECT_FALSE(taint.isTainted());
        taint.record(TaintSource::secretOnScreen());
        taint.record(TaintSource::secretOnScreen());
        const std::vector<TaintSource> more = {TaintSource::sensitiveHost(QStringLiteral("mail.google.com")),
            TaintSource::sensitiveHost(QStringLiteral("chase.com")),
            TaintSource::sensitiveHost(QStringLiteral("mail.google.com")), TaintSource::secretOnScreen()};
        taint.record(more);
        EXPECT_TRUE(taint.isTainted());
        EXPECT_EQ(taint.sources(), (std::vector{TaintSource::secretOnScreen(), more[0], more[1]}));
    }
    {
        const QString keyBlock = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n");
        const auto browser = [](const char* host) {
            return AppContext{QStringLiteral("org.mozilla.firefox"), 10, QString::fromUtf8(host)};
        };
        struct Case {
            const char* what;
            std::optional<AppContext> app;
            std::optional<QString> text;
            std::vector<TaintSource> sources;
        };
        const Case cases[] = {
            {"a sensitive host with a key on screen", browser("WWW.Chase.com."), QStringLiteral("Notes\n") + keyBlock,
                {TaintSource::sensitiveHost(QStringLiteral("chase.com")), TaintSource::secretOnScreen()}},
            {"an ordinary page", browser("example.org"), QStringLiteral("Opening hours"), {}},
            {"a terminal", AppContext{QStringLiteral("Com.Apple.Terminal"), 3, std::nullopt}, std::nullopt,
                {TaintSource::sensitiveApp(QStringLiteral("com.apple.terminal"))}},
            {"notes", AppContext{QStringLiteral("com.apple.Notes"), std::nullopt, std::nullopt}, QString(),
                {TaintSource::sensitiveApp(QStringLiteral("com.apple.notes"))}},
            {"a browser by itself", AppContext{QStringLiteral("org.mozilla.firefox"), 1, std::nullopt}, std::nullopt, {}},
            {"no app, a key on screen", std::nullopt, keyBlock, {TaintSource::secretOnScreen()}},
            {"a key past the first 6,000 scalars", std::nullopt, QString(6000, QLatin1Char(' ')) + keyBlock, {}},
            {"nothing known", AppContext{}, std::nullopt, {}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TaintRules::sources(c.app, c.text), c.sources) << c.what;
        }

        const QString home = QStringLiteral("/home/ann");
        EXPECT_EQ(TaintRules::source(u"~/.ssh/id_ed25519", home), TaintSource::sensitiveFile());
        EXPECT_EQ(TaintRules::source(u"/home/ann/.aws/config", home), TaintSource::sensitiveFile());
        EXPECT_EQ(TaintRules::source(u"~/Documents/holiday.txt", home), std::nullopt);
    }
}

} // namespace
} // namespace nemi
