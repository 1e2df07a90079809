#include "core/policy/ComputerGate.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;
using ComputerGate::Refusal;
using P = PermissionState;

const QString screenDenied = u"Screen Recording is not allowed for Nemi (Settings)."_s;
const QString inputDenied = u"Accessibility is not allowed for Nemi (Settings)."_s;
const QString inputRestart = u"Accessibility was just allowed, but it applies only after Nemi restarts."_s;
const Refusal switchedOff{ToolOutcome::computerOff, u"Computer control is switched off in Settings."_s};

TEST(ComputerGate, PermissionsAreNamedAsPeopleReadThem)
{
    EXPECT_EQ(displayName(Permission::screenRecording), u"Screen Recording"_s);
    EXPECT_EQ(displayName(Permission::accessibility), u"Accessibility"_s);
    EXPECT_EQ(permissionNamed(u"Screen Recording"), Permission::screenRecording);
    EXPECT_EQ(permissionNamed(u"Accessibility"), Permission::accessibility);
    EXPECT_EQ(permissionNamed(u"accessibility"), std::nullopt);
    EXPECT_EQ(permissionNamed(u"screenRecording"), std::nullopt);
}

TEST(ComputerGate, ToolsAndThePermissionsEachNeedsInOrder)
{
    using Needs = std::vector<Permission>;
    const Needs both{Permission::screenRecording, Permission::accessibility};
    const Needs screen{Permission::screenRecording};
    const Needs input{Permission::accessibility};
    const struct {
        QStringView tool;
        Needs needs;
    } cases[] = {
        {u"computer", both},
        {u"paste_text", both},
        {u"screenshot", screen},
        {u"browser", input},
        {u"youtube_search", input},
        {u"youtube_play", input},
        {u"click", input},
        {u"double_click", input},
        {u"move", input},
        {u"scroll", input},
        {u"type_text", input},
        {u"key", input},
        {u"read_file", {}},
        {u"Computer", {}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        const auto needs = ComputerGate::required(c.tool);
        EXPECT_EQ(Needs(needs.begin(), needs.end()), c.needs) << c.tool.toString().toStdString();
        EXPECT_EQ(ComputerGate::isComputerTool(c.tool), !c.needs.empty()) << c.tool.toString().toStdString();
    }
    EXPECT_EQ(ComputerGate::tools().size(), 12);
}

TEST(ComputerGate, ChecksTheSwitchThenEachPermission)
{
    const DevicePermissions granted{P::granted, P::granted};
    const DevicePermissions denied{P::denied, P::denied};
    const DevicePermissions screenOnly{P::granted, P::denied};
    const struct {
        QStringView tool;
        bool enabled;
        DevicePermissions permissions;
        std::optional<Refusal> refusal;
    } cases[] = {
        // The gate does not apply to other tools, whatever the state.
        {u"read_file", false, denied, std::nullopt},
        {u"Computer", false, denied, std::nullopt},
        {u"computer", false, granted, switchedOff},
        {u"computer", false, denied, switchedOff},
        {u"computer", true, granted, std::nullopt},
        // Screen Recording is checked first.
        {u"computer", true, denied, Refusal{ToolOutcome::needsPermission, screenDenied}},
        {u"computer", true, {P::notDetermined, P::granted}, Refusal{ToolOutcome::needsPermission, screenDenied}},
        {u"computer", true, screenOnly, Refusal{ToolOutcome::needsPermission, inputDenied}},
        {u"screenshot", true, screenOnly, std::nullopt},
        {u"click", true, screenOnly, Refusal{ToolOutcome::needsPermission, inputDenied}},
        {u"click", true, {P::granted, P::needsRestart}, Refusal{ToolOutcome::needsPermission, inputRestart}},
        {u"youtube_play", true, {P::denied, P::granted}, std::nullopt},
        {u"browser", true, {P::denied, P::granted}, std::nullopt},
        {u"youtube_play", false, granted, switchedOff},
        {u"browser", true, denied, Refusal{ToolOutcome::needsPermission, inputDenied}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComputerGate::check(c.tool, c.enabled, c.permissions), c.refusal)
            << c.tool.toString().toStdString() << " enabled " << c.enabled;
    }
}

TEST(ComputerGate, ReadyOnlyWithTheSwitchAndBothGranted)
{
    EXPECT_TRUE(ComputerGate::isReady(true, {P::granted, P::granted}));
    EXPECT_FALSE(ComputerGate::isReady(false, {P::granted, P::granted}));
    EXPECT_FALSE(ComputerGate::isReady(true, {P::notDetermined, P::granted}));
    EXPECT_FALSE(ComputerGate::isReady(true, {P::granted, P::notDetermined}));
    EXPECT_FALSE(ComputerGate::isReady(true, {P::granted, P::needsRestart}));
}

} // namespace
} // namespace nemi
