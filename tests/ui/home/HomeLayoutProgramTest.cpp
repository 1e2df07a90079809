// The home window as a person meets it, on openbox: every pane, every step
// of the Create tab and the sign-in sheet, each at the default size, at
// 1024 by 600 and maximised, signed in and signed out. At every stop no two
// texts overlap, every text shows its words (or cuts them with "…"), and
// every button is in view or in a scroll area that shows a bar and brings it
// in; the main actions of a stop show without scrolling at the default size.
// The sign-out and delete-cat questions show their titles whole and both
// pills at the default size.
// NEMI_TEST_SHOTS names a folder for pictures of every stop in both schemes.

#include "app/LiveApp.h"
#include "standin/CatWorkshop.h"
#include "ui/account/SignInSheet.h"
#include "ui/account/SignInSheetHost.h"
#include "ui/account/SignInView.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/cats/CatCard.h"
#include "ui/cats/CatGrid.h"
#include "ui/cats/CatsTab.h"
#include "ui/cats/PreviewHero.h"
#include "ui/cats/create/ClipsView.h"
#include "ui/cats/create/CreateTab.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/FinishedView.h"
#include "ui/cats/create/PosesView.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiConfirmation.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiSidebarRow.h"
#include "ui/design/NemiText.h"
#include "ui/design/NemiToast.h"
#include "ui/design/NemiToastHost.h"
#include "ui/design/OverlayScrollBar.h"
#include "ui/design/TransitionEffect.h"
#include "ui/home/ChatTranscriptView.h"
#include "ui/home/ChatsDetail.h"
#include "ui/home/ComposerArea.h"
#include "ui/home/HomeSidebar.h"
#include "ui/home/HomeView.h"
#include "ui/home/HomeWindowController.h"
#include "ui/home/SettingsTab.h"
#include "ui/home/SignInBanner.h"
#include "ui/onboarding/OnboardingFlow.h"
#include "ui/onboarding/StepArea.h"
#include "ui/onboarding/StepViews.h"

#include "support/design/LayoutAudit.h"
#include "support/livecat/BuiltInCatSurroundings.h"
#include "support/platform/FakeFilePicker.h"
#include "support/program/ProgramTest.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QJsonObject>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace nemi {
namespace {

struct WindowSize {
    const char* name;
    // None: maximised on the 1920 by 1080 screen.
    std::optional<QSize> size;
};

constexpr WindowSize windowSizes[] = {
    {"default", QSize(1080, 720)},
    {"small", QSize(1024, 600)},
    {"maximised", std::nullopt},
};

// A chat long enough to scroll.
QByteArray longChat()
{
    QByteArray messages = "[";
    for (int index = 0; index < 20; ++index) {
        const bool mine = index % 2 == 0;
        messages += (index ? "," : "") + QByteArray(R"({"id":"m)") + QByteArray::number(index) + R"(","role":")"
            + (mine ? "user" : "assistant") + R"(","text":")"
            + (mine ? QByteArray("What should I pack for Oslo, part ") + QByteArray::number(index) + "?"
                    : QByteArray("Bring a warm layer, good shoes and an umbrella: the weather turns quickly by the "
                                 "fjords, and the museums are a short walk apart."))
            + R"(","createdAt":"2026-03-02T09:)" + QByteArray::number(10 + index) + R"(:00Z"})";
    }
    return messages + "]";
}

class HomeLayoutProgramTest : public test::OpenboxProgramTest {
protected:
    // The window at a size, laid out and done fading.
    bool sized(HomeWindow& window, const WindowSize& size)
    {
        bool there = false;
        if (size.size) {
            if (window.isMaximized()) {
                window.showNormal();
                processEventsUntil([&] { return !window.isMaximized(); });
            }
            window.resize(*size.size);
            there = processEventsUntil([&] { return window.size() == *size.size && !window.isMaximized(); });
        } else {
            // The manager may still be placing the last size when asked.
            for (int tries = 0; tries < 3 && !there; ++tries) {
                window.showNormal();
                window.showMaximized();
                there = processEventsUntil([&] { return window.isMaximized() && window.width() > 1800; }, 4000);
            }
        }
        if (!there) {
            ADD_FAILURE() << "the window is " << window.width() << "x" << window.height()
                          << (window.isMaximized() ? ", maximised" : "") << ", not at the " << size.name << " size";
        }
        return there && settled(window);
    }

    // Nothing fading in or out, and every layout done: a view that arranges
    // itself anew for its width takes a few rounds. What still moved is named
    // when it never ends.
    static bool settled(QWidget& window)
    {
        std::vector<std::pair<const QWidget*, QRect>> before;
        int unchanged = 0;
        QString moving;
        const auto named = [](const QWidget* widget) {
            return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        };
        const bool still = processEventsUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The pane left behind goes once the new one has faded in.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (const auto* view = window.findChild<HomeView*>(); view && view->pane() && view->pane()->graphicsEffect()) {
                moving = QStringLiteral("the pane is still fading in");
                return false;
            }
            std::vector<std::pair<const QWidget*, QRect>> now;
            for (const QWidget* widget : window.findChildren<QWidget*>()) {
                const auto* fade = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
                if (fade && widget->isVisible() && fade->opacity() > 0.02 && fade->opacity() < 0.98) {
                    moving = named(widget) + QStringLiteral(" is fading");
                    return false;
                }
                // A part coming or going keeps its room until it is there or gone.
                if (const auto* transition = dynamic_cast<const TransitionEffect*>(widget->graphicsEffect());
                    transition && transition->isEnabled() && widget->isVisible()) {
                    moving = named(widget) + QStringLiteral(" is coming or going");
                    return false;
                }
                if (widget->isVisible()) {
                    now.emplace_back(widget, QRect(widget->mapTo(&window, QPoint()), widget->size()));
                }
            }
            if (now != before) {
                const auto differs = std::mismatch(now.begin(), now.end(), before.begin(), before.end());
                moving = differs.first != now.end()
                    ? named(differs.first->first) + QStringLiteral(" moved, showed or hid")
                    : named(differs.second->first) + QStringLiteral(" hid");
            }
            unchanged = std::exchange(before, now) == now ? unchanged + 1 : 0;
            return unchanged >= 5;
        });
        if (!still) {
            ADD_FAILURE() << "the window never settled: " << moving.toStdString();
        }
        return still;
    }

    static void keepShots(LiveApp& app, QWidget& window, const QString& name)
    {
        if (qEnvironmentVariableIsEmpty("NEMI_TEST_SHOTS")) {
            return;
        }
        for (const AppearanceChoice scheme : {AppearanceChoice::light, AppearanceChoice::dark}) {
            app.model().setAppearance(scheme);
            test::BuiltInCatSurroundings::keepStill(window,
                QStringLiteral("layout-%1-%2.png").arg(name, scheme == AppearanceChoice::dark ? u"dark" : u"light"));
        }
        app.model().setAppearance(AppearanceChoice::light);
    }

    // What is wrong with the window at every size, the controls of `inView`
    // needing no scrolling at the default size and maximised.
    void audit(LiveApp& app, HomeWindow& window, const QString& stop,
        const std::function<std::vector<QWidget*>()>& inView)
    {
        for (const WindowSize& size : windowSizes) {
            SCOPED_TRACE(stop.toStdString() + " at the " + size.name + " size");
            ASSERT_TRUE(sized(window, size));
            for (const QString& fault : test::LayoutAudit::faults(window)) {
                ADD_FAILURE() << fault.toStdString();
            }
            sameSidebar(window, size);
            if (size.size != QSize(1024, 600)) {
                for (QWidget* control : inView()) {
                    const QString hidden = test::LayoutAudit::outOfView(*control);
                    EXPECT_TRUE(hidden.isEmpty()) << hidden.toStdString();
                }
            }
            keepShots(app, window, stop + u'-' + QString::fromLatin1(size.name));
        }
    }

    // The sidebar's mark and tab rows stand where they stood at this size
    // on every other stop.
    void sameSidebar(HomeWindow& window, const WindowSize& size)
    {
        const HomeSidebar& sidebar = *window.findChild<HomeSidebar*>();
        const auto placed = [&window](const QWidget& widget) {
            const QPoint at = widget.mapTo(&window, QPoint());
            return QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(widget.width()).arg(widget.height());
        };
        QStringList standing{placed(sidebar.mark())};
        for (const HomeTab tab : {HomeTab::chats, HomeTab::cats, HomeTab::create, HomeTab::settings}) {
            standing.push_back(placed(sidebar.tabRow(tab)));
        }
        const auto [first, added] = sidebarAt_.emplace(size.name, standing);
        EXPECT_EQ(first->second.join(u' ').toStdString(), standing.join(u' ').toStdString())
            << "the sidebar's header or tab rows moved";
    }

    // The sheet as it stands: its own faults and its controls in reach.
    void auditSheet(LiveApp& app, SignInSheet& sheet, const QString& stop, const std::vector<QWidget*>& inReach)
    {
        SCOPED_TRACE(stop.toStdString());
        ASSERT_TRUE(settled(sheet));
        for (const QString& fault : test::LayoutAudit::faults(sheet)) {
            ADD_FAILURE() << fault.toStdString();
        }
        for (QWidget* control : inReach) {
            const QString reach = test::LayoutAudit::outOfReach(*control);
            EXPECT_TRUE(reach.isEmpty()) << reach.toStdString();
        }
        keepShots(app, sheet, stop);
    }

    // The question a button asks, opened over the window at the default
    // size: its own faults, its title and both pills in view. Answered
    // with Escape, which keeps.
    void auditQuestion(LiveApp& app, HomeWindow& window, NemiPillButton& asks, const QString& stop)
    {
        SCOPED_TRACE(stop.toStdString());
        ASSERT_TRUE(sized(window, windowSizes[0]));
        asks.click();
        NemiConfirmation* asked = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            asked = window.findChild<NemiConfirmation*>();
            return asked && asked->windowHandle() && asked->windowHandle()->isExposed();
        }));
        ASSERT_TRUE(settled(*asked));
        for (const QString& fault : test::LayoutAudit::faults(*asked)) {
            ADD_FAILURE() << fault.toStdString();
        }
        for (QWidget* shown : std::vector<QWidget*>{&asked->titleText(), &asked->actButton(), &asked->keepButton()}) {
            const QString hidden = test::LayoutAudit::outOfView(*shown);
            EXPECT_TRUE(hidden.isEmpty()) << hidden.toStdString();
        }
        keepShots(app, *asked, stop);
        // Over the window, as the window manager placed it.
        keepInBothSchemes(app, QStringLiteral("layout-") + stop + QStringLiteral("-over-window"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(asked->isVisible());
        // Gone once answered.
        const QPointer<NemiConfirmation> open = asked;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open.isNull());
    }

    // How far one notch of the wheel, turned away from the person, moves an
    // area from the middle of what it scrolls.
    static int notchMoves(QAbstractScrollArea& area)
    {
        QScrollBar* bar = area.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int before = bar->value();
        const QPoint at = area.viewport()->rect().center();
        QWheelEvent notch(QPointF(at), QPointF(area.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area.viewport(), &notch);
        return bar->value() - before;
    }

    // What a notch should move: the desktop's lines a notch, of body text.
    static int notchOfLines()
    {
        return QApplication::wheelScrollLines() * QFontMetrics(nemiFont(NemiTextStyle::body)).lineSpacing();
    }

    // The view of the pane on screen, not of one that is going.
    template <typename View>
    static View* inPane(HomeWindow& window)
    {
        QWidget* pane = window.findChild<HomeView*>()->pane();
        if (auto* view = qobject_cast<View*>(pane)) {
            return view;
        }
        return pane ? pane->findChild<View*>() : nullptr;
    }

    // The step of the Create tab on screen, if it is that one.
    template <typename View>
    static View* shownStep(HomeWindow& window)
    {
        CreateTab* tab = inPane<CreateTab>(window);
        return tab ? qobject_cast<View*>(tab->contentView()) : nullptr;
    }

    // Where the sidebar's header and rows stood at each size.
    std::map<std::string, QStringList> sidebarAt_;
};

TEST_F(HomeLayoutProgramTest, EveryPaneStepAndSheetShowsItsTextsAndKeepsItsButtonsInReachAtEverySize)
{
    standin::CatWorkshop workshop(*service, QStringLiteral(NEMI_BUILT_IN_PETS "/vantel-cat"));
    workshop.onPush = [this](const QJsonObject& message) { agent->push(message); };
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"),
        {200, R"({"conversations":[{"id":"c1","title":"Packing for Oslo","updatedAt":"2026-03-02T09:40:00Z",)"
              R"("preview":"Bring a warm layer"}]})"});
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations/c1"),
        {200, R"({"id":"c1","title":"Packing for Oslo","createdAt":"2026-03-02T09:00:00Z",)"
              R"("updatedAt":"2026-03-02T09:40:00Z","messages":)" + longChat() + "}"});
    service->script(QStringLiteral("POST"), QStringLiteral("/v1/auth/signout"), {200, "{}"});
    service->script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {401, R"({"error":"Wrong e-mail or password."})"});
    test::FakeFilePicker files;
    const std::unique_ptr<LiveApp> launched = launchConnected(QStringLiteral("tok-layout"), Start::returning,
        {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS), .files = &files});
    ASSERT_TRUE(launched);
    LiveApp& app = *launched;
    HomeWindow* window = shownHomeWindow(app, HomeTab::chats);
    ASSERT_NE(window, nullptr);
    const auto chats = [&] { return inPane<ChatsDetail>(*window); };

    // Chats: the latest chat, long enough to scroll, opens with the list;
    // then a new chat's welcome.
    ASSERT_TRUE(processEventsUntil([&] { return chats() && chats()->content() == ChatsPane::Content::transcript; }))
        << "the pane shows " << (chats() ? static_cast<int>(chats()->content()) : -1);
    audit(app, *window, QStringLiteral("chats-transcript"), [&] {
        return std::vector<QWidget*>{chats()->composerArea().field().editor()};
    });
    // A long chat shows that more is above, and a notch reads a few lines
    // on, not a few pixels.
    ASSERT_NE(OverlayScrollBar::of(chats()->transcript()), nullptr);
    EXPECT_TRUE(OverlayScrollBar::of(chats()->transcript())->isVisible());
    EXPECT_NEAR(notchMoves(chats()->transcript()), notchOfLines(), notchOfLines() / 4);
    window->findChild<HomeView*>()->toolbarButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return chats()->content() == ChatsPane::Content::welcome; }));
    audit(app, *window, QStringLiteral("chats-welcome"), [&] {
        return std::vector<QWidget*>{chats()->composerArea().field().editor()};
    });

    // Cats: the preview and the grid, below it at the smaller sizes.
    app.model().setTab(HomeTab::cats);
    CatsTab* cats = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        cats = inPane<CatsTab>(*window);
        return cats && cats->grid() && !cats->grid()->cards().empty();
    }, 20000));
    audit(app, *window, QStringLiteral("cats"), [] { return std::vector<QWidget*>{}; });

    app.model().setTab(HomeTab::settings);
    audit(app, *window, QStringLiteral("settings"), [] { return std::vector<QWidget*>{}; });
    auditQuestion(app, *window, *inPane<SettingsTab>(*window)->signOutButton(), QStringLiteral("question-sign-out"));
    EXPECT_TRUE(app.model().signedIn()) << "Escape stays signed in";

    // Create: each step of a cat made by the stand-in.
    app.model().setTab(HomeTab::create);
    ASSERT_TRUE(processEventsUntil([&] { return shownStep<DescribeView>(*window); }));
    auto* describe = shownStep<DescribeView>(*window);
    describe->nameField().setText(QStringLiteral("Mochi"));
    describe->descriptionField().setText(QStringLiteral("Grey with white socks and a tail that curls at the tip"));
    audit(app, *window, QStringLiteral("create-describe"), [&] {
        return std::vector<QWidget*>{&shownStep<DescribeView>(*window)->startButton()};
    });
    ASSERT_TRUE(sized(*window, windowSizes[0]));
    NemiPillButton& start = shownStep<DescribeView>(*window)->startButton();
    start.click();
    ASSERT_TRUE(processEventsUntil([&] { return shownStep<PosesView>(*window); }, 20000));
    const QString id = app.model().studio().job()->id;
    while (workshop.job(id)->stage == u"stills") {
        workshop.advance(id, standin::CatWorkshop::Announce::push);
    }
    ASSERT_TRUE(processEventsUntil([&] {
        PosesView* poses = shownStep<PosesView>(*window);
        return poses && poses->job().stage == u"review";
    }, 10000));
    audit(app, *window, QStringLiteral("create-poses"), [&] {
        PosesView* poses = shownStep<PosesView>(*window);
        return std::vector<QWidget*>{&poses->bringToLifeButton(), &poses->startOverButton()};
    });
    auditQuestion(
        app, *window, shownStep<PosesView>(*window)->startOverButton(), QStringLiteral("question-start-over"));
    ASSERT_NE(shownStep<PosesView>(*window), nullptr) << "Escape keeps going";
    shownStep<PosesView>(*window)->bringToLifeButton().click();
    ASSERT_TRUE(processEventsUntil([&] { return shownStep<ClipsView>(*window); }, 10000));
    for (int made = 0; made < 3; ++made) {
        workshop.advance(id, standin::CatWorkshop::Announce::push);
    }
    audit(app, *window, QStringLiteral("create-watch"), [&] {
        ClipsView* clips = shownStep<ClipsView>(*window);
        return std::vector<QWidget*>{&clips->notifyButton(), &clips->footerButton()};
    });
    auditQuestion(app, *window, shownStep<ClipsView>(*window)->footerButton(), QStringLiteral("question-stop-making"));
    ASSERT_NE(shownStep<ClipsView>(*window), nullptr) << "Escape keeps going";
    while (workshop.advance(id, standin::CatWorkshop::Announce::push)) {
    }
    ASSERT_TRUE(processEventsUntil([&] { return shownStep<FinishedView>(*window); }, clipsCheckedMs));
    audit(app, *window, QStringLiteral("create-finished"), [&] {
        FinishedView* finished = shownStep<FinishedView>(*window);
        return std::vector<QWidget*>{&finished->primaryButton(), &finished->secondaryButton()};
    });

    // The cat made, on the desktop and in the preview, can go.
    app.model().setTab(HomeTab::cats);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            cats = inPane<CatsTab>(*window);
            return cats && cats->hero() && cats->hero()->trashButton();
        },
        20000));
    auditQuestion(app, *window, *cats->hero()->trashButton(), QStringLiteral("question-delete-cat"));
    EXPECT_EQ(app.catStore().cats().size(), 2U) << "Escape keeps the cat";

    // Signed out: the panes that ask to sign in, then the sheet.
    app.model().account().signOut();
    ASSERT_TRUE(processEventsUntil([&] { return !app.model().signedIn(); }));
    app.model().setTab(HomeTab::chats);
    ASSERT_TRUE(processEventsUntil([&] { return chats() && chats()->isVisible(); }));
    audit(app, *window, QStringLiteral("chats-signed-out"), [] { return std::vector<QWidget*>{}; });
    app.model().setTab(HomeTab::cats);
    ASSERT_TRUE(processEventsUntil([&] { return window->findChild<HomeView*>()->banner() != nullptr; }));
    audit(app, *window, QStringLiteral("cats-signed-out"), [&] {
        return std::vector<QWidget*>{&window->findChild<HomeView*>()->banner()->signInButton()};
    });

    ASSERT_TRUE(sized(*window, windowSizes[0]));
    SignInSheet* sheet = shownSignInSheet(app, *window);
    ASSERT_NE(sheet, nullptr);
    SignInView& form = sheet->view();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Sign in to Nemi"));
    auditSheet(app, *sheet, QStringLiteral("sheet-sign-in"),
        {&form.googleButton(), &form.primaryButton(), &form.modeButton(), &sheet->notNowButton()});
    // As tall as its form, on this screen: nothing to scroll.
    EXPECT_EQ(sheet->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);

    form.emailField().setText(QStringLiteral("mia@example.com"));
    form.passwordField().setText(QStringLiteral("not the password"));
    form.submit();
    ASSERT_TRUE(processEventsUntil([&] { return form.failure().has_value() && !form.busy(); }));
    ASSERT_TRUE(settled(*sheet));
    // Brought into sight with the notice, not only reachable.
    EXPECT_EQ(test::LayoutAudit::outOfView(form.primaryButton()), QString());
    EXPECT_EQ(test::LayoutAudit::outOfView(form.notice()), QString());
    auditSheet(app, *sheet, QStringLiteral("sheet-failure"),
        {&form.googleButton(), &form.primaryButton(), &form.modeButton(), &sheet->notNowButton()});

    form.switchMode();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Create your Nemi account"));
    auditSheet(app, *sheet, QStringLiteral("sheet-sign-up"),
        {&form.nameField(), &form.primaryButton(), &form.modeButton(), &sheet->notNowButton()});
    // Scrolled to the end, what passes under "Not now" is out of sight.
    for (QScrollBar* bar : sheet->findChildren<QScrollBar*>()) {
        bar->setValue(bar->maximum());
    }
    for (const QString& fault : test::LayoutAudit::faults(*sheet)) {
        ADD_FAILURE() << "scrolled: " << fault.toStdString();
    }
    keepShots(app, *sheet, QStringLiteral("sheet-sign-up-scrolled"));
}

TEST_F(HomeLayoutProgramTest, TheToastThatGreetsASignInOnTheFirstRunCardStandsClearOfTheCard)
{
    service->script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {200, R"({"token":"tok-new","user":{"id":"u1"}})"});
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, R"({"user":{"id":"u1","email":"mia@example.com"}})"});
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {200, R"({"conversations":[]})"});
    const std::unique_ptr<LiveApp> launched = launchApp(Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    HomeWindow* window = exposedHomeWindow(app);
    ASSERT_NE(window, nullptr);
    OnboardingFlow* card = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        card = window->findChild<OnboardingFlow*>();
        return card && card->isVisible();
    }));
    card->primaryButton().click();
    SignInView* form = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        form = card->findChild<SignInView*>();
        return form && form->isVisible();
    }));
    form->emailField().setText(QStringLiteral("mia@example.com"));
    form->passwordField().setText(QStringLiteral("a good password"));
    form->submit();
    const NemiToastHost& toasts = window->findChild<HomeView*>()->toastHost();
    ASSERT_TRUE(processEventsUntil([&] { return toasts.toast() && toasts.toast()->isVisible(); }))
        << "signed in " << app.model().signedIn() << ", " << form->failure().value_or(QString()).toStdString();
    ASSERT_EQ(toasts.toast()->message().text, QStringLiteral("You're signed in."));
    for (const WindowSize& size : windowSizes) {
        SCOPED_TRACE(std::string("at the ") + size.name + " size");
        ASSERT_TRUE(sized(*window, size));
        NemiToast& toast = *toasts.toast();
        const QRect pill = toast.pillRect().toAlignedRect().translated(toast.mapTo(window, QPoint()));
        const NemiCard& paper = card->card();
        const QRect drawn = paper.rect().marginsRemoved(paper.overdrawMargins()).translated(paper.mapTo(window, QPoint()));
        EXPECT_FALSE(pill.intersects(drawn)) << "the toast at " << pill.y() << " to " << pill.bottom()
                                             << " over the card ending at " << drawn.bottom();
        keepShots(app, *window, QStringLiteral("onboarding-toast-") + QString::fromLatin1(size.name));
    }
}

// Each notice the first-run card's sign-in step can show, at the default
// size: it comes into sight with the Sign in button, which stays whole above
// the step dots.
TEST_F(HomeLayoutProgramTest, TheFirstRunCardsSignInStepKeepsSignInInViewWithEveryNotice)
{
    service->script(
        QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, R"({"user":{"id":"u1","email":"mia@example.com"}})"});
    const std::unique_ptr<LiveApp> launched = launchApp(
        Start::first, {.builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    HomeWindow* window = exposedHomeWindow(app);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(sized(*window, windowSizes[0]));
    OnboardingFlow* card = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        card = window->findChild<OnboardingFlow*>();
        return card && card->isVisible();
    }));
    card->primaryButton().click();
    SignInStep* step = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        step = qobject_cast<SignInStep*>(card->stepArea().step());
        return step && !card->stepArea().isMoving();
    }));
    SignInView& form = step->form();

    enum class Answer { refused, noKeyring, keyringLocked, keyringWaits };
    const struct {
        const char* name;
        Answer answer;
    } notices[] = {
        {"wrong-password", Answer::refused},
        {"no-keyring", Answer::noKeyring},
        {"keyring-locked", Answer::keyringLocked},
        {"keyring-waits", Answer::keyringWaits},
    };
    for (const auto& notice : notices) {
        SCOPED_TRACE(notice.name);
        service->script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"),
            notice.answer == Answer::refused ? StandInService::Reply{401, R"({"error":"Wrong e-mail or password."})"}
                                             : StandInService::Reply{200, R"({"token":"tok-new","user":{"id":"u1"}})"});
        tokenStore.refusal = notice.answer == Answer::noKeyring ? std::optional(TokenSave::noKeyring)
            : notice.answer == Answer::keyringLocked            ? std::optional(TokenSave::keyringLocked)
                                                                : std::nullopt;
        tokenStore.holdsSaves = notice.answer == Answer::keyringWaits;
        form.emailField().setText(QStringLiteral("mia@example.com"));
        form.passwordField().setText(QStringLiteral("a good password"));
        form.submit();
        ASSERT_TRUE(processEventsUntil([&] {
            return notice.answer == Answer::keyringWaits ? form.showsKeyringWait() : form.failure() && !form.busy();
        }));
        ASSERT_TRUE(settled(*window));
        for (const QString& fault : test::LayoutAudit::faults(*window)) {
            ADD_FAILURE() << fault.toStdString();
        }
        QWidget& shown = notice.answer == Answer::keyringWaits ? static_cast<QWidget&>(form.keyringNotice())
                                                               : form.notice();
        for (QWidget* inView : std::vector<QWidget*>{&form.primaryButton(), &shown}) {
            const QString hidden = test::LayoutAudit::outOfView(*inView);
            EXPECT_TRUE(hidden.isEmpty()) << hidden.toStdString();
        }
        keepShots(app, *window, QStringLiteral("onboarding-sign-in-") + QString::fromLatin1(notice.name));
        if (tokenStore.holdsASave()) {
            tokenStore.refusal = TokenSave::keyringLocked;
            tokenStore.answerHeldSave();
            ASSERT_TRUE(processEventsUntil([&] { return !form.busy(); }));
        }
    }
}

} // namespace
} // namespace nemi
