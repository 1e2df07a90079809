#include "core/policy/GuardReason.h"

#include "core/text/Wording.h"

#include <string_view>

namespace nemi {

namespace {

constexpr std::u16string_view notAllowed = u"This action is not allowed.";
constexpr std::u16string_view checkout = u"Payments and checkout are off limits. Stop and tell the user where you got to.";

struct ReasonRow {
    std::u16string_view raw;
    // The product's wording; Mac names become Linux ones when it is read.
    std::u16string_view message;
    // Said instead to a step that types, where it differs.
    std::u16string_view keysMessage = {};
};

// In the order of the cases.
constexpr std::array<ReasonRow, allCases<GuardReason>.size()> reasonRows = {{
    {u"observation", notAllowed},
    {u"navigation", notAllowed},
    {u"no_lease", notAllowed},
    {u"new_app", notAllowed},
    {u"new_host", notAllowed},
    {u"first_unlabelled_click", notAllowed},
    {u"commit_verb", notAllowed},
    {u"default_button", notAllowed},
    {u"message_send", notAllowed},
    {u"submit_shortcut", notAllowed},
    {u"permission_prompt", notAllowed},
    {u"download", notAllowed},
    {u"executable_file", notAllowed},
    {u"dangerous_chord", notAllowed},
    {u"drag_to_trash", notAllowed},
    {u"long_text", notAllowed},
    {u"tainted_new_host", notAllowed},
    {u"suspicious_url", notAllowed},
    {u"server_raised", notAllowed},
    {u"drop_file",
        u"Dragging a file into another app or page was not done because the place it lands could not be read. "
        u"Use the app's own attach or upload button and ask the user."},
    {u"secret_on_screen", notAllowed},
    {u"secure_field",
        u"That is a password or other secure field, so nothing was typed. Ask the user to enter it themselves."},
    {u"credential_field", u"That field takes a password or secret. Ask the user to enter it themselves."},
    {u"payment_field", u"That field takes payment details. Ask the user to enter them themselves."},
    {u"password_manager",
        u"Password managers and Keychain are off limits. Tell the user what you need instead of using one."},
    {u"terminal", u"Terminals and shells are off limits. Do not run commands."},
    {u"code_runner", u"Apps that run scripts are off limits."},
    {u"system_settings", u"System Settings is off limits. Tell the user which setting to change."},
    {u"auth_prompt", u"That is a system password prompt. Ask the user to handle it."},
    {u"privileged_prompt",
        u"That prompt would give more control over this Mac. Ask the user to decide it themselves."},
    {u"checkout_host", checkout},
    {u"checkout_purchase", checkout},
    {u"own_ui", u"That is this app's own window or approval card. Do not click it.",
        u"The keys would go to this app's own window or approval card, so nothing was typed. Take a new screenshot "
        u"and click where the keys should go first."},
    {u"secret_text",
        u"That text looks like a credential or card number and was not typed. Ask the user to enter it themselves."},
    {u"blocked_scheme", u"That kind of link is not allowed."},
    {u"frontmost_unknown",
        u"The app in front cannot be identified, so nothing was sent, and a new screenshot will not change that. "
        u"Click a window of the app the step is for first, or ask the user to do this step."},
    {u"invalid_key", u"That key or key combination is not valid."},
    {u"repeated_key",
        u"Return, Enter, Space and shortcuts that send or delete are pressed one at a time, so each press can be "
        u"checked against the screen. Press once, look, then press again. Only arrow, Tab and letter keys may "
        u"repeat."},
    {u"control_text",
        u"Text with a Tab or another control character was not typed. Type one field at a time and use the key "
        u"action for Tab and Return."},
    {u"dev_tools", u"Browser developer tools and their console are off limits."},
}};

const ReasonRow& reasonRow(GuardReason reason)
{
    return reasonRows[static_cast<std::size_t>(reason)];
}

} // namespace

QString rawValue(GuardReason reason)
{
    const std::u16string_view raw = reasonRow(reason).raw;
    return QString::fromUtf16(raw.data(), static_cast<qsizetype>(raw.size()));
}

QString modelMessage(GuardReason reason)
{
    static const std::array<QString, allCases<GuardReason>.size()> messages = [] {
        std::array<QString, allCases<GuardReason>.size()> worded;
        for (std::size_t i = 0; i < worded.size(); ++i) {
            const std::u16string_view message = reasonRows[i].message;
            worded[i] = Wording::forLinux(QStringView(message.data(), static_cast<qsizetype>(message.size())));
        }
        return worded;
    }();
    return messages[static_cast<std::size_t>(reason)];
}

QString keysMessage(GuardReason reason)
{
    const std::u16string_view message = reasonRow(reason).keysMessage;
    return message.empty() ? modelMessage(reason)
                           : Wording::forLinux(QStringView(message.data(), static_cast<qsizetype>(message.size())));
}

} // namespace nemi
