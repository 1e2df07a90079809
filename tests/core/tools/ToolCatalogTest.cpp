#include "core/protocol/ComputerAction.h"
#include "core/tools/ToolCatalog.h"

#include <QSet>

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A row is found by its name alone, so a second row of one name would never
// be read; and what a row words is shaped the way the chips and cards join it.
TEST(ToolCatalog, EachNameHasOneRowWordedTheWayItsReadersJoinIt)
{
    QSet<QStringView> names;
    for (const ToolRow& row : ToolCatalog::rows()) {
        SCOPED_TRACE(row.name.toString().toStdString());
        EXPECT_FALSE(names.contains(row.name)) << "named twice";
        names.insert(row.name);
        EXPECT_EQ(ToolCatalog::find(row.name), &row);
        if (!row.running.isEmpty()) {
            EXPECT_TRUE(row.running.endsWith(u'…'));
            EXPECT_FALSE(row.done.isEmpty() || row.done.endsWith(u'…'));
            EXPECT_FALSE(row.symbol.isEmpty());
        }
        if (!row.approval.isEmpty()) {
            EXPECT_TRUE(row.approval.front().isLower());
            EXPECT_FALSE(row.approval.endsWith(u'.'));
        }
        const StepDetail kind = row.detail.kind;
        if (kind != StepDetail::none && kind != StepDetail::noChip) {
            EXPECT_FALSE(row.detail.running.isEmpty() || row.detail.done.isEmpty());
            EXPECT_FALSE(row.running.isEmpty()) << "the words without the detail";
        }
    }
    // The computer tools are the protocol's own names.
    for (const QString& tool : {ComputerTool::computer(), ComputerTool::pasteText()}) {
        ASSERT_NE(ToolCatalog::find(tool), nullptr) << tool.toStdString();
        EXPECT_TRUE(ToolCatalog::find(tool)->tier.has_value());
    }
    EXPECT_EQ(ToolCatalog::find(u"Open_url"), nullptr) << "names are matched exactly";
}

// Only a tool the device itself keeps at t2 asks on every call: a tool it
// does not run is t2 as well, but its card is the service's business.
TEST(ToolCatalog, OnlyTheDevicesOwnHighToolsAskOnEveryCall)
{
    const std::pair<QStringView, bool> cases[] = {
        {u"close_app", true},
        {u"empty_trash", true},
        {u"move_file", false},
        {u"send_email", false},
        {u"youtube_play", false},
        {u"format_disk", false},
    };
    for (const auto& [tool, asks] : cases) {
        EXPECT_EQ(ToolCatalog::asksEveryCall(tool), asks) << tool.toString().toStdString();
    }
    EXPECT_EQ(ToolCatalog::tier(u"youtube_play"), RiskTier::t2);
    EXPECT_EQ(ToolCatalog::tier(u"format_disk"), RiskTier::t2);
}

} // namespace
} // namespace nemi
