#include "core/tools/ToolCatalog.h"
#include "tools/ToolRouter.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// Whatever the router can run, the policy tiers and the chips and cards word;
// and every tool the catalogue gives a device tier has its way in.
TEST(ToolRouter, RunsExactlyTheToolsWithAFullCatalogueRow)
{
    const QSet<QString> routed = ToolRouter::tools();
    for (const QString& tool : routed) {
        SCOPED_TRACE(tool.toStdString());
        const ToolRow* row = ToolCatalog::find(tool);
        ASSERT_NE(row, nullptr) << "no catalogue row";
        ASSERT_TRUE(row->tier.has_value());
        EXPECT_LT(*row->tier, RiskTier::t3);
        EXPECT_FALSE(row->running.isEmpty());
        EXPECT_FALSE(row->done.isEmpty());
        EXPECT_FALSE(row->symbol.isEmpty());
    }
    QSet<QString> tiered;
    for (const ToolRow& row : ToolCatalog::rows()) {
        if (row.tier && *row.tier < RiskTier::t3) {
            tiered.insert(row.name.toString());
        }
    }
    EXPECT_EQ(routed, tiered);
}

} // namespace
} // namespace nemi
