#include "core/computer/ComputerMode.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(ComputerMode, OnlyAVariableOfExactlyOneForcesShadowElseTheSettingDecides)
{
    const struct {
        std::optional<QByteArray> variable;
        bool setting;
        ComputerMode mode;
    } cases[] = {
        {std::nullopt, false, ComputerMode::supervised},
        {std::nullopt, true, ComputerMode::shadow},
        {QByteArray("1"), false, ComputerMode::shadow},
        {QByteArray("true"), false, ComputerMode::supervised},
        {QByteArray("true"), true, ComputerMode::shadow},
        {QByteArray("0"), true, ComputerMode::shadow},
        {QByteArray(" 1"), false, ComputerMode::supervised},
        {QByteArray(""), false, ComputerMode::supervised},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(computerMode(c.variable, c.setting), c.mode)
            << (c.variable ? c.variable->constData() : "(absent)") << " " << c.setting;
    }
}

} // namespace
} // namespace nemi
