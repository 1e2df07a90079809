#include "platform/linux/atspi/AtspiRoles.h"

#include <atspi/atspi.h>

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(AtspiRoles, MapsTheDesktopsRolesOntoTheRulesNames)
{
    const struct {
        AtspiRole role;
        bool topLevel;
        const char16_t* mapped;
        const char16_t* subrole; // nullptr: none
    } cases[] = {
        {ATSPI_ROLE_PUSH_BUTTON, false, u"AXButton", nullptr},
        {ATSPI_ROLE_CHECK_BOX, false, u"AXCheckBox", nullptr},
        {ATSPI_ROLE_TOGGLE_BUTTON, false, u"AXCheckBox", u"AXToggle"},
        {ATSPI_ROLE_LINK, false, u"AXLink", nullptr},
        {ATSPI_ROLE_LABEL, false, u"AXStaticText", nullptr},
        {ATSPI_ROLE_ENTRY, false, u"AXTextField", nullptr},
        {ATSPI_ROLE_PASSWORD_TEXT, false, u"AXTextField", u"AXSecureTextField"},
        {ATSPI_ROLE_DOCUMENT_WEB, false, u"AXWebArea", nullptr},
        {ATSPI_ROLE_DIALOG, true, u"AXWindow", u"AXDialog"},
        {ATSPI_ROLE_ALERT, true, u"AXWindow", u"AXDialog"},
        {ATSPI_ROLE_FRAME, true, u"AXWindow", nullptr},
        {ATSPI_ROLE_FILLER, true, u"AXWindow", nullptr},
        {ATSPI_ROLE_FILLER, false, u"AXGroup", nullptr},
        {ATSPI_ROLE_TREE_TABLE, false, u"AXOutline", nullptr},
        {ATSPI_ROLE_LIST_ITEM, false, u"AXRow", nullptr},
        {ATSPI_ROLE_ICON, false, u"AXImage", nullptr},
        {ATSPI_ROLE_REDUNDANT_OBJECT, false, u"AXUnknown", nullptr},
    };
    for (const auto& c : cases) {
        const MappedRole mapped = mapAtspiRole(c.role, c.topLevel);
        const std::optional<QString> subrole = c.subrole ? std::optional(QString::fromUtf16(c.subrole)) : std::nullopt;
        EXPECT_EQ(mapped, (MappedRole{QString::fromUtf16(c.mapped), subrole})) << c.role;
    }
}

} // namespace
} // namespace nemi
