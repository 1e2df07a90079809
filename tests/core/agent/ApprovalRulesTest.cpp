#include "core/agent/ApprovalAnnouncement.h"
#include "core/agent/ApprovalCard.h"
#include "core/agent/ApprovalCountdown.h"
#include "core/agent/ApprovalInput.h"

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

TEST(ApprovalCard, OnlyTheExactWordHighMakesAHighCard)
{
    EXPECT_EQ(approvalTier(u"high"), ApprovalTier::high);
    for (const auto* risk : {u"High", u"HIGH", u"", u"t2", u"low"}) {
        EXPECT_EQ(approvalTier(risk), ApprovalTier::normal) << QString::fromUtf16(risk).toStdString();
    }
}

TEST(ApprovalInput, ApprovesClickOnlyCardsOnlyOnARealLeftClickAndNothingOnOurInput)
{
    using Kind = ApprovalEvent::Kind;
    using Origin = ApprovalEvent::Origin;
    const std::optional<ApprovalEvent> none;
    const struct {
        const char* name;
        bool clickOnly;
        std::optional<ApprovalEvent> event;
        bool allowed;
    } cases[] = {
        {"normal card, no event", false, none, true},
        {"normal card, real key", false, ApprovalEvent{Kind::key, Origin::real}, true},
        {"normal card, key of unknown origin", false, ApprovalEvent{Kind::key, Origin::unknown}, true},
        {"normal card, our key", false, ApprovalEvent{Kind::key, Origin::ours}, false},
        {"normal card, our click", false, ApprovalEvent{Kind::leftRelease, Origin::ours}, false},
        {"click-only card, no event", true, none, false},
        {"click-only card, real key", true, ApprovalEvent{Kind::key, Origin::real}, false},
        {"click-only card, real other event", true, ApprovalEvent{Kind::other, Origin::real}, false},
        {"click-only card, real left press", true, ApprovalEvent{Kind::leftPress, Origin::real}, true},
        {"click-only card, real left release", true, ApprovalEvent{Kind::leftRelease, Origin::real}, true},
        {"click-only card, our left release", true, ApprovalEvent{Kind::leftRelease, Origin::ours}, false},
        {"click-only card, left release of unknown origin", true, ApprovalEvent{Kind::leftRelease, Origin::unknown},
            false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApprovalInput::approveAllowed(c.clickOnly, c.event), c.allowed) << c.name;
    }
}

TEST(ApprovalAnnouncement, TellsKeyboardUsersHowToAnswer)
{
    const QString sentence = QStringLiteral("Nemi wants to quit Safari.");
    EXPECT_EQ(ApprovalAnnouncement::text(ApprovalTier::normal, sentence, false),
        QStringLiteral("Okay if I do this? Nemi wants to quit Safari. To answer with the keyboard, choose Review request "
                       "in the Nemi menu."));
    const QString clickOnly = QStringLiteral(" Nemi wants to quit Safari. Approve needs a real mouse click. To say no "
                                             "with the keyboard, choose Review request in the Nemi menu.");
    EXPECT_EQ(ApprovalAnnouncement::text(ApprovalTier::normal, sentence, true), QStringLiteral("Okay if I do this?") + clickOnly);
    EXPECT_EQ(ApprovalAnnouncement::text(ApprovalTier::high, sentence, true),
        QStringLiteral("This one needs a careful yes.") + clickOnly);
    EXPECT_EQ(ApprovalAnnouncement::text(ApprovalTier::high, sentence, false),
        QStringLiteral("This one needs a careful yes.") + clickOnly);
}

TEST(ApprovalCountdown, RoundsTheSecondsLeftUp)
{
    const struct {
        double remaining;
        const char* label;
    } cases[] = {
        {60, "Auto-deny in 60 s"},
        {59.01, "Auto-deny in 60 s"},
        {4.2, "Auto-deny in 5 s"},
        {0.1, "Auto-deny in 1 s"},
        {0, "Auto-deny in 0 s"},
        {-3, "Auto-deny in 0 s"},
        {std::numeric_limits<double>::quiet_NaN(), "Auto-deny in 0 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApprovalCountdown::label(c.remaining), QString::fromUtf8(c.label)) << c.remaining;
    }
}

} // namespace
} // namespace nemi
