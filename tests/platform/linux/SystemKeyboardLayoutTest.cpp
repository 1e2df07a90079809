#include "platform/linux/SystemKeyboardLayout.h"

#include "support/overlay/X11Session.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <memory>

namespace nemi {
namespace {

struct KeymapFree {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapFree>;

// The keymap of the layouts named, as XKB's data describes them.
Keymap keymapOf(const char* layouts)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    Keymap keymap(context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr);
    xkb_context_unref(context);
    return keymap;
}

std::optional<LayoutKeystroke> keystrokeOf(const SystemKeyboardLayout::Reading& reading, const char* character)
{
    const QString text = QString::fromUtf8(character);
    return reading.table.contains(text) ? std::optional(reading.table.value(text)) : std::nullopt;
}

TEST(SystemKeyboardLayout, ReadsTheGermanLayoutByPositionWithItsThirdLevelAsAlt)
{
    const Keymap keymap = keymapOf("de");
    ASSERT_NE(keymap, nullptr) << "XKB's layout data is missing";
    const SystemKeyboardLayout::Reading german = SystemKeyboardLayout::read(keymap.get(), 0, {});
    const struct {
        const char* character;
        std::optional<LayoutKeystroke> keystroke;
    } cases[] = {
        {"@", LayoutKeystroke{12, {KeyModifier::alt}}}, // AltGr with the key where US has Q
        {"€", LayoutKeystroke{14, {KeyModifier::alt}}}, {"A", LayoutKeystroke{0, {KeyModifier::shift}}},
        {"z", LayoutKeystroke{16, {}}}, // where US has Y
        {"y", LayoutKeystroke{6, {}}}, {"ß", LayoutKeystroke{27, {}}}, {"°", LayoutKeystroke{50, {KeyModifier::shift}}},
        {"<", LayoutKeystroke{10, {}}},                       // the ISO key beside the left Shift
        {"^", std::nullopt},                                  // a dead key there: it types nothing on its own
        {"\r", std::nullopt}, {"7", LayoutKeystroke{26, {}}}, // the main key, never the keypad's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keystrokeOf(german, c.character), c.keystroke) << c.character;
    }
    EXPECT_EQ(german.keyCodes[0], xkb_keymap_key_by_name(keymap.get(), "AC01"));
    EXPECT_EQ(german.keyCodes[52], std::nullopt) << "no key has that code";

    // A lent key gives nothing: whatever it has now goes back soon.
    const SystemKeyboardLayout::Reading lent = SystemKeyboardLayout::read(keymap.get(), 0, {*german.keyCodes[0]});
    EXPECT_EQ(keystrokeOf(lent, "a"), std::nullopt);
    EXPECT_EQ(keystrokeOf(lent, "A"), std::nullopt);
    EXPECT_EQ(lent.keyCodes[0], german.keyCodes[0]);
}

TEST(SystemKeyboardLayout, ReadsTheLayoutInUseOfSeveral)
{
    const Keymap keymap = keymapOf("us,de");
    ASSERT_NE(keymap, nullptr);
    EXPECT_EQ(
        keystrokeOf(SystemKeyboardLayout::read(keymap.get(), 0, {}), "@"), (LayoutKeystroke{19, {KeyModifier::shift}}));
    EXPECT_EQ(
        keystrokeOf(SystemKeyboardLayout::read(keymap.get(), 1, {}), "@"), (LayoutKeystroke{12, {KeyModifier::alt}}));
}

// The server's keymap. Xvfb does not take layouts by name, so a change is
// made key by key.
class SystemKeyboardLayoutDesktopTest : public test::X11Test { };

TEST_F(SystemKeyboardLayoutDesktopTest, FollowsTheServersKeymapWhenItChanges)
{
    const std::shared_ptr<SystemKeyboardLayout> layout = SystemKeyboardLayout::openForQt(nullptr);
    ASSERT_EQ(layout->keystroke(QStringLiteral("@")), (LayoutKeystroke{19, {KeyModifier::shift}}));
    const std::optional<std::uint8_t> a = layout->keyCode(0);
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, XKeysymToKeycode(display(), XK_a));

    int width = 0;
    KeySym* old = XGetKeyboardMapping(display(), *a, 1, &width);
    std::vector<KeySym> before(old, old + width);
    XFree(old);
    std::vector<KeySym> changed(before.size(), NoSymbol);
    changed[0] = XK_ssharp;
    changed[1] = XK_question;
    XChangeKeyboardMapping(display(), *a, width, changed.data(), 1);
    XSync(display(), False);
    EXPECT_TRUE(processEventsUntil([&] { return layout->keystroke(QStringLiteral("ß")).has_value(); }));
    EXPECT_EQ(layout->keystroke(QStringLiteral("ß")), (LayoutKeystroke{0, {}}));
    EXPECT_EQ(layout->keystroke(QStringLiteral("a")), std::nullopt) << "no key gives it now";

    XChangeKeyboardMapping(display(), *a, width, before.data(), 1);
    XSync(display(), False);
    EXPECT_TRUE(processEventsUntil([&] { return layout->keystroke(QStringLiteral("a")).has_value(); }));
}

} // namespace
} // namespace nemi
