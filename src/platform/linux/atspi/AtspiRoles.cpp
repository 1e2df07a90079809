#include "platform/linux/atspi/AtspiRoles.h"

#include <atspi/atspi.h>

namespace nemi {

namespace {

MappedRole plain(const char16_t* role)
{
    return {QString::fromUtf16(role), std::nullopt};
}

MappedRole with(const char16_t* role, const char16_t* subrole)
{
    return {QString::fromUtf16(role), QString::fromUtf16(subrole)};
}

} // namespace

MappedRole mapAtspiRole(int atspiRole, bool topLevel)
{
    switch (static_cast<AtspiRole>(atspiRole)) {
    case ATSPI_ROLE_PUSH_BUTTON:
        return plain(u"AXButton");
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return plain(u"AXMenuButton");
    case ATSPI_ROLE_CHECK_BOX:
        return plain(u"AXCheckBox");
    case ATSPI_ROLE_TOGGLE_BUTTON:
        return with(u"AXCheckBox", u"AXToggle");
    case ATSPI_ROLE_RADIO_BUTTON:
        return plain(u"AXRadioButton");
    case ATSPI_ROLE_COMBO_BOX:
        return plain(u"AXPopUpButton");
    case ATSPI_ROLE_LINK:
        return plain(u"AXLink");
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
        return plain(u"AXMenuItem");
    case ATSPI_ROLE_MENU:
        return plain(u"AXMenu");
    case ATSPI_ROLE_MENU_BAR:
        return plain(u"AXMenuBar");
    case ATSPI_ROLE_PAGE_TAB:
        return plain(u"AXTabButton");
    case ATSPI_ROLE_PAGE_TAB_LIST:
        return plain(u"AXTabGroup");
    case ATSPI_ROLE_TOOL_BAR:
        return plain(u"AXToolbar");
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_CAPTION:
        return plain(u"AXStaticText");
    case ATSPI_ROLE_ENTRY:
        return plain(u"AXTextField");
    case ATSPI_ROLE_PASSWORD_TEXT:
        return with(u"AXTextField", u"AXSecureTextField");
    case ATSPI_ROLE_TEXT:
        return plain(u"AXTextArea");
    case ATSPI_ROLE_SPIN_BUTTON:
        return plain(u"AXIncrementor");
    case ATSPI_ROLE_SLIDER:
        return plain(u"AXSlider");
    case ATSPI_ROLE_DOCUMENT_WEB:
        return plain(u"AXWebArea");
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_ALERT:
    case ATSPI_ROLE_FILE_CHOOSER:
        return with(u"AXWindow", u"AXDialog");
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
        return plain(u"AXWindow");
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_PANEL:
        return topLevel ? plain(u"AXWindow") : plain(u"AXGroup");
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_GROUPING:
        return plain(u"AXGroup");
    case ATSPI_ROLE_SCROLL_PANE:
        return plain(u"AXScrollArea");
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
        return plain(u"AXList");
    case ATSPI_ROLE_TREE:
    case ATSPI_ROLE_TREE_TABLE:
        return plain(u"AXOutline");
    case ATSPI_ROLE_TABLE:
        return plain(u"AXTable");
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_TREE_ITEM:
        return plain(u"AXRow");
    case ATSPI_ROLE_TABLE_CELL:
        return plain(u"AXCell");
    case ATSPI_ROLE_ICON:
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_DESKTOP_ICON:
        return plain(u"AXImage");
    case ATSPI_ROLE_APPLICATION:
        return plain(u"AXApplication");
    default:
        return plain(u"AXUnknown");
    }
}

} // namespace nemi
