#include "core/app/ActionRowWording.h"
#include "core/app/MotionSettingsCopy.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(MotionSettingsCopy, GivesEachSizeItsRoundedHeightAndNamesTheCat)
{
    const struct {
        CatSize size;
        QString cat;
        QString expected;
    } cases[] = {
        // 132 × 0.85 is 112.2.
        {CatSize::small, QStringLiteral("Mochi"), QStringLiteral("Mochi is 112 points tall now. It changes right away.")},
        {CatSize::regular, QStringLiteral("Mochi"), QStringLiteral("Mochi is 132 points tall now. It changes right away.")},
        {CatSize::large, QStringLiteral("Mochi"), QStringLiteral("Mochi is 165 points tall now. It changes right away.")},
        {CatSize::xlarge, QStringLiteral("your cat"),
            QStringLiteral("your cat is 198 points tall now. It changes right away.")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MotionSettingsCopy::sizeDetail(c.size, c.cat), c.expected) << rawValue(c.size).toStdString();
    }
}

TEST(MotionSettingsCopy, PutsTheCatsNameIntoEachSwitchsSentenceAsGiven)
{
    const QString cat = QStringLiteral("your cat");
    EXPECT_EQ(MotionSettingsCopy::pauseDetail(cat),
        QStringLiteral("your cat only moves when you ask for something. Paused, it stays put."));
    EXPECT_EQ(MotionSettingsCopy::hopDetail(QStringLiteral("Mochi")),
        QStringLiteral("If Mochi can't walk yet, it hops around instead."));
    EXPECT_EQ(MotionSettingsCopy::tossDetail(QStringLiteral("Mochi")),
        QStringLiteral("Let go mid-drag and Mochi flies. Off, it stays put."));
}

ActionLogEntry loggedRow(QString tool, QString summary, QString decision, std::optional<QString> outcome)
{
    ActionLogEntry entry;
    entry.tool = std::move(tool);
    entry.argsSummary = std::move(summary);
    entry.decision = std::move(decision);
    entry.outcome = std::move(outcome);
    return entry;
}

TEST(ActionRowWording, WordsARowFromTheChatsPhraseElseTheToolsOwnAndTellsHowItEnded)
{
    const QString wrench = QStringLiteral("wrench.and.screwdriver.fill");
    const struct {
        const char* label;
        ActionLogEntry entry;
        ActionRowWording expected;
    } cases[] = {
        {"details from the summary",
            loggedRow(QStringLiteral("open_app"), QStringLiteral("name=Safari.app"), QStringLiteral("auto"), QStringLiteral("ok")),
            {QStringLiteral("macwindow"), QStringLiteral("Opened Safari"), ActionDecision::Outcome::allowed}},
        {"no result code yet is allowed",
            loggedRow(QStringLiteral("open_url"), QStringLiteral("url=https://example.org/x"), QStringLiteral("approve"),
                std::nullopt),
            {QStringLiteral("safari.fill"), QStringLiteral("Opened example.org"), ActionDecision::Outcome::allowed}},
        {"a denial wins over its result code",
            loggedRow(QStringLiteral("open_app"), QStringLiteral("name=Safari.app"), QStringLiteral("deny"), QStringLiteral("ok")),
            {QStringLiteral("macwindow"), QStringLiteral("Skipped: opening Safari"), ActionDecision::Outcome::denied}},
        {"cancelled before it ran",
            loggedRow(QStringLiteral("trash_file"), QStringLiteral("path=/home/me/a.txt"), QStringLiteral("cancelled"),
                std::nullopt),
            {QStringLiteral("trash.fill"), QStringLiteral("Skipped: moving a.txt to the Trash"), ActionDecision::Outcome::didNotRun}},
        {"blocked by the rules",
            loggedRow(QStringLiteral("open_url"), QStringLiteral("url=https://example.org"), QStringLiteral("auto"),
                QStringLiteral("blocked")),
            {QStringLiteral("safari.fill"), QStringLiteral("Skipped: opening example.org"), ActionDecision::Outcome::blocked}},
        {"a code that is no outcome did not finish",
            loggedRow(QStringLiteral("open_app"), QStringLiteral("name=Safari.app"), QStringLiteral("auto"),
                QStringLiteral("exploded")),
            {QStringLiteral("macwindow"), QStringLiteral("Didn't finish: opening Safari"), ActionDecision::Outcome::didNotFinish}},
        {"a tool the chat shows no chip for takes the tool's phrase",
            loggedRow(QStringLiteral("pet_react"), QStringLiteral("mood=happy"), QStringLiteral("auto"), QStringLiteral("failed")),
            {QStringLiteral("pawprint.fill"), QStringLiteral("Didn't finish: reacting"), ActionDecision::Outcome::didNotFinish}},
        {"an unknown tool, allowed",
            loggedRow(QStringLiteral("send_email"), QString(), QStringLiteral("auto"), QStringLiteral("ok")),
            {wrench, QStringLiteral("Send email"), ActionDecision::Outcome::allowed}},
        {"an unknown tool, denied",
            loggedRow(QStringLiteral("send_email"), QString(), QStringLiteral("deny"), std::nullopt),
            {wrench, QStringLiteral("Skipped: send email"), ActionDecision::Outcome::denied}},
        {"a nameless tool",
            loggedRow(QStringLiteral("__"), QString(), QStringLiteral("auto"), QStringLiteral("timeout")),
            {wrench, QStringLiteral("Didn't finish: working"), ActionDecision::Outcome::didNotFinish}},
    };
    for (const auto& c : cases) {
        const ActionRowWording wording = ActionRowWording::of(c.entry);
        EXPECT_EQ(wording.symbol, c.expected.symbol) << c.label;
        EXPECT_EQ(wording.words, c.expected.words) << c.label;
        EXPECT_EQ(wording.outcome, c.expected.outcome) << c.label;
    }
}

TEST(ActionRowWording, GivesEachOutcomeItsChipAndOnlyAnAllowedOneASymbol)
{
    using Chip = ActionRowWording::Chip;
    const struct {
        ActionDecision::Outcome outcome;
        Chip expected;
    } cases[] = {
        {ActionDecision::Outcome::allowed, {QStringLiteral("Allowed"), QStringLiteral("checkmark.circle.fill"), NemiTone::success}},
        {ActionDecision::Outcome::denied, {QStringLiteral("Denied"), std::nullopt, NemiTone::warning}},
        {ActionDecision::Outcome::blocked, {QStringLiteral("Blocked"), std::nullopt, NemiTone::danger}},
        {ActionDecision::Outcome::didNotRun, {QStringLiteral("Didn't run"), std::nullopt, NemiTone::info}},
        {ActionDecision::Outcome::didNotFinish, {QStringLiteral("Didn't finish"), std::nullopt, NemiTone::warning}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ActionRowWording::chip(c.outcome) == c.expected) << c.expected.title.toStdString();
    }
}

} // namespace
} // namespace nemi
