#include "core/RawValue.h"
#include "core/agent/ComputerPhrases.h"
#include "core/tools/ToolCatalog.h"
#include "ui/design/SymbolCatalog.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A symbol the design system does not draw leaves its chip without an icon.
TEST(SymbolCatalog, DrawsEverySymbolOfTheToolsAndComputerSteps)
{
    for (const ToolRow& row : ToolCatalog::rows()) {
        for (const QStringView symbol : {row.symbol, row.detail.symbol}) {
            EXPECT_TRUE(symbol.isEmpty() || SymbolCatalog::contains(symbol))
                << row.name.toString().toStdString() << ": " << symbol.toString().toStdString();
        }
    }
    for (const ComputerActionName action : allCases<ComputerActionName>) {
        const QString symbol = ComputerPhrases::words(action).symbol;
        EXPECT_TRUE(SymbolCatalog::contains(symbol)) << symbol.toStdString();
    }
}

} // namespace
} // namespace nemi
