#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11DesktopWindow.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "platform/linux/X11OpenApps.h"
#include "platform/linux/X11SecureInput.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11WindowList.h"

#include "support/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace nemi {
namespace {

// No server listens there.
const QByteArray nowhere = QByteArrayLiteral(":4711");

// Each piece that cannot reach its display says once what stops working and
// which display it could not reach; the desktop inspection does not repeat
// what its window list said.
TEST(X11OpenFailure, EachPieceSaysWhatStopsWorkingAndWhichDisplayOnce)
{
    const struct {
        const char* piece;
        std::function<bool()> opens;
        QString line;
    } cases[] = {
        {"window list", [] { return X11WindowList::open(nowhere) != nullptr; },
            QStringLiteral("Nemi can't see the desktop's windows:")},
        {"inspection", [] { return X11DesktopInspection::open(nowhere, nullptr) != nullptr; },
            QStringLiteral("Nemi can't see the desktop's windows:")},
        {"desktop window", [] { return X11DesktopWindow::open(nowhere) != nullptr; },
            QStringLiteral("Nemi can't find the desktop's own window:")},
        {"open apps", [] { return X11OpenApps::open(nowhere, nullptr) != nullptr; },
            QStringLiteral("Nemi can't see which apps are open:")},
        {"hot keys", [] { return X11GlobalHotKeys::open(nowhere) != nullptr; },
            QStringLiteral("Nemi's hot keys are off:")},
        {"synthetic events", [] { return X11SyntheticEvents::open(nowhere) != nullptr; },
            QStringLiteral("Nemi can't click or type for you:")},
        {"secure input", [] { return X11SecureInput::open(nowhere) != nullptr; },
            QStringLiteral("Nemi can't tell when a password field has the keyboard:")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        const test::LogCapture log;
        EXPECT_FALSE(c.opens());
        EXPECT_EQ(
            log.lines(), std::vector<QString>{c.line + QStringLiteral(" the display \":4711\" can't be reached")});
    }
}

} // namespace
} // namespace nemi
