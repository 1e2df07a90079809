#include "system/SystemAXProbe.h"

#include "support/platform/FakeAccessibility.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::FakeAccessibility;

QString text(const char* t)
{
    return QString::fromUtf8(t);
}

struct SystemAXProbeTest : ::testing::Test {
    std::shared_ptr<FakeAccessibility> ax = std::make_shared<FakeAccessibility>();
    SystemAXProbe probe{ax, [this] { return ax->clock; }};

    // A line of nodes, each the parent of the one before; the first is returned.
    FakeAccessibility::Id line(std::size_t length, const char* role = "AXGroup")
    {
        FakeAccessibility::Id child = ax->add(role);
        const FakeAccessibility::Id first = child;
        for (std::size_t i = 1; i < length; ++i) {
            const FakeAccessibility::Id parent = ax->add("AXGroup");
            ax->adopt(parent, child);
            child = parent;
        }
        return first;
    }
    // The topmost ancestor of a node.
    FakeAccessibility::Id top(FakeAccessibility::Id id)
    {
        while (ax->nodes[id].relations.contains(AXRelation::parent)) {
            id = ax->nodes[id].relations[AXRelation::parent];
        }
        return id;
    }
};

TEST_F(SystemAXProbeTest, JudgesTheTextInADialogsButtonAsTheButtonWithTheDialogsDefault)
{
    const FakeAccessibility::Id dialog = ax->add("AXWindow", "Delete file?");
    ax->set(dialog, AXText::subrole, "AXDialog");
    const FakeAccessibility::Id message = ax->add("AXStaticText");
    ax->set(message, AXText::value, "It will be gone for good.");
    const FakeAccessibility::Id cancel = ax->add("AXButton", "Cancel");
    const FakeAccessibility::Id remove = ax->add("AXButton", "Delete");
    const FakeAccessibility::Id label = ax->add("AXStaticText");
    ax->set(label, AXText::value, "Cancel");
    ax->adopt(dialog, message);
    ax->adopt(dialog, cancel);
    ax->adopt(dialog, remove);
    ax->adopt(cancel, label);
    ax->nodes[dialog].relations[AXRelation::defaultButton] = remove;
    for (FakeAccessibility::Id id : {dialog, message, cancel, remove, label}) {
        ax->nodes[id].pid = 77;
    }
    ax->atPoint = label;

    const auto found = probe.element({10, 10});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->role, text("AXButton"));
    EXPECT_EQ(found->label, text("Cancel"));
    EXPECT_EQ(found->ownerPID, 77);
    EXPECT_EQ(found->sheet,
        (SheetInfo{SheetInfo::Kind::dialog, text("Delete"), text("It will be gone for good.\nCancel")}))
        << "the dialog's text, breadth first";
    EXPECT_FALSE(probe.hung());

    ax->atPoint = 0;
    EXPECT_EQ(probe.element({10, 10}), std::nullopt) << "nothing under the point";
}

TEST_F(SystemAXProbeTest, ChainsAtMostTenNodesWithinTheBudget)
{
    const FakeAccessibility::Id field = line(12, "AXTextField");
    std::vector<AXNodeInfo> chain = probe.chain(FakeAccessibility::handle(field));
    EXPECT_EQ(chain.size(), SystemAXProbe::maxDepth);
    EXPECT_EQ(chain.front().role, text("AXTextField"));

    // A web area as the tenth node is seen; as the eleventh it is not.
    for (const auto& [length, host] : {std::pair{10, "bank.example"}, std::pair{11, ""}}) {
        const FakeAccessibility::Id inPage = line(static_cast<std::size_t>(length) - 1, "AXTextField");
        const FakeAccessibility::Id page = ax->add("AXWebArea");
        ax->set(page, AXText::url, "https://bank.example/pay");
        ax->adopt(page, top(inPage));
        ax->focused = inPage;
        const auto focused = probe.focusedElement();
        EXPECT_EQ(focused->urlHost, *host ? std::optional(text(host)) : std::nullopt) << length;
    }

    ax->readTime = 0.1; // eight reads a node: the budget runs out during the second
    chain = probe.chain(FakeAccessibility::handle(field));
    EXPECT_EQ(chain.size(), 2u);
}

TEST_F(SystemAXProbeTest, EndsTheChainWhenAnAppStopsAnsweringAndStartsTheNextQuestionAfresh)
{
    const FakeAccessibility::Id secure = ax->add("AXTextField", "Password");
    ax->set(secure, AXText::subrole, "AXSecureTextField");
    const FakeAccessibility::Id form = ax->add("AXGroup", "Sign in");
    const FakeAccessibility::Id window = ax->add("AXWindow", "Bank");
    ax->adopt(form, secure);
    ax->adopt(window, form);
    ax->nodes[form].answersLeft = 2; // its role and subrole
    ax->focused = secure;

    const auto found = probe.focusedElement();
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isSecure);
    EXPECT_TRUE(probe.hung());
    const int reads = ax->reads;
    const auto chain = probe.chain(FakeAccessibility::handle(secure));
    EXPECT_EQ(chain.size(), 0u) << "a walk ends while hung";
    EXPECT_EQ(ax->reads, reads);

    ax->nodes[form].answersLeft.reset();
    EXPECT_TRUE(probe.focusedElement());
    EXPECT_FALSE(probe.hung()) << "each question starts afresh";
    EXPECT_EQ(probe.chain(FakeAccessibility::handle(secure)).size(), 3u);

    // The node being read when the app stopped keeps what it gave.
    ax->nodes[form].answersLeft = 2;
    const FakeAccessibility::Id first = ax->add("AXStaticText");
    ax->adopt(form, first);
    AXNodeInfo cut;
    cut.role = text("AXGroup");
    SystemAXProbe fresh(ax, [this] { return ax->clock; });
    const auto cutChain = fresh.chain(FakeAccessibility::handle(first));
    ASSERT_EQ(cutChain.size(), 2u);
    EXPECT_EQ(cutChain.back(), cut);

    EXPECT_FALSE(probe.apiDisabled());
    ax->disabled = true;
    EXPECT_EQ(probe.focusedElement(), std::nullopt);
    EXPECT_TRUE(probe.apiDisabled());
}

TEST_F(SystemAXProbeTest, FindsThePageHostWithinEightLevelsAndTheFirst120Elements)
{
    struct Case {
        const char* what;
        std::size_t depth; // of the web area below the window
        std::size_t before; // elements visited before it
        bool focusedWindow;
        bool found;
    };
    const Case cases[] = {
        {"in the focused window", 2, 0, true, true},
        {"in the main window", 2, 0, false, true},
        {"on the eighth level", 7, 0, true, true},
        {"on the ninth level", 8, 0, true, false},
        {"the 120th element", 1, 118, true, true},
        {"the 121st element", 1, 119, true, false},
    };
    std::int32_t pid = 100;
    for (const Case& c : cases) {
        const FakeAccessibility::Id app = ax->add("AXApplication");
        const FakeAccessibility::Id window = ax->add("AXWindow", "Browser");
        ax->applications[++pid] = app;
        ax->nodes[app].relations[c.focusedWindow ? AXRelation::focusedWindow : AXRelation::mainWindow] = window;
        for (std::size_t i = 0; i < c.before; ++i) {
            ax->adopt(window, ax->add("AXButton"));
        }
        const FakeAccessibility::Id page = ax->add("AXWebArea");
        ax->set(page, AXText::url, "https://www.mail.example/inbox");
        if (c.depth == 1) {
            ax->adopt(window, page);
        } else {
            const FakeAccessibility::Id above = line(c.depth - 1);
            ax->adopt(window, top(above));
            ax->adopt(above, page);
        }
        EXPECT_EQ(probe.urlHost(pid), c.found ? std::optional(text("mail.example")) : std::nullopt) << c.what;
    }
    EXPECT_EQ(probe.urlHost(1), std::nullopt) << "no such app";
}

TEST_F(SystemAXProbeTest, ReadsListSelectionsAndSheetTextWithinTheirLimits)
{
    const FakeAccessibility::Id outline = ax->add("AXOutline");
    const FakeAccessibility::Id row = ax->add("AXRow");
    const FakeAccessibility::Id cell = ax->add("AXCell");
    const FakeAccessibility::Id name = ax->add("AXStaticText");
    ax->set(name, AXText::value, "Quarterly report");
    ax->adopt(outline, row);
    ax->adopt(row, cell);
    ax->adopt(cell, name);
    ax->nodes[outline].lists[AXRelations::selectedRows] = {row};
    ax->atPoint = outline;
    EXPECT_EQ(probe.element({0, 0})->label, text("Quarterly report"));
    // 41 nodes are examined: forty empty cells ahead of the name push it out.
    for (int i = 0; i < 40; ++i) {
        ax->adopt(row, ax->add("AXCell"));
    }
    std::swap(ax->nodes[row].lists[AXRelations::children].front(), ax->nodes[row].lists[AXRelations::children].back());
    EXPECT_EQ(probe.element({0, 0})->label, std::nullopt);

    const FakeAccessibility::Id sheet = ax->add("AXSheet");
    ax->atPoint = sheet;
    std::vector<FakeAccessibility::Id> deep = {sheet};
    for (int level = 1; level <= 4; ++level) {
        const FakeAccessibility::Id child = ax->add("AXStaticText");
        ax->set(child, AXText::value, ("level " + std::to_string(level)).c_str());
        ax->adopt(deep.back(), child);
        deep.push_back(child);
    }
    EXPECT_EQ(probe.element({0, 0})->sheet->text, text("level 1\nlevel 2\nlevel 3")) << "four levels with the sheet";

    // Before each element: at most 60 elements, and 2,000 scalars gathered.
    const auto sheetOf = [&](int count, const QString& each) {
        const FakeAccessibility::Id wide = ax->add("AXSheet");
        for (int i = 0; i < count; ++i) {
            const FakeAccessibility::Id child = ax->add("AXStaticText");
            ax->nodes[child].texts[AXText::title] = each;
            ax->adopt(wide, child);
        }
        ax->atPoint = wide;
        return probe.element({0, 0})->sheet->text.value_or(QString()).split(u'\n');
    };
    EXPECT_EQ(sheetOf(70, QStringLiteral("OK")).size(), 59) << "the sheet is the first of 60";
    const QString long_(900, u'x');
    EXPECT_EQ(sheetOf(10, long_), QStringList({long_, long_, long_}))
        << "the limit is checked before a text, so the third passes it";
}

} // namespace
} // namespace nemi
