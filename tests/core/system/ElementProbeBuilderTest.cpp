#include "core/system/ElementProbeBuilder.h"

#include "support/TestText.h"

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

using nemi::test::q;

const AXNodeInfo invoicesWindow = node("AXWindow", q("Invoices"));

TEST(ElementProbeBuilder, JudgesPartsOfAControlAsTheControl)
{
    AXNodeInfo label = with(node("AXStaticText"), &AXNodeInfo::staticValue, q("Send"));
    label.pid = 42;
    const AXNodeInfo button = node("AXButton", q("Send invoice"));
    const AXNodeInfo group = node("AXGroup", q("Toolbar"));
    struct Case {
        const char* what;
        std::vector<AXNodeInfo> chain;
        const char* role;
        const char* label; // nullptr: none
    };
    const Case cases[] = {
        {"text in a button takes the button's label", {label, button, invoicesWindow}, "AXButton", "Send invoice"},
        {"text in an unlabelled button keeps its own", {label, node("AXButton"), invoicesWindow}, "AXButton", "Send"},
        {"a button three levels up", {label, group, group, button}, "AXButton", "Send invoice"},
        {"three groups keep the static text", {label, group, group, group, button}, "AXStaticText", "Send"},
        {"an unlabelled field takes a labelled button above it", {node("AXTextField"), button}, "AXButton",
            "Send invoice"},
        {"a labelled control stays itself", {node("AXCheckBox", q("Remember me")), button}, "AXCheckBox",
            "Remember me"},
        {"nothing actionable above: no label", {node("AXImage"), group, invoicesWindow}, "AXImage", nullptr},
        {"a lone static text", {label}, "AXStaticText", "Send"},
    };
    for (const Case& c : cases) {
        const auto probe = ElementProbeBuilder::make(c.chain);
        ASSERT_TRUE(probe) << c.what;
        EXPECT_EQ(probe->role, q(c.role)) << c.what;
        EXPECT_EQ(probe->label, c.label ? std::optional(q(c.label)) : std::nullopt) << c.what;
        EXPECT_EQ(probe->ownerPID, c.chain.front().pid) << c.what;
    }
    EXPECT_EQ(ElementProbeBuilder::make({}), std::nullopt);
}

TEST(ElementProbeBuilder, TakesTheSubroleOfTheControlElseKeepsTheElementsAndTellsSecureFields)
{
    const AXNodeInfo secure = with(node("AXTextField"), &AXNodeInfo::subrole, q("AXSecureTextField"));
    auto probe = ElementProbeBuilder::make({secure, invoicesWindow});
    EXPECT_TRUE(probe->isSecure);
    EXPECT_EQ(probe->subrole, q("AXSecureTextField"));
    EXPECT_FALSE(ElementProbeBuilder::make({node("AXTextField"), invoicesWindow})->isSecure);

    const AXNodeInfo toggle = with(node("AXCheckBox", q("Dark")), &AXNodeInfo::subrole, q("AXToggle"));
    probe = ElementProbeBuilder::make({with(node("AXImage"), &AXNodeInfo::subrole, q("AXIcon")), toggle});
    EXPECT_EQ(probe->role, q("AXCheckBox"));
    EXPECT_EQ(probe->subrole, q("AXToggle"));
    probe = ElementProbeBuilder::make(
        {with(node("AXImage"), &AXNodeInfo::subrole, q("AXIcon")), node("AXButton", q("Open"))});
    EXPECT_EQ(probe->subrole, q("AXIcon")) << "the control has none of its own";
}

TEST(ElementProbeBuilder, ListsTakeTheirSelectedRowsTitleButRowsInsideDoNot)
{
    const AXNodeInfo outline = with(node("AXOutline"), &AXNodeInfo::selectedRowLabel, q("Drafts"));
    EXPECT_EQ(ElementProbeBuilder::make({outline, invoicesWindow})->label, q("Drafts"));
    EXPECT_EQ(ElementProbeBuilder::make({with(outline, &AXNodeInfo::title, q("Folders"))})->label, q("Drafts"))
        << "the selection names what a list acts on";
    const auto row = ElementProbeBuilder::make({node("AXRow"), outline, invoicesWindow});
    EXPECT_EQ(row->role, q("AXRow"));
    EXPECT_EQ(row->label, std::nullopt);
    EXPECT_EQ(ElementProbeBuilder::make({with(node("AXTable"), &AXNodeInfo::selectedRowLabel, q(" \n"))})->label,
        std::nullopt);
}

TEST(ElementProbeBuilder, FindsTheSheetOrDialogAroundTheElement)
{
    AXNodeInfo dialog = with(node("AXWindow", q("Delete?")), &AXNodeInfo::subrole, q("AXDialog"));
    dialog.defaultButton = q("  Delete\n");
    dialog.sheetText = q("This cannot be undone.");
    const AXNodeInfo button = node("AXButton", q("Cancel"));
    auto probe = ElementProbeBuilder::make({button, dialog});
    ASSERT_TRUE(probe->sheet);
    EXPECT_EQ(*probe->sheet, (SheetInfo{SheetInfo::Kind::dialog, q("Delete"), q("This cannot be undone.")}));

    EXPECT_EQ(ElementProbeBuilder::make({button, invoicesWindow})->sheet, std::nullopt) << "a standard window";
    const AXNodeInfo bare = node("AXSheet");
    EXPECT_EQ(ElementProbeBuilder::make({button, bare, dialog})->sheet,
        (SheetInfo{SheetInfo::Kind::sheet, std::nullopt, std::nullopt}))
        << "the nearest counts even without text";
    EXPECT_EQ(ElementProbeBuilder::make({with(invoicesWindow, &AXNodeInfo::subrole, q("AXSystemDialog"))})->sheet->kind,
        SheetInfo::Kind::systemDialog);
}

TEST(ElementProbeBuilder, TrimsAndCutsLabelsAndSkipsBlankOnes)
{
    AXNodeInfo field = node("AXTextField", q(" \t\n "));
    field.description = q("");
    field.placeholder = q("  Search mail ");
    EXPECT_EQ(ElementProbeBuilder::ownLabel(field), q("Search mail"));
    field.placeholder = std::nullopt;
    field.help = q("\n");
    EXPECT_EQ(ElementProbeBuilder::ownLabel(field), std::nullopt);

    const QString face = q("\U0001F600");
    const auto label = ElementProbeBuilder::ownLabel(node("AXButton", face.repeated(5000)));
    EXPECT_EQ(label, face.repeated(4000)) << "cut in scalars, never inside a pair";
}

TEST(ElementProbeBuilder, ReadsThePageHostFromTheFirstWebAreaWithOne)
{
    const AXNodeInfo blank = with(node("AXWebArea"), &AXNodeInfo::url, q("about:blank"));
    const AXNodeInfo page = with(node("AXWebArea"), &AXNodeInfo::url, q("https://www.Bank.example/login"));
    const AXNodeInfo other = with(node("AXWebArea"), &AXNodeInfo::url, q("https://other.example/"));
    EXPECT_EQ(ElementProbeBuilder::make({node("AXTextField"), blank, page, other, invoicesWindow})->urlHost,
        q("bank.example"));
    EXPECT_EQ(ElementProbeBuilder::make({node("AXTextField"), invoicesWindow})->urlHost, std::nullopt);
}

} // namespace
} // namespace nemi
