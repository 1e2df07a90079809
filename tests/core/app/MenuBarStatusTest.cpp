#include "core/app/MenuBarStatus.h"
#include "core/app/MenuKeyEquivalent.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(MenuBarStatus, TheFirstRuleThatHoldsNamesTheSentenceAndTheFace)
{
    struct Case {
        MenuBarStatus status;
        const char* sentence;
        NemiExpression face;
        bool wiggles;
    };
    const Case cases[] = {
        {{.signedIn = false}, "Sign in to start chatting.", NemiExpression::happy, false},
        {{.signedIn = true}, "Ready when you are.", NemiExpression::happy, false},
        {{.signedIn = true, .busy = true}, "Working on it…", NemiExpression::working, true},
        {{.signedIn = true, .paused = true}, "Napping. The cat is paused.", NemiExpression::sleepy, false},
        // Paused while the agent works: the nap wins, and the glyph keeps still.
        {{.signedIn = true, .paused = true, .busy = true}, "Napping. The cat is paused.", NemiExpression::sleepy,
            false},
        // Waiting for an approval counts as busy and wins over everything.
        {{.signedIn = true, .busy = true, .waitingApproval = true}, "Waiting for your OK", NemiExpression::thinking,
            true},
        {{.paused = true, .busy = true, .waitingApproval = true}, "Waiting for your OK", NemiExpression::thinking,
            false},
        // Nothing answers at the service's address: said only where "ready" would be.
        {{.signedIn = true, .unreachable = true}, "Can't reach Nemi right now. Try again in a moment?",
            NemiExpression::worried, false},
        {{.signedIn = false, .unreachable = true}, "Sign in to start chatting.", NemiExpression::happy, false},
        // A run whose link went is held, not working: said over "working".
        {{.signedIn = true, .busy = true, .unreachable = true}, "Can't reach Nemi right now. Try again in a moment?",
            NemiExpression::worried, false},
        {{.signedIn = true, .paused = true, .unreachable = true}, "Napping. The cat is paused.", NemiExpression::sleepy,
            false},
    };
    for (const Case& c : cases) {
        const QString sentence = QString::fromUtf8(c.sentence);
        EXPECT_EQ(c.status.sentence(), sentence);
        EXPECT_EQ(c.status.toolTip(), QStringLiteral("Nemi. ") + sentence);
        EXPECT_EQ(c.status.accessibilityLabel(), QStringLiteral("Nemi, ") + sentence);
        EXPECT_EQ(c.status.expression(), c.face) << c.sentence;
        EXPECT_EQ(c.status.wiggles(), c.wiggles) << c.sentence;
    }
}

TEST(MenuBarStatus, TheTitleIsTheAddressOnlyWhileSignedInWithOne)
{
    const QString mia = QStringLiteral("mia@example.test");
    EXPECT_EQ((MenuBarStatus{.signedIn = true, .email = mia}).title(), mia);
    EXPECT_EQ((MenuBarStatus{.signedIn = true}).title(), QStringLiteral("Nemi"));
    EXPECT_EQ((MenuBarStatus{.signedIn = true, .email = QString()}).title(), QStringLiteral("Nemi"));
    EXPECT_EQ((MenuBarStatus{.signedIn = false, .email = mia}).title(), QStringLiteral("Nemi"));
}

TEST(MenuKeyEquivalent, CommandIsCtrlUnlessControlIsHeldToo)
{
    struct Case {
        MenuKeyEquivalent keys;
        const char* text;
    };
    const Case cases[] = {
        {{QStringLiteral(" "), true, true, false}, "Ctrl+Alt+Space"},
        {{QStringLiteral("o"), false, false, true}, "Ctrl+O"},
        {{QStringLiteral("p"), false, false, true}, "Ctrl+P"},
        {{QStringLiteral("."), true, true, true}, "Ctrl+Alt+Super+."},
        {{QStringLiteral(","), false, false, true}, "Ctrl+,"},
        {{QStringLiteral("q"), false, false, true}, "Ctrl+Q"},
        {{QStringLiteral("k"), false, true, true}, "Ctrl+Alt+K"},
        {{QStringLiteral("k"), true, false, false}, "Ctrl+K"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.keys.text(), QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace nemi
