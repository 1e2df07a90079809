#include "platform/linux/AlertAnnouncer.h"

#include "support/overlay/X11Session.h"
#include "support/platform/AccessibilityBus.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

// What a screen reader would be told, as Qt hands it to the desktop.
struct Told {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};
std::vector<Told> told;

void recordAnnouncements(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Alert && event->type() != QAccessible::ObjectShow) {
        return;
    }
    if (QAccessibleInterface* alert = event->accessibleInterface()) {
        told.push_back({event->type(), alert->role(), alert->text(QAccessible::Name)});
    }
}

// The announcer on the private X screen, its updates caught before they go
// out. Qt speaks to the accessibility bus only while one runs, so the
// application starts on a session bus of the test's own on which it runs.
class AlertAnnouncerTest : public test::OnAccessibilityBus<test::X11Test> {
protected:
    void SetUp() override
    {
        OnAccessibilityBus::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        told.clear();
        before = QAccessible::installUpdateHandler(&recordAnnouncements);
    }
    void TearDown() override { QAccessible::installUpdateHandler(before); }

    QAccessible::UpdateHandler before = nullptr;
};

TEST_F(AlertAnnouncerTest, EachTextShowsAsANewAlertNamedByIt)
{
    AlertAnnouncer announcer;
    for (const QString& text : {QStringLiteral("Nemi is about to click Send."), QStringLiteral("Okay if I do this?")}) {
        SCOPED_TRACE(text.toStdString());
        told.clear();
        announcer.announce(text);
        ASSERT_NE(announcer.alert(), nullptr);
        EXPECT_TRUE(announcer.alert()->isVisible());
        const std::vector<QAccessible::Event> types{QAccessible::ObjectShow, QAccessible::Alert};
        ASSERT_EQ(told.size(), types.size());
        for (std::size_t i = 0; i < types.size(); ++i) {
            EXPECT_EQ(told[i].type, types[i]);
            EXPECT_EQ(told[i].role, QAccessible::AlertMessage);
            EXPECT_EQ(told[i].name, text);
        }
    }
    // Out of sight, and no stop for clicks or keys.
    QWidget& alert = *announcer.alert();
    ASSERT_NE(alert.windowHandle(), nullptr);
    EXPECT_FALSE(alert.frameGeometry().intersects(QGuiApplication::primaryScreen()->virtualGeometry()));
    EXPECT_TRUE(alert.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(alert.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

} // namespace
} // namespace nemi
