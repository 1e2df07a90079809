// Pasting through the clipboard and putting the user's contents back, over
// a clipboard in memory, and which texts are typed and which pasted.

#include "computer/ActionPerformer.h"

#include "support/computer/FakeSeams.h"
#include "support/protocol/JsonText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A keyboard with only the letters a and b.
class TwoLetterLayout : public KeyboardLayoutProvider {
public:
    std::optional<LayoutKeystroke> keystroke(const QString& character) const override
    {
        if (character == u"a") {
            return LayoutKeystroke{0, {}};
        }
        if (character == u"b") {
            return LayoutKeystroke{11, {}};
        }
        return std::nullopt;
    }
};

class PasteboardKeeperTest : public ::testing::Test {
protected:
    PasteboardKeeperTest() { seams.pasteboard->copy(QStringLiteral("the user's")); }

    ActionPerformer performerWith(std::shared_ptr<KeyboardLayoutProvider> layout)
    {
        return {seams.input, seams.clock, seams.held, std::move(layout), seams.pasteboard, deps.later, PerformTiming{}};
    }

    ActionPerformer::Outcome paste(const QString& text)
    {
        return performer.paste(text, std::make_shared<CancelToken>());
    }

    QString clipboardText() const
    {
        const PasteboardSnapshot& contents = seams.pasteboard->contents;
        return contents.items.empty() ? QString() : QString::fromUtf8(contents.items[0].entries[0].second);
    }

    test::FakeSeams seams;
    ComputerDependencies deps = seams.deps();
    ActionPerformer performer = performerWith(seams.layout);
};

TEST_F(PasteboardKeeperTest, TypesUpTo39ScalarsAndPastesLongerTextWithCtrlV)
{
    const QString typed(39, u'a');
    ASSERT_EQ(performer.perform(ComputerAction{ComputerAction::Type{typed}}, {}, std::make_shared<CancelToken>(),
                  [](GlobalPoint) { return true; }),
        ActionPerformer::Outcome::done());
    EXPECT_EQ(seams.input->events.size(), 78u) << "each key down and up";
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's"));

    seams.input->events.clear();
    seams.input->times.clear();
    const QString pasted = typed + QStringLiteral("😀"); // 40 scalars, 41 UTF-16 units
    ASSERT_EQ(performer.perform(ComputerAction{ComputerAction::Type{pasted}}, {}, std::make_shared<CancelToken>(),
                  [](GlobalPoint) { return true; }),
        ActionPerformer::Outcome::done());
    const std::set<KeyModifier> ctrl{KeyModifier::ctrl};
    EXPECT_EQ(seams.input->events,
        (std::vector<test::RecordingInputSynth::Event>{
            {.kind = test::RecordingInputSynth::Event::Kind::key, .code = 59, .down = true, .flags = ctrl},
            {.kind = test::RecordingInputSynth::Event::Kind::key, .code = 9, .down = true, .flags = ctrl},
            {.kind = test::RecordingInputSynth::Event::Kind::key, .code = 9, .down = false, .flags = ctrl},
            {.kind = test::RecordingInputSynth::Event::Kind::key, .code = 59, .down = false}}));
    EXPECT_EQ(clipboardText(), pasted);
    EXPECT_NEAR(seams.clock->now() - seams.input->times.back(), 0.3, 1e-9) << "settles after the chord";
    EXPECT_EQ(seams.laterDelays(), std::vector<double>{2.0});
    seams.runLater();
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's"));
}

TEST_F(PasteboardKeeperTest, BackToBackPastesPutBackWhatWasThereBeforeTheFirstAndOnlyOnce)
{
    ASSERT_EQ(paste(QStringLiteral("first")), ActionPerformer::Outcome::done());
    ASSERT_EQ(paste(QStringLiteral("second")), ActionPerformer::Outcome::done());
    ASSERT_EQ(seams.laterDelays().size(), 2u);
    seams.runOneLater();
    EXPECT_EQ(clipboardText(), QStringLiteral("second")) << "the first restore is stale";
    seams.runOneLater();
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's"));
    const int changes = seams.pasteboard->changes;

    // A copy by the user in between wins over the restore.
    ASSERT_EQ(paste(QStringLiteral("third")), ActionPerformer::Outcome::done());
    seams.pasteboard->copy(QStringLiteral("copied meanwhile"));
    seams.runLater();
    EXPECT_EQ(clipboardText(), QStringLiteral("copied meanwhile"));
    EXPECT_EQ(seams.pasteboard->changes, changes + 2) << "written once and copied once: nothing restored";

    // The next paste saves the user's copy afresh.
    ASSERT_EQ(paste(QStringLiteral("fourth")), ActionPerformer::Outcome::done());
    seams.runLater();
    EXPECT_EQ(clipboardText(), QStringLiteral("copied meanwhile"));
}

TEST_F(PasteboardKeeperTest, WithoutTheLetterVThePasteIsRefusedAndTheClipboardStillComesBack)
{
    ActionPerformer twoLetters = performerWith(std::make_shared<TwoLetterLayout>());
    EXPECT_EQ(twoLetters.paste(QStringLiteral("some text"), std::make_shared<CancelToken>()),
        ActionPerformer::Outcome::invalid(QStringLiteral("that key is not on the current keyboard layout")));
    EXPECT_TRUE(seams.input->events.empty()) << "nothing pressed";
    EXPECT_EQ(clipboardText(), QStringLiteral("some text")) << "written before the chord was planned";
    EXPECT_EQ(seams.laterDelays(), std::vector<double>{2.0});
    seams.runLater();
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's"));

    // A cancelled paste is undone too.
    const auto cancelled = std::make_shared<CancelToken>();
    cancelled->cancel();
    EXPECT_EQ(performer.paste(QStringLiteral("stopped"), cancelled), ActionPerformer::Outcome::cancelled());
    EXPECT_TRUE(seams.input->events.empty());
    seams.runLater();
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's"));
}

TEST_F(PasteboardKeeperTest, AClipboardThatTakesNoTextPastesNothing)
{
    // Else the chord would paste what the user had, maybe a password.
    seams.pasteboard->refusing = true;
    EXPECT_EQ(paste(QStringLiteral("some text")).kind, ActionPerformer::Outcome::Kind::failed);
    EXPECT_TRUE(seams.input->events.empty());
    EXPECT_TRUE(seams.laterDelays().empty());
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's"));
}

} // namespace
} // namespace nemi
