#include "core/policy/GuardDecision.h"
#include "core/policy/GuardFacts.h"

#include <QSet>

#include <gtest/gtest.h>

#include <set>

namespace nemi {
namespace {

std::optional<QString> guardText(const char* value)
{
    return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

TEST(GuardModelsTest, ElementRolesTellTextInputsSecureFieldsAndPressableControls)
{
    struct Case {
        const char* role;
        const char* subrole;
        bool isSecure;
        bool textInput;
        bool secureField;
        bool actionable;
    };
    const Case cases[] = {
        {"AXTextField", nullptr, false, true, false, false},
        {"AXTextArea", nullptr, false, true, false, false},
        {"AXComboBox", nullptr, false, true, false, false},
        {"AXSecureTextField", nullptr, false, true, false, false},
        {"AXStaticText", "AXSearchField", false, true, false, false},
        {"AXTextField", "AXSecureTextField", false, true, true, false},
        {"AXGroup", nullptr, true, false, true, false},
        {"AXButton", nullptr, false, false, false, true},
        {"AXLink", nullptr, false, false, false, true},
        {"AXToolbarButton", nullptr, false, false, false, true},
        {"AXMenuBarItem", nullptr, false, false, false, true},
        {"axbutton", nullptr, false, false, false, false},
        {"AXStaticText", "AXButton", false, false, false, false},
        {nullptr, nullptr, false, false, false, false},
    };
    for (const Case& c : cases) {
        ElementProbe probe;
        probe.role = guardText(c.role);
        probe.subrole = guardText(c.subrole);
        probe.isSecure = c.isSecure;
        const std::string what = std::string(c.role ? c.role : "no role") + " / " + (c.subrole ? c.subrole : "-");
        EXPECT_EQ(probe.isTextInput(), c.textInput) << what;
        EXPECT_EQ(probe.isSecureField(), c.secureField) << what;
        EXPECT_EQ(probe.isActionable(), c.actionable) << what;
    }
}

TEST(GuardModelsTest, ScopesCompareByCaseAndNameAndOnlyABlockTellsTheModelItsReason)
{
    {
        const QString name = QStringLiteral("org.mozilla.firefox");
        EXPECT_EQ(GuardScope::app(name), GuardScope::app(name));
        EXPECT_NE(GuardScope::app(name), GuardScope::host(name));
        EXPECT_NE(GuardScope::app(name), GuardScope::firstClick(name));
        EXPECT_NE(GuardScope::host(name), GuardScope::host(QStringLiteral("example.org")));
        EXPECT_EQ(GuardScope::once(), GuardScope::once());
        EXPECT_NE(GuardScope::once(), GuardScope::lease());
        EXPECT_NE(GuardScope::none(), GuardScope::app(QString()));
    }
    {
        const GuardedAction click{GuardedAction::Computer{ComputerAction{ComputerAction::Click{}}}};
        GuardDecision decision{GuardVerdict::ask, RiskTier::t2, GuardScope::once(), GuardReason::secureField};
        EXPECT_EQ(decision.modelMessage(click), std::nullopt);
        decision.verdict = GuardVerdict::block;
        decision.tier = RiskTier::t3;
        decision.scope = GuardScope::none();
        EXPECT_EQ(decision.modelMessage(click), QStringLiteral("That is a password or other secure field, so nothing was typed. "
                                                          "Ask the user to enter it themselves."));
        decision.reason = GuardReason::navigation;
        EXPECT_EQ(decision.modelMessage(click), QStringLiteral("This action is not allowed."));
        decision.verdict = GuardVerdict::allow;
        EXPECT_EQ(decision.modelMessage(click), std::nullopt);

        // Our own window is refused for what the step would do to it.
        decision.verdict = GuardVerdict::block;
        decision.reason = GuardReason::ownUI;
        EXPECT_EQ(decision.modelMessage(click),
            QStringLiteral("That is this app's own window or approval card. Do not click it."));
        const QString keys = QStringLiteral("The keys would go to this app's own window or approval card, so "
                                            "nothing was typed. Take a new screenshot and click where the keys "
                                            "should go first.");
        for (const ComputerAction& typing : {ComputerAction{ComputerAction::Type{QStringLiteral("hi")}},
                 ComputerAction{ComputerAction::Key{QStringLiteral("Return"), 1}},
                 ComputerAction{ComputerAction::HoldKey{QStringLiteral("shift"), 1}}}) {
            EXPECT_EQ(decision.modelMessage(GuardedAction{GuardedAction::Computer{typing}}), keys);
        }
        EXPECT_EQ(decision.modelMessage(GuardedAction{GuardedAction::PasteText{QStringLiteral("hi")}}), keys);
        decision.reason = GuardReason::secureField;
        EXPECT_EQ(decision.modelMessage(GuardedAction{GuardedAction::PasteText{QStringLiteral("hi")}}),
            modelMessage(GuardReason::secureField))
            << "a reason with one sentence says it for every step";

        EXPECT_EQ(rawValue(GuardVerdict::block), QStringLiteral("block"));
        EXPECT_EQ(fromRaw<GuardVerdict>(u"ask"), GuardVerdict::ask);
        EXPECT_EQ(fromRaw<SheetInfo::Kind>(u"systemDialog"), SheetInfo::Kind::systemDialog);
        EXPECT_EQ(fromRaw<SheetInfo::Kind>(u"system_dialog"), std::nullopt);
    }
}

TEST(GuardModelsTest, TheFortyReasonsHaveTheirWireNamesAndSentences)
{
    const char* const wireNames[] = {"observation", "navigation", "no_lease", "new_app", "new_host",
        "first_unlabelled_click", "commit_verb", "default_button", "message_send", "submit_shortcut",
        "permission_prompt", "download", "executable_file", "dangerous_chord", "drag_to_trash", "long_text",
        "tainted_new_host", "suspicious_url", "server_raised", "drop_file", "secret_on_screen", "secure_field",
        "credential_field", "payment_field", "password_manager", "terminal", "code_runner", "system_settings",
        "auth_prompt", "privileged_prompt", "checkout_host", "checkout_purchase", "own_ui", "secret_text",
        "blocked_scheme", "frontmost_unknown", "invalid_key", "repeated_key", "control_text", "dev_tools"};
    ASSERT_EQ(allCases<GuardReason>.size(), std::size(wireNames));
    const QString notAllowed = QStringLiteral("This action is not allowed.");
    std::set<QString> sentences;
    for (std::size_t i = 0; i < std::size(wireNames); ++i) {
        const GuardReason reason = allCases<GuardReason>[i];
        EXPECT_EQ(rawValue(reason), QString::fromUtf8(wireNames[i]));
        EXPECT_EQ(fromRaw<GuardReason>(rawValue(reason)), reason);
        const QString message = modelMessage(reason);
        const bool asksOnly = i <= 18 || i == 20;
        EXPECT_EQ(message == notAllowed, asksOnly) << wireNames[i];
        if (!asksOnly) {
            sentences.insert(message);
        }
    }
    EXPECT_EQ(sentences.size(), 19u);
    EXPECT_EQ(modelMessage(GuardReason::checkoutHost), modelMessage(GuardReason::checkoutPurchase));
    EXPECT_EQ(fromRaw<GuardReason>(u"first_unlabelled_click"), GuardReason::firstUnlabelledClick);
    EXPECT_EQ(fromRaw<GuardReason>(u"firstUnlabelledClick"), std::nullopt);

    // The Mac's names in the sentences are the Linux desktop's here.
    EXPECT_EQ(modelMessage(GuardReason::privilegedPrompt),
        QStringLiteral("That prompt would give more control over this computer. Ask the user to decide it themselves."));
    EXPECT_EQ(modelMessage(GuardReason::systemSettings),
        QStringLiteral("Settings is off limits. Tell the user which setting to change."));
}

TEST(GuardModelsTest, ConfigurationKeepsItsIdsLowerCasedAndTheClipboardIsJudgedOnItsBeginning)
{
    {
        const GuardConfig config({QStringLiteral("Com.Nemi.Store")}, 42);
        EXPECT_EQ(config.ownBundleIDs(), QSet<QString>{QStringLiteral("com.nemi.store")});
        EXPECT_EQ(config.ownPID(), 42);
        EXPECT_TRUE(GuardConfig::standard().ownBundleIDs().isEmpty());
        EXPECT_EQ(GuardConfig::standard().ownPID(), std::nullopt);
    }
    {
        const ClipboardFacts empty = ClipboardFacts::of(std::nullopt, true);
        EXPECT_TRUE(empty.isConcealed);
        EXPECT_EQ(empty.kind, TypedTextClass::long_);
        EXPECT_TRUE(empty.namedHosts.isEmpty());

        EXPECT_EQ(ClipboardFacts::of(QStringLiteral("see example.org"), false),
            (ClipboardFacts{false, TypedTextClass::short_, {QStringLiteral("example.org")}}));

        // 20,000 characters: a host inside the first 2,000 is found, one after it
        // is not, and a key block past 16,000 does not make the text a secret.
        const QString key = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n");
        QString large = QStringLiteral("near.example.org ") + QString(1990, QLatin1Char('a'))
            + QStringLiteral(" far.example.org ");
        large += QString(16010 - large.size(), QLatin1Char('b')) + QLatin1Char('\n') + key;
        large += QString(20000 - large.size(), QLatin1Char('c'));
        const ClipboardFacts facts = ClipboardFacts::of(large, false);
        EXPECT_EQ(facts.kind, TypedTextClass::long_);
        EXPECT_EQ(facts.namedHosts, QSet<QString>{QStringLiteral("near.example.org")});
        // The same key block inside the first 16,000 scalars makes it one.
        QString early = large;
        early.replace(16010, key.size() + 1, QString(key.size() + 1, QLatin1Char('b')));
        early.replace(3000, key.size() + 1, QLatin1Char('\n') + key);
        EXPECT_EQ(ClipboardFacts::of(early, false).kind, TypedTextClass::secretLike);
    }
}

} // namespace
} // namespace nemi
