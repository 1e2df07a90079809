// Focus rings in the home window as a person meets them, on openbox: clicked
// through making a cat (after one Tab between the form's fields) and
// through the first-run card, the focus that moves by itself as panes and
// steps change draws no ring; Tab then shows one. A ring is read from the
// pixels: what turns the focus colour around the focused control when it
// has the focus. NEMI_SCREENSHOTS names a folder for pictures of the window
// clicked through and after Tab.

#include "app/LiveApp.h"
#include "core/design/NemiPalette.h"
#include "standin/CatWorkshop.h"
#include "ui/cats/create/ClipsView.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/FinishedView.h"
#include "ui/cats/create/PosesView.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiSidebarRow.h"
#include "ui/home/HomeSidebar.h"
#include "ui/home/HomeWindowController.h"
#include "ui/onboarding/OnboardingFlow.h"
#include "ui/onboarding/StepArea.h"

#include "support/design/PixelProbe.h"
#include "support/program/ProgramTest.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class HomeFocusProgramTest : public test::OpenboxProgramTest {
protected:
    // Pixels around the focused control that its focus turns the ring's
    // colour, with what has the focus; nothing when the window has no focus.
    struct Ring {
        int pixels = 0;
        QString holder;
    };
    static Ring ringIn(QWidget& window)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !focus->isVisible() || focus->window() != &window) {
            return {};
        }
        // Nothing in the window fades or slides while it is read.
        processEventsUntil([] { return false; }, 400);
        const QRect around = QRect(focus->mapTo(&window, QPoint()), focus->size()).adjusted(-6, -6, 6, 6);
        const QImage focused = window.grab(around).toImage();
        focus->clearFocus();
        const QImage plain = window.grab(around).toImage();
        focus->setFocus(Qt::OtherFocusReason);
        const QColor ring = toQColor(NemiPalette::focusRing, ColorScheme::light);
        Ring found{
            0, QString::fromLatin1(focus->metaObject()->className()) + u' ' + focus->property("text").toString()};
        // Two paints of the same look may differ by a step of a channel where
        // layers blend; a ring changes its pixels plainly.
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                const QColor pixel = focused.pixelColor(x, y);
                found.pixels += !test::closeTo(pixel, plain.pixelColor(x, y), 8) && test::closeTo(pixel, ring, 30) ? 1 : 0;
            }
        }
        return found;
    }

    static void expectNoRing(QWidget& window, const char* after)
    {
        const Ring ring = ringIn(window);
        EXPECT_EQ(ring.pixels, 0) << "a ring on " << ring.holder.toStdString() << " after " << after;
    }

    // Tab from where the focus is shows a ring on where it goes.
    static void expectTabRings(QWidget& window)
    {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : &window, Qt::Key_Tab);
        const Ring ring = ringIn(window);
        EXPECT_GT(ring.pixels, 40) << "no ring on " << ring.holder.toStdString() << " after Tab";
    }

    static void click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center()); }
    static void click(NemiPillButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.hitRect().center());
    }

    template <typename View>
    static View* shownStep(HomeWindow& window)
    {
        CreateTab* tab = window.findChild<CreateTab*>();
        return tab ? qobject_cast<View*>(tab->contentView()) : nullptr;
    }
};

TEST_F(HomeFocusProgramTest, ClickingThroughMakingACatLeavesNoRingAndTabShowsOne)
{
    standin::CatWorkshop workshop(*service, QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat"));
    workshop.onPush = [this](const QJsonObject& message) { agent->push(message); };
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, R"({"conversations":[]})"});
    const std::unique_ptr<LiveApp> launched = launchConnected(
        QStringLiteral("tok-focus"), Start::returning, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    HomeWindow* window = shownHomeWindow(app, HomeTab::chats);
    ASSERT_NE(window, nullptr);
    // A person types once the window has the keyboard, which openbox gives
    // it a moment after it shows (longer on a loaded machine): Tab moves the
    // focus either way, but only the active window's focus is the program's.
    ASSERT_TRUE(processEventsUntil([&] { return window->isActiveWindow(); })) << "openbox never activated the window";

    click(window->findChild<HomeSidebar*>()->tabRow(HomeTab::create));
    ASSERT_TRUE(processEventsUntil([&] { return shownStep<DescribeView>(*window); }));
    expectNoRing(*window, "choosing Create");
    // The name typed, then Tab on to the description, as people fill forms.
    DescribeView& describe = *shownStep<DescribeView>(*window);
    click(*describe.nameField().editor());
    QTest::keyClicks(describe.nameField().editor(), QStringLiteral("Mochi"));
    QTest::keyClick(describe.nameField().editor(), Qt::Key_Tab);
    ASSERT_TRUE(describe.descriptionField().editor()->hasFocus());
    QTest::keyClicks(describe.descriptionField().editor(), QStringLiteral("Grey with white socks"));

    click(describe.startButton());
    ASSERT_TRUE(processEventsUntil([&] { return shownStep<PosesView>(*window); }, 20000));
    expectNoRing(*window, "Show me the poses");
    const QString id = app.model().studio().job()->id;
    while (workshop.job(id)->stage == u"stills") {
        workshop.advance(id, standin::CatWorkshop::Announce::push);
    }
    ASSERT_TRUE(processEventsUntil(
        [&] {
            PosesView* poses = shownStep<PosesView>(*window);
            return poses && poses->job().stage == u"review";
        },
        10000));
    expectNoRing(*window, "the poses came");

    click(shownStep<PosesView>(*window)->bringToLifeButton());
    ASSERT_TRUE(processEventsUntil([&] { return shownStep<ClipsView>(*window); }, 10000));
    expectNoRing(*window, "Bring it to life");
    while (workshop.advance(id, standin::CatWorkshop::Announce::push)) { }
    ASSERT_TRUE(processEventsUntil([&] { return shownStep<FinishedView>(*window); }, clipsCheckedMs));
    expectNoRing(*window, "the cat was made");

    // The new cat goes on the desktop once its clips read, and the way on
    // is then "See my cats".
    NemiPillButton& seeMyCats = shownStep<FinishedView>(*window)->primaryButton();
    ASSERT_TRUE(processEventsUntil([&] { return seeMyCats.text() == u"See my cats"; }, clipsCheckedMs))
        << seeMyCats.text().toStdString();
    click(seeMyCats);
    ASSERT_TRUE(processEventsUntil([&] { return app.model().tab() == HomeTab::cats; }));
    expectNoRing(*window, "See my cats");
    keepInBothSchemes(app, QStringLiteral("focus-clicked-to-cats"));

    expectTabRings(*window);
    keepInBothSchemes(app, QStringLiteral("focus-tabbed"));
}

TEST_F(HomeFocusProgramTest, ClickingThroughTheFirstRunCardLeavesNoRingAndTabShowsOne)
{
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, R"({"conversations":[]})"});
    const std::unique_ptr<LiveApp> launched = launchConnected(
        QStringLiteral("tok-focus"), Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    ASSERT_TRUE(launched);
    HomeWindow* window = exposedHomeWindow(*launched);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return window->isActiveWindow(); })) << "openbox never activated the window";
    ASSERT_TRUE(processEventsUntil([&] {
        const auto* card = window->findChild<OnboardingFlow*>();
        return card && card->isVisible();
    }));
    int steps = 0;
    for (; steps < 8; ++steps) {
        auto* card = window->findChild<OnboardingFlow*>();
        if (!card) {
            break;
        }
        const QString step = QStringLiteral("step %1 showed").arg(steps + 1);
        expectNoRing(*window, qPrintable(step));
        const QWidget* shown = card->stepArea().step();
        click(card->primaryButton());
        ASSERT_TRUE(processEventsUntil([&] {
            const auto* still = window->findChild<OnboardingFlow*>();
            return !still || still->stepArea().step() != shown;
        }));
    }
    ASSERT_TRUE(processEventsUntil([&] { return !window->findChild<OnboardingFlow*>(); }))
        << "the card still shows after " << steps << " clicks";
    expectNoRing(*window, "the card's last button");

    expectTabRings(*window);
}

} // namespace
} // namespace nemi
