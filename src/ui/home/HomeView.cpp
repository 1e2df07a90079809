#include "ui/home/HomeView.h"

#include "cats/CatStore.h"
#include "core/app/HomeWindowFrame.h"
#include "chat/ConversationStore.h"
#include "core/text/Wording.h"
#include "model/AppModel.h"
#include "model/CatPreview.h"
#include "platform/AccessibilitySettings.h"
#include "ui/account/SignInSheetHost.h"
#include "ui/design/DesignContext.h"
#include "ui/design/MotionAnimation.h"
#include "ui/design/NemiBackground.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToast.h"
#include "ui/design/NemiToastHost.h"
#include "ui/home/HomeSidebar.h"
#include "ui/home/SignInBanner.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace nemi {

namespace {

constexpr int paneInset = 24;
constexpr int catsSpacing = 16;
constexpr int toolbarHeight = 52;
// The sidebar column of the split view.
constexpr int sidebarMinimumWidth = 240;
constexpr int sidebarIdealWidth = 264;
constexpr int sidebarMaximumWidth = 320;
constexpr QMargins toolbarPadding{16, 4, 16, 4};

// The detail column's one toolbar action for a tab.
struct ToolbarItem {
    QString label;
    QString symbol;
    QString help;
};

std::optional<ToolbarItem> toolbarItem(HomeTab tab, bool creationOpen)
{
    if (tab == HomeTab::chats) {
        return ToolbarItem{QStringLiteral("New chat"), QStringLiteral("square.and.pencil"), Wording::forLinux(u"New chat (\u2318N)")};
    }
    if (tab == HomeTab::cats && creationOpen) {
        return ToolbarItem{QStringLiteral("New cat"), QStringLiteral("plus"), Wording::forLinux(u"Make a new cat (\u23183)")};
    }
    return std::nullopt;
}

// A pane's frame: the tab's own widget, or nothing over the backdrop.
QWidget* madeOrEmpty(QWidget* made, QWidget* parent)
{
    if (made) {
        return made;
    }
    auto* empty = new QWidget(parent);
    empty->setAttribute(Qt::WA_TranslucentBackground);
    return empty;
}

} // namespace

HomeView::HomeView(Parts parts, QWidget* parent)
    : QWidget(parent)
    , p_(std::move(parts))
    , preview_(new CatPreview(p_.model.store().activeID(), this))
    , toastHost_(new NemiToastHost(p_.design, p_.toasts, *this, toastInset))
{
    // Onboarding and the shell, and the panes, overlap while one fades
    // into the other.
    (new QStackedLayout(this))->setStackingMode(QStackedLayout::StackAll);
    // The previewed cat follows a change of the desktop cat, not the other way.
    connect(&p_.model.store(), &CatStore::activeIDChanged, preview_, &CatPreview::setID);
    connect(&p_.model, &AppModel::showsOnboardingChanged, this, &HomeView::showOnboardingOrShell);
    connect(&p_.model, &AppModel::tabChanged, this, [this] {
        if (shell_ && paneTab_ != p_.model.tab()) {
            showPane();
        }
        refreshToolbar();
    });
    connect(&p_.model, &AppModel::creationOpenChanged, this, &HomeView::refreshToolbar);
    connect(&p_.model, &AppModel::signedInChanged, this, &HomeView::signedInChanged);
    showOnboardingOrShell();
    // Over the panes, which come and go below it.
    signIn_ = std::make_unique<SignInSheetHost>(p_.model, p_.design, parent);
}

HomeView::~HomeView() = default;

MotionCurve HomeView::tabMotion(bool reducesMotion)
{
    return reducesMotion ? crossfade : MotionCurve{MotionCurve::Kind::easeOut, {}, 0.18};
}

SignInBanner* HomeView::banner() const
{
    return banner_ && !banner_->isHidden() ? banner_.data() : nullptr;
}

NemiPillButton* HomeView::toolbarButton() const
{
    return toolbarButton_ && !toolbarButton_->isHidden() ? toolbarButton_.data() : nullptr;
}

void HomeView::showOnboardingOrShell()
{
    const bool first = !onboarding_ && !shell_;
    if (p_.model.showsOnboarding()) {
        if (onboarding_) {
            return;
        }
        QWidget* made = p_.panes.onboarding ? p_.panes.onboarding(this, [this] {
            p_.model.setShowsOnboarding(false);
        })
                                            : nullptr;
        onboarding_ = madeOrEmpty(made, this);
        crossFade(onboarding_, first ? nullptr : shell_.data());
        shell_.clear();
        pane_.clear();
        return;
    }
    if (shell_) {
        return;
    }
    shell_ = makeShell();
    crossFade(shell_, first ? nullptr : onboarding_.data());
    onboarding_.clear();
    if (p_.model.signedIn()) {
        p_.conversations.refreshList();
    }
}

QWidget* HomeView::makeShell()
{
    auto* shell = new QWidget(this);
    NemiBackground::behind(p_.design, *shell, true);
    auto* split = new QSplitter(Qt::Horizontal, shell);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    auto* sidebar = new HomeSidebar(
        HomeSidebar::Parts{.model = p_.model, .conversations = p_.conversations, .design = p_.design, .now = {}}, split);
    sidebar->setMinimumWidth(sidebarMinimumWidth);
    sidebar->setMaximumWidth(sidebarMaximumWidth);
    auto* main = new QWidget(split);
    split->setStretchFactor(1, 1);
    split->setSizes({sidebarIdealWidth, HomeWindowFrame::contentSize.width() - sidebarIdealWidth});
    auto* whole = new QVBoxLayout(shell);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(split);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    toolbar_ = new QWidget(main);
    toolbar_->setFixedHeight(toolbarHeight);
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(toolbarPadding);
    row->addStretch(1);
    auto* button = new NemiPillButton(p_.design, NemiPillButtonStyle{NemiPillRole::secondary, NemiPillSize::small}, toolbar_);
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (p_.model.tab() == HomeTab::chats) {
            p_.conversations.newChat();
        } else if (p_.model.tab() == HomeTab::cats) {
            p_.model.setTab(HomeTab::create);
        }
    });
    toolbarButton_ = button;
    row->addWidget(button, 0, Qt::AlignVCenter);
    column->addWidget(toolbar_);

    detail_ = new QWidget(main);
    (new QStackedLayout(detail_))->setStackingMode(QStackedLayout::StackAll);
    column->addWidget(detail_, 1);
    refreshToolbar();
    paneTab_ = p_.model.tab();
    pane_ = makePane(paneTab_);
    crossFade(pane_, nullptr);
    return shell;
}

QWidget* HomeView::makePane(HomeTab tab)
{
    const auto inset = [](QWidget* pane) {
        auto* frame = new QWidget(pane->parentWidget());
        auto* box = new QVBoxLayout(frame);
        box->setContentsMargins(paneInset, paneInset, paneInset, paneInset);
        pane->setParent(frame);
        box->addWidget(pane);
        return frame;
    };
    switch (tab) {
    case HomeTab::chats:
        return madeOrEmpty(p_.panes.chats ? p_.panes.chats(detail_) : nullptr, detail_);
    case HomeTab::cats: {
        auto* stack = new QWidget(detail_);
        auto* box = new QVBoxLayout(stack);
        box->setContentsMargins(paneInset, paneInset, paneInset, paneInset);
        box->setSpacing(catsSpacing);
        banner_ = new SignInBanner(p_.model, p_.design, stack);
        box->addWidget(banner_);
        box->addWidget(madeOrEmpty(p_.panes.cats ? p_.panes.cats(stack, *preview_) : nullptr, stack), 1);
        refreshBanner();
        return stack;
    }
    case HomeTab::create:
        return inset(madeOrEmpty(p_.panes.create ? p_.panes.create(detail_) : nullptr, detail_));
    case HomeTab::settings:
        return madeOrEmpty(p_.panes.settings ? p_.panes.settings(detail_) : nullptr, detail_);
    }
    return madeOrEmpty(nullptr, detail_);
}

void HomeView::showPane()
{
    QWidget* leaving = pane_;
    paneTab_ = p_.model.tab();
    pane_ = makePane(paneTab_);
    crossFade(pane_, leaving);
}

void HomeView::refreshToolbar()
{
    toastHost_->setBottomInset(p_.model.tab() == HomeTab::chats ? chatsToastInset : toastInset);
    if (!toolbarButton_) {
        return;
    }
    const std::optional<ToolbarItem> item = toolbarItem(p_.model.tab(), p_.model.creationOpen());
    toolbarButton_->setVisible(item.has_value());
    if (item) {
        toolbarButton_->setText(item->label);
        toolbarButton_->setSymbol(item->symbol);
        toolbarButton_->setToolTip(item->help);
    }
}

void HomeView::refreshBanner()
{
    if (banner_) {
        banner_->setVisible(!p_.model.signedIn());
    }
}

void HomeView::signedInChanged()
{
    refreshBanner();
    if (shell_ && p_.model.signedIn()) {
        p_.conversations.refreshList();
    }
}

void HomeView::crossFade(QWidget* incoming, QWidget* outgoing)
{
    auto* stack = static_cast<QStackedLayout*>(incoming->parentWidget()->layout());
    stack->addWidget(incoming);
    stack->setCurrentWidget(incoming);
    incoming->raise();
    if (NemiToast* toast = toastHost_->toast()) {
        toast->raise();
    }
    if (!outgoing) {
        return;
    }
    auto* fade = new QGraphicsOpacityEffect(incoming);
    fade->setOpacity(0);
    incoming->setGraphicsEffect(fade);
    // The one leaving takes no more input while it fades.
    outgoing->setAttribute(Qt::WA_TransparentForMouseEvents);
    outgoing->setEnabled(false);
    auto* animation = new QVariantAnimation(incoming);
    applyEasedCurve(*animation, tabMotion(p_.design.accessibility().reducesMotion()));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, fade, [fade](const QVariant& value) {
        fade->setOpacity(value.toDouble());
    });
    QPointer<QWidget> gone(outgoing);
    connect(animation, &QVariantAnimation::finished, incoming, [incoming, gone] {
        // At rest the view draws directly, without the effect's cost.
        incoming->setGraphicsEffect(nullptr);
        if (gone) {
            gone->deleteLater();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace nemi
