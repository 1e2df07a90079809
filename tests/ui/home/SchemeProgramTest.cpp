// Every menu and dialog the program opens, in the light and the dark scheme,
// on openbox: the home window's menu bar and each of its menus, a chat row's
// context menu, the chat bar's "…" menu, the About box, the sign-out and
// delete-cat confirmations, the photo picker and a tooltip. Each draws on the
// design's raised paper of the scheme chosen, not the toolkit's light grey.
// NEMI_TEST_SHOTS names a folder for a picture of each, with the window
// manager's frame.

#include "app/LiveApp.h"
#include "ui/cats/CatsTab.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/PhotoWell.h"
#include "ui/chat/ChatBarController.h"
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiConfirmation.h"
#include "ui/design/NemiPillButton.h"
#include "ui/home/ChatListModel.h"
#include "ui/home/HomeSidebar.h"
#include "ui/home/HomeView.h"
#include "ui/home/HomeWindowController.h"
#include "ui/home/SettingsTab.h"

#include "support/design/PixelProbe.h"
#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/overlay/ScreenGrab.h"
#include "support/program/ProgramTest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace nemi {
namespace {

// The colour most of a picture shows: what it is drawn on.
QColor groundOf(const QImage& picture)
{
    std::map<QRgb, int> counts;
    const QImage plain = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); y += 2) {
        for (int x = 0; x < plain.width(); x += 2) {
            ++counts[plain.pixel(x, y)];
        }
    }
    const auto most = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
}

// A top-level window of the kind now showing, if any.
template <typename Window>
Window* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QWidget* shownTooltip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// One thing the program opens: how a person opens it, what it is once
// open, and how it is closed again. Opening may not return until it closes
// (a context menu runs its own loop). A passing one (a tooltip, which any
// stir of the pointer or the focus takes away) is looked at as it opens.
struct Opening {
    QString name;
    std::function<void()> open;
    std::function<QWidget*()> find;
    std::function<void(QWidget&)> close;
    bool passing = false;
};

class SchemeProgramTest : public test::OpenboxProgramTest {
protected:
    // Opens it, looks at what it draws on, and closes it.
    void look(const Opening& opening, ColorScheme scheme)
    {
        SCOPED_TRACE(opening.name.toStdString() + (scheme == ColorScheme::dark ? " in the dark" : " in the light"));
        const QString name
            = QStringLiteral("scheme-%1-%2").arg(opening.name, scheme == ColorScheme::dark ? u"dark" : u"light");
        const auto check = [&](QWidget& shown) {
            const QImage drawn = shown.grab().toImage();
            const QColor paper = toQColor(NemiPalette::bgElevated, scheme);
            EXPECT_TRUE(test::closeTo(groundOf(drawn), paper, 6))
                << "drawn on " << groundOf(drawn) << ", not the scheme's paper " << paper;
            keep(shown, drawn, name);
            opening.close(shown);
        };
        if (opening.passing) {
            opening.open();
            QWidget* shown = opening.find();
            ASSERT_NE(shown, nullptr) << "it never showed";
            check(*shown);
            return;
        }
        bool looked = false;
        // Runs inside the loop of a menu that does not return until closed.
        QTimer::singleShot(0, [&] {
            QWidget* shown = nullptr;
            if (processEventsUntil([&] {
                    shown = opening.find();
                    return shown && shown->windowHandle() && shown->windowHandle()->isExposed();
                })) {
                check(*shown);
            } else {
                ADD_FAILURE() << "it never showed";
            }
            looked = true;
        });
        opening.open();
        EXPECT_TRUE(processEventsUntil([&] { return looked; }));
        processEventsUntil([&] { return !opening.find(); });
    }

    // The window with the manager's frame around it, as a person sees it
    // once the manager has drawn it; a passing one as it drew itself.
    void keep(QWidget& window, const QImage& drawn, const QString& name)
    {
        if (qEnvironmentVariableIsEmpty("NEMI_TEST_SHOTS")) {
            return;
        }
        if (window.inherits("QTipLabel")) {
            test::BuiltInCatSurroundings::keep(drawn, name + QStringLiteral(".png"));
            return;
        }
        // As the manager drew it: done once the screen there stands still.
        const QRect frame = window.frameGeometry().adjusted(-8, -8, 8, 8);
        test::processEventsUntilStill([&] { return test::grabScreen(display(), frame); });
        test::BuiltInCatSurroundings::keep(test::grabScreen(display(), frame), name + QStringLiteral(".png"));
    }

};

TEST_F(SchemeProgramTest, EveryMenuAndDialogTheProgramOpensDrawsInTheChosenScheme)
{
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, R"({"conversations":[{"id":"c1","title":"Packing for Oslo","updatedAt":"2026-03-02T09:40:00Z",)"
              R"("preview":"Bring a warm layer"}]})"});
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/c1"),
        {200, R"({"id":"c1","title":"Packing for Oslo","createdAt":"2026-03-02T09:00:00Z",)"
              R"("updatedAt":"2026-03-02T09:40:00Z","messages":[]})"});
    // The photo picker opens here, not where the program was started.
    const QString pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const std::unique_ptr<LiveApp> launched = launchConnected(
        QStringLiteral("tok-scheme"), Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    HomeWindow* window = shownHomeWindow(app, HomeTab::chats);
    ASSERT_NE(window, nullptr);
    HomeSidebar& sidebar = *window->findChild<HomeSidebar*>();
    ASSERT_TRUE(processEventsUntil([&] { return sidebar.chats().rowCount() > 0; }));
    const auto pane = [&]<typename View>(View*) {
        QWidget* shown = window->findChild<HomeView*>()->pane();
        if (auto* view = qobject_cast<View*>(shown)) {
            return view;
        }
        return shown ? shown->findChild<View*>() : nullptr;
    };
    const auto popup = [] { return QApplication::activePopupWidget(); };
    const auto closeWindow = [](QWidget& shown) { shown.close(); };

    std::vector<Opening> openings;
    for (QAction* top : window->menuBar()->actions()) {
        QMenu* menu = top->menu();
        openings.push_back({
            .name = QStringLiteral("menu-") + top->text().remove(u'&').toLower(),
            .open = [window, menu] { menu->popup(window->mapToGlobal(QPoint(40, 40))); },
            .find = popup,
            .close = closeWindow,
        });
    }
    openings.push_back({
        .name = QStringLiteral("chat-row-menu"),
        .open =
            [&sidebar] {
                ChatListView& list = sidebar.list();
                const QPoint at = list.visualRect(list.model()->index(0, 0)).center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(list.viewport(), &event);
            },
        .find = popup,
        .close = closeWindow,
    });
    openings.push_back({
        .name = QStringLiteral("chat-bar-more"),
        .open =
            [&app] {
                app.chatBar().show(std::nullopt);
                ChatBarSurface* surface = nullptr;
                processEventsUntil([&] {
                    surface = app.chatBar().panel() ? app.chatBar().panel()->findChild<ChatBarSurface*>() : nullptr;
                    return surface && surface->isVisible();
                });
                if (surface) {
                    surface->moreMenu().popup(surface->mapToGlobal(QPoint(20, -200)));
                }
            },
        .find = popup,
        .close =
            [&app](QWidget& shown) {
                shown.close();
                app.chatBar().hide();
            },
    });
    openings.push_back({
        .name = QStringLiteral("about"),
        .open =
            [window] {
                for (QAction* item : window->menuBar()->actions().front()->menu()->actions()) {
                    if (item->text().startsWith(u"About")) {
                        item->trigger();
                    }
                }
            },
        .find = [] { return shownWindow<QMessageBox>(); },
        .close =
            [](QWidget& shown) {
                // Room for the manager's title bar to name it whole.
                EXPECT_GE(shown.width(), 320);
                shown.close();
            },
    });
    openings.push_back({
        .name = QStringLiteral("sign-out"),
        .open =
            [&] {
                app.model().setTab(HomeTab::settings);
                processEventsUntil([&] { return pane(static_cast<SettingsTab*>(nullptr)); });
                pane(static_cast<SettingsTab*>(nullptr))->askToSignOut();
            },
        .find = [] { return shownWindow<NemiConfirmation>(); },
        .close = [](QWidget& shown) { static_cast<NemiConfirmation&>(shown).reject(); },
    });
    openings.push_back({
        .name = QStringLiteral("delete-cat"),
        .open =
            [&] {
                app.model().setTab(HomeTab::cats);
                processEventsUntil([&] { return pane(static_cast<CatsTab*>(nullptr)); });
                pane(static_cast<CatsTab*>(nullptr))->askToDelete(app.catStore().cats().front());
            },
        .find = [] { return shownWindow<NemiConfirmation>(); },
        .close = [](QWidget& shown) { static_cast<NemiConfirmation&>(shown).reject(); },
    });
    openings.push_back({
        .name = QStringLiteral("photo-picker"),
        .open =
            [&] {
                app.model().setTab(HomeTab::create);
                processEventsUntil([&] {
                    auto* describe = pane(static_cast<DescribeView*>(nullptr));
                    return describe && describe->isVisible();
                });
                pane(static_cast<DescribeView*>(nullptr))->photoWell().button().click();
            },
        .find = [] { return shownWindow<QFileDialog>(); },
        .close =
            [&pictures](QWidget& shown) {
                auto& dialog = static_cast<QFileDialog&>(shown);
                EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(pictures).canonicalPath());
                dialog.reject();
            },
    });
    openings.push_back({
        .name = QStringLiteral("tooltip"),
        // What the toolkit does once the pointer has rested on the toolbar's
        // button.
        .open =
            [&app, window] {
                app.model().setTab(HomeTab::chats);
                QWidget* button = nullptr;
                processEventsUntil([&] {
                    button = window->findChild<HomeView*>()->toolbarButton();
                    return button && button->isVisible();
                });
                QHelpEvent rested(QEvent::ToolTip, button->rect().center(), button->mapToGlobal(button->rect().center()));
                QCoreApplication::sendEvent(button, &rested);
            },
        .find = shownTooltip,
        .close = [](QWidget&) { QToolTip::hideText(); },
        .passing = true,
    });

    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        app.model().setAppearance(scheme == ColorScheme::dark ? AppearanceChoice::dark : AppearanceChoice::light);
        app.model().setTab(HomeTab::chats);
        for (const Opening& opening : openings) {
            look(opening, scheme);
        }
    }
}

} // namespace
} // namespace nemi
