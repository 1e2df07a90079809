// nemi-approval-card on a private X screen, as a person starts it: the keys
// and clicks that another program sends its card (XSendEvent) approve
// nothing, whichever card it is.

#include "support/overlay/OtherProgramInput.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

class ApprovalCardToolTest : public test::X11Test {};

TEST_F(ApprovalCardToolTest, KeysAndClicksAProgramSendsTheCardApproveNothing)
{
    test::OtherProgramInput sender(session().displayName().toUtf8());
    ASSERT_TRUE(sender.isOpen());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const QString& risk : {QStringLiteral("low"), QStringLiteral("high")}) {
        SCOPED_TRACE(risk.toStdString());
        QProcess tool;
        tool.start(QStringLiteral(NEMI_APPROVAL_CARD),
            {QStringLiteral("list_dir path=~/Documents"), QStringLiteral("--risk"), risk});
        ASSERT_TRUE(tool.waitForStarted());
        // In its place: its centre a tenth of the screen above the middle.
        std::optional<unsigned long> panel;
        QRect placed;
        ASSERT_TRUE(processEventsUntil([&] {
            panel = X11Probe::shownWindowOf(display(), tool.processId());
            placed = panel ? X11Probe::geometry(display(), *panel) : QRect();
            return panel && std::abs(placed.center().y() - (screen.center().y() - screen.height() / 10)) <= 1;
        }));

        // The screen has no window manager: the test gives the card the keyboard.
        X11Probe::focus(display(), *panel);
        const unsigned control = sender.keycode(0xFFE3);
        const unsigned enter = sender.keycode(0xFF0D);
        sender.sendKey(*panel, control, true, sender.serverTime());
        sender.sendKey(*panel, enter, true, sender.serverTime(), true);
        sender.sendKey(*panel, enter, false, sender.serverTime(), true);
        sender.sendKey(*panel, control, false, sender.serverTime(), true);
        // Approve is the right one of the two buttons at the foot of the card:
        // clicks down the card three quarters across it reach it, and nothing
        // else that answers.
        const int x = placed.left() + placed.width() * 3 / 4;
        for (int y = placed.top() + 4; y < placed.bottom() - 4; y += 4) {
            sender.sendButton(*panel, QPoint(x, y), 1, true, sender.serverTime());
            sender.sendButton(*panel, QPoint(x, y), 1, false, sender.serverTime());
        }
        // Turned down, the card says it needs a real click, and grows for it.
        ASSERT_TRUE(processEventsUntil([&] {
            return tool.bytesAvailable() > 0 || X11Probe::geometry(display(), *panel).height() > placed.height();
        }));
        EXPECT_EQ(tool.readAllStandardOutput(), QByteArray());
        EXPECT_GT(X11Probe::geometry(display(), *panel).height(), placed.height());
        tool.kill();
        tool.waitForFinished();
    }
}

} // namespace
} // namespace nemi
