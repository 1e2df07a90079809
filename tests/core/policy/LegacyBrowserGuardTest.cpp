#include "core/policy/GuardReason.h"
#include "core/policy/LegacyBrowserGuard.h"
#include "support/policy/GuardInputBuilder.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace test;

const QString pressesFocus = QStringLiteral("Return and Space press whatever has the focus, which could send or buy "
                                            "something, so the browser tool only presses them in a search box. Use a "
                                            "computer task for anything else.");
const QString cannotAsk = QStringLiteral("That would commit something (send, pay, delete, allow and the like), and "
                                         "the browser tool cannot ask first. Tell the user, or start a computer task, "
                                         "which asks first.");

std::optional<QString> message(const std::optional<LegacyBrowserGuard::Refusal>& refusal)
{
    return refusal ? std::optional(refusal->message) : std::nullopt;
}

TEST(LegacyBrowserGuardTest, RefusesWhatTheGuardWouldAskAndKeysThatPressTheFocus)
{
    const AppContext browser = app("org.mozilla.firefox", "example.org");
    ElementProbe searchBox = element("AXTextField", "Search the site");
    ElementProbe searchField = element("AXTextField");
    searchField.subrole = QStringLiteral("AXSearchField");
    const ElementProbe field = element("AXTextField");
    ElementProbe password = element("AXTextField", "Password");
    password.isSecure = true;

    struct Case {
        const char* name;
        std::optional<LegacyBrowserGuard::Refusal> refusal;
        std::optional<QString> expected;
    };
    using namespace LegacyBrowserGuard;
    const Case cases[] = {
        {"a line feed into a search box goes to the guard", type(QStringLiteral("cats\n"), searchBox, browser, false),
            std::nullopt},
        {"a line feed into a plain field", type(QStringLiteral("cats\n"), field, browser, false), pressesFocus},
        {"a paragraph separator into a plain field", type(QStringLiteral("cats\u2029"), field, browser, false),
            pressesFocus},
        {"Return in a search field goes to the guard", key(QStringLiteral("RETURN"), searchField, browser, false),
            std::nullopt},
        {"Enter in a plain field", key(QStringLiteral("Enter"), field, browser, false), pressesFocus},
        {"ret in a plain field", key(QStringLiteral("ret"), field, browser, false), pressesFocus},
        {"keypad Enter in a plain field", key(QStringLiteral("KP_Enter"), field, browser, false), pressesFocus},
        {"spacebar with no focus", key(QStringLiteral("spacebar"), std::nullopt, browser, false), pressesFocus},
        {"shift+Return goes to the guard", key(QStringLiteral("shift+Return"), field, browser, false), std::nullopt},
        {"a submit shortcut is asked, so refused", key(QStringLiteral("ctrl+Return"), field, browser, false),
            cannotAsk},
        {"an invalid chord is the guard's", key(QStringLiteral("ctrl+nonsense"), field, browser, false),
            modelMessage(GuardReason::invalidKey)},
        {"typing into a password field", type(QStringLiteral("abc"), password, browser, false),
            modelMessage(GuardReason::secureField)},
        {"pressing Send is asked, so refused", press(QStringLiteral("Send"), QStringLiteral("AXButton"), browser),
            cannotAsk},
        {"pressing Pay next to nothing is asked, so refused",
            press(QStringLiteral("Pay"), QStringLiteral("AXButton"), browser), cannotAsk},
        {"pressing an ordinary link", press(QStringLiteral("Documentation"), QStringLiteral("AXLink"), browser),
            std::nullopt},
        {"pressing on a checkout host",
            press(QStringLiteral("Documentation"), QStringLiteral("AXLink"), app("org.mozilla.firefox", "checkout.stripe.com")),
            modelMessage(GuardReason::checkoutHost)},
        {"typing on the page in front", type(QStringLiteral("cats"), field, browser, false), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message(c.refusal), c.expected) << c.name;
    }
    EXPECT_FALSE(isSearch(element("AXTextField")));
    EXPECT_FALSE(isSearch(std::nullopt));
    EXPECT_TRUE(isSearch(searchField));
}

} // namespace
} // namespace nemi
