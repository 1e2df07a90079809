#pragma once

#include "core/design/NemiMotion.h"
#include "model/HomeTab.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace nemi {

class AppModel;
class CatPreview;
class ConversationStore;
class DesignContext;
class NemiPillButton;
class NemiToastCenter;
class NemiToastHost;
class SignInBanner;
class SignInSheetHost;

// The home window's content: the onboarding card on a first run, else the
// pane of the selected tab under a toolbar of its one action, over the
// window's backdrop; the model's toasts over either and the sign-in sheet
// while the model asks for it. Switching tabs replaces the pane, so what a
// pane held ends when the person leaves its tab; the cat previewed in the
// Cats tab is kept here instead. Panes come from the makers start-up gives,
// and a tab without one shows the backdrop alone. Signing in refreshes the
// chat list. Main thread only.
class HomeView final : public QWidget {
    Q_OBJECT

public:
    using MakePane = std::function<QWidget*(QWidget* parent)>;
    // The Cats tab reads and changes the previewed cat.
    using MakeCatsPane = std::function<QWidget*(QWidget* parent, CatPreview& preview)>;
    // The onboarding card calls onFinish when the person completes it.
    using MakeOnboarding = std::function<QWidget*(QWidget* parent, std::function<void()> onFinish)>;

    struct Panes {
        MakePane chats;
        MakeCatsPane cats;
        MakePane create;
        MakePane settings;
        MakeOnboarding onboarding;
    };

    struct Parts {
        AppModel& model;
        // The chats the model's port stands for.
        ConversationStore& conversations;
        NemiToastCenter& toasts;
        const DesignContext& design;
        Panes panes;
    };

    static constexpr int chatsToastInset = 96;
    static constexpr int toastInset = 20;

    // The sheet is window-modal over the window the view is in.
    HomeView(Parts parts, QWidget* parent);
    ~HomeView() override;

    // The onboarding card while it shows, else none.
    QWidget* onboarding() const { return onboarding_; }
    // The split view while it shows, else none.
    QWidget* shell() const { return shell_; }
    // The selected tab's pane (the Cats tab's is its stack with the banner).
    QWidget* pane() const { return pane_; }
    HomeTab paneTab() const { return paneTab_; }
    // The banner over the Cats tab while it shows, else none.
    SignInBanner* banner() const;
    // The toolbar's action, when the tab has one.
    NemiPillButton* toolbarButton() const;
    CatPreview& preview() const { return *preview_; }
    NemiToastHost& toastHost() const { return *toastHost_; }
    SignInSheetHost& signInSheet() const { return *signIn_; }

    // How onboarding's end and tab switches fade.
    static MotionCurve tabMotion(bool reducesMotion);

private:
    void showOnboardingOrShell();
    QWidget* makeShell();
    QWidget* makePane(HomeTab tab);
    void showPane();
    void refreshToolbar();
    void refreshBanner();
    void signedInChanged();
    // Fades incoming in over outgoing, which goes when the fade ends.
    void crossFade(QWidget* incoming, QWidget* outgoing);

    Parts p_;
    CatPreview* preview_;
    NemiToastHost* toastHost_;
    std::unique_ptr<SignInSheetHost> signIn_;
    QPointer<QWidget> onboarding_;
    QPointer<QWidget> shell_;
    QWidget* detail_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QPointer<NemiPillButton> toolbarButton_;
    QPointer<QWidget> pane_;
    QPointer<SignInBanner> banner_;
    HomeTab paneTab_ = HomeTab::chats;
};

} // namespace nemi
