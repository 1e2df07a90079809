#include "core/system/ElementProbeBuilder.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

AXNodeInfo node(const char* role, std::optional<QString> title = std::nullopt)
{
    AXNodeInfo info;
    info.role = QString::fromLatin1(role);
    info.title = std::move(title);
    return info;
}

AXNodeInfo with(AXNodeInfo info, std::optional<QString> AXNodeInfo::*field, const QString& value)
{
    info.*field = value;
    return info;
}

QString text(const char* t)
{
    return QString::fromUtf8(t);
}

const AXNodeInfo window = node("AXWindow", text("Invoices"));

TEST(ElementProbeBuilder, JudgesPartsOfAControlAsTheControl)
{
    AXNodeInfo label = with(node("AXStaticText"), &AXNodeInfo::staticValue, text("Send"));
    label.pid = 42;
    const AXNodeInfo button = node("AXButton", text("Send invoice"));
    const AXNodeInfo group = node("AXGroup", text("Toolbar"));
    struct Case {
        const char* what;
        std::vector<AXNodeInfo> chain;
        const char* role;
        const char* label; // nullptr: none
    };
    const Case cases[] = {
        {"text in a button takes the button's label", {label, button, window}, "AXButton", "Send invoice"},
        {"text in an unlabelled button keeps its own", {label, node("AXButton"), window}, "AXButton", "Send"},
        {"a button three levels up", {label, group, group, button}, "AXButton", "Send invoice"},
        {"three groups keep the static text", {label, group, group, group, button}, "AXStaticText", "Send"},
        {"an unlabelled field takes a labelled button above it",
            {node("AXTextField"), button}, "AXButton", "Send invoice"},
        {"a labelled control stays itself", {node("AXCheckBox", text("Remember me")), button}, "AXCheckBox",
            "Remember me"},
        {"nothing actionable above: no label", {node("AXImage"), group, window}, "AXImage", nullptr},
        {"a lone static text", {label}, "AXStaticText", "Send"},
    };
    for (const Case& c : cases) {
        const auto probe = ElementProbeBuilder::make(c.chain);
        ASSERT_TRUE(probe) << c.what;
        EXPECT_EQ(probe->role, text(c.role)) << c.what;
        EXPECT_EQ(probe->label, c.label ? std::optional(text(c.label)) : std::nullopt) << c.what;
        EXPECT_EQ(probe->ownerPID, c.chain.front().pid) << c.what;
    }
    EXPECT_EQ(ElementProbeBuilder::make({}), std::nullopt);
}

TEST(ElementProbeBuilder, TakesTheSubroleOfTheControlElseKeepsTheElementsAndTellsSecureFields)
{
    const AXNodeInfo secure = with(node("AXTextField"), &AXNodeInfo::subrole, text("AXSecureTextField"));
    auto probe = ElementProbeBuilder::make({secure, window});
    EXPECT_TRUE(probe->isSecure);
    EXPECT_EQ(probe->subrole, text("AXSecureTextField"));
    EXPECT_FALSE(ElementProbeBuilder::make({node("AXTextField"), window})->isSecure);

    const AXNodeInfo toggle = with(node("AXCheckBox", text("Dark")), &AXNodeInfo::subrole, text("AXToggle"));
    probe = ElementProbeBuilder::make({with(node("AXImage"), &AXNodeInfo::subrole, text("AXIcon")), toggle});
    EXPECT_EQ(probe->role, text("AXCheckBox"));
    EXPECT_EQ(probe->subrole, text("AXToggle"));
    probe = ElementProbeBuilder::make({with(node("AXImage"), &AXNodeInfo::subrole, text("AXIcon")),
        node("AXButton", text("Open"))});
    EXPECT_EQ(probe->subrole, text("AXIcon")) << "the control has none of its own";
}

TEST(ElementProbeBuilder, ListsTakeTheirSelectedRowsTitleButRowsInsideDoNot)
{
    const AXNodeInfo outline = with(node("AXOutline"), &AXNodeInfo::selectedRowLabel, text("Drafts"));
    EXPECT_EQ(ElementProbeBuilder::make({outline, window})->label, text("Drafts"));
    EXPECT_EQ(ElementProbeBuilder::make({with(outline, &AXNodeInfo::title, text("Folders"))})->label, text("Drafts"))
        << "the selection names what a list acts on";
    const auto row = ElementProbeBuilder::make({node("AXRow"), outline, window});
    EXPECT_EQ(row->role, text("AXRow"));
    EXPECT_EQ(row->label, std::nullopt);
    EXPECT_EQ(ElementProbeBuilder::make({with(node("AXTable"), &AXNodeInfo::selectedRowLabel, text(" \n"))})->label,
        std::nullopt);
}

TEST(ElementProbeBuilder, FindsTheSheetOrDialogAroundTheElement)
{
    AXNodeInfo dialog = with(node("AXWindow", text("Delete?")), &AXNodeInfo::subrole, text("AXDialog"));
    dialog.defaultButton = text("  Delete\n");
    dialog.sheetText = text("This cannot be undone.");
    const AXNodeInfo button = node("AXButton", text("Cancel"));
    auto probe = ElementProbeBuilder::make({button, dialog});
    ASSERT_TRUE(probe->sheet);
    EXPECT_EQ(*probe->sheet, (SheetInfo{SheetInfo::Kind::dialog, text("Delete"), text("This cannot be undone.")}));

    EXPECT_EQ(ElementProbeBuilder::make({button, window})->sheet, std::nullopt) << "a standard window";
    const AXNodeInfo bare = node("AXSheet");
    EXPECT_EQ(ElementProbeBuilder::make({button, bare, dialog})->sheet,
        (SheetInfo{SheetInfo::Kind::sheet, std::nullopt, std::nullopt}))
        << "the nearest counts even without text";
    EXPECT_EQ(ElementProbeBuilder::make({with(window, &AXNodeInfo::subrole, text("AXSystemDialog"))})->sheet->kind,
        SheetInfo::Kind::systemDialog);
}

TEST(ElementProbeBuilder, TrimsAndCutsLabelsAndSkipsBlankOnes)
{
    AXNodeInfo field = node("AXTextField", text(" \t\n "));
    field.description = text("");
    field.placeholder = text("  Search mail ");
    EXPECT_EQ(ElementProbeBuilder::ownLabel(field), text("Search mail"));
    field.placeholder = std::nullopt;
    field.help = text("\n");
    EXPECT_EQ(ElementProbeBuilder::ownLabel(field), std::nullopt);

    const QString face = text("\U0001F600");
    const auto label = ElementProbeBuilder::ownLabel(node("AXButton", face.repeated(5000)));
    EXPECT_EQ(label, face.repeated(4000)) << "cut in scalars, never inside a pair";
}

TEST(ElementProbeBuilder, ReadsThePageHostFromTheFirstWebAreaWithOne)
{
    const AXNodeInfo blank = with(node("AXWebArea"), &AXNodeInfo::url, text("about:blank"));
    const AXNodeInfo page = with(node("AXWebArea"), &AXNodeInfo::url, text("https://www.Bank.example/login"));
    const AXNodeInfo other = with(node("AXWebArea"), &AXNodeInfo::url, text("https://other.example/"));
    EXPECT_EQ(ElementProbeBuilder::make({node("AXTextField"), blank, page, other, window})->urlHost,
        text("bank.example"));
    EXPECT_EQ(ElementProbeBuilder::make({node("AXTextField"), window})->urlHost, std::nullopt);
}

} // namespace
} // namespace nemi
