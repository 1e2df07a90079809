#include "ui/home/SettingsTab.h"

#include "cats/CatStore.h"
#include "core/app/MenuKeyEquivalent.h"
#include "core/app/MotionSettingsCopy.h"
#include "core/cats/CreateCopy.h"
#include "core/chat/AppVersion.h"
#include "core/text/Wording.h"
#include "model/AppModel.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/NemiSegmentedPills.h"
#include "ui/design/NemiText.h"
#include "ui/home/Avatar.h"
#include "ui/home/SettingsBlocks.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>

#include <algorithm>

namespace nemi {

namespace {

constexpr int columnGap = 24;
constexpr int columnPadding = 24;
constexpr int columnBottomExtra = 16;
constexpr int avatarSide = 52;
constexpr int signedOutMarkSide = 72;
constexpr int aboutIconSide = 64;

QWidget* bare()
{
    auto* widget = new QWidget;
    widget->setAutoFillBackground(false);
    return widget;
}

template <typename Layout>
Layout* tightLayout(QWidget* owner, int spacing)
{
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

NemiPillButton* pill(const DesignContext& design, const QString& title, NemiPillRole role, NemiPillSize size)
{
    auto* button = new NemiPillButton(design, NemiPillButtonStyle{role, size});
    button->setText(title);
    return button;
}

// A button at the leading or trailing edge of its row.
QHBoxLayout* edged(NemiPillButton* button, Qt::Alignment edge)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    if (edge == Qt::AlignRight) {
        row->addStretch();
    }
    row->addWidget(button);
    if (edge == Qt::AlignLeft) {
        row->addStretch();
    }
    return row;
}

QString commandKeys(const char* key)
{
    return MenuKeyEquivalent{QString::fromLatin1(key), false, false, true}.text();
}

} // namespace

SettingsTab::SettingsTab(Parts parts, QWidget* parent)
    : QWidget(parent)
    , model_(parts.model)
    , design_(parts.design)
    , parts_(std::move(parts))
{
    auto* outer = tightLayout<QVBoxLayout>(this, 0);
    QWidget* page = bare();
    auto* hug = new QHBoxLayout(page);
    hug->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding + columnBottomExtra);
    QWidget* columnWidget = bare();
    columnWidget->setMaximumWidth(columnMaxWidth);
    auto* column = tightLayout<QVBoxLayout>(columnWidget, columnGap);
    hug->addWidget(columnWidget, 1);
    hug->addStretch(0);

    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    auto* title = new NemiText(design_, QStringLiteral("Settings"), NemiTextStyle::largeTitle);
    title->setHeading(true);
    header->addWidget(title);
    header->addWidget(new NemiText(
        design_, QStringLiteral("Make Nemi yours."), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary));
    column->addLayout(header);
    for (SettingsCard* card : {accountCard(), lookCard(), catCard(), computerCard(), shortcutsCard(), actionsCard(),
             aboutCard()}) {
        column->addWidget(card);
    }
    column->addStretch();
    scroll_ = NemiScroll::around(design_, page);
    outer->addWidget(scroll_);

    connect(&model_, &AppModel::signedInChanged, this, &SettingsTab::showAccount);
    connect(&model_, &AppModel::emailChanged, this, &SettingsTab::showAccount);
    connect(&model_, &AppModel::creationOpenChanged, this, &SettingsTab::showAccount);
    connect(&model_, &AppModel::actionsChanged, this, &SettingsTab::showActions);
    connect(&model_, &AppModel::computerControlChanged, this, &SettingsTab::showComputerControl);
    const auto showValue = [model = &model_](SettingRow* row, bool (AppModel::*read)() const) {
        return [model, row, read] { row->setOn((model->*read)()); };
    };
    connect(&model_, &AppModel::pausedChanged, this, showValue(pause_, &AppModel::paused));
    connect(&model_, &AppModel::soundChanged, this, showValue(sound_, &AppModel::sound));
    connect(&model_, &AppModel::hopAroundChanged, this, showValue(hop_, &AppModel::hopAround));
    connect(&model_, &AppModel::tossCatChanged, this, showValue(toss_, &AppModel::tossCat));
    connect(&model_, &AppModel::debugSurfacesChanged, this, showValue(developer_, &AppModel::debugSurfaces));
    connect(&model_, &AppModel::appearanceChanged, this,
        [this] { appearance_->setSelection(static_cast<int>(model_.appearance())); });
    connect(&model_, &AppModel::catSizeChanged, this, [this] {
        size_->setSelection(static_cast<int>(model_.catSize()));
        showCatName();
    });
    connect(&model_.store(), &CatStore::catsChanged, this, [this] {
        showCatName();
        showAccount();
    });
    connect(&model_.store(), &CatStore::shownIDChanged, this, [this] {
        showCatName();
        showAccount();
    });
    showComputerControl();
}

SettingsTab::~SettingsTab()
{
    delete confirmation_;
}

SettingsCard* SettingsTab::accountCard()
{
    auto* card = new SettingsCard(
        design_, QStringLiteral("Account"), QStringLiteral("person.crop.circle.fill"), NemiGradient::peachFizz);
    QWidget* holder = bare();
    accountItems_ = tightLayout<QVBoxLayout>(holder, 0);
    card->add(holder);
    showAccount();
    return card;
}

void SettingsTab::showAccount()
{
    delete accountBody_;
    accountEmail_ = nullptr;
    signOut_ = nullptr;
    signInPrompt_ = nullptr;
    signIn_ = nullptr;
    accountBody_ = bare();
    if (model_.signedIn()) {
        auto* items = tightLayout<QVBoxLayout>(accountBody_, 16);
        auto* who = new QHBoxLayout;
        who->setSpacing(12);
        who->addWidget(new Avatar(design_, model_.email(), avatarSide), 0, Qt::AlignVCenter);
        accountEmail_ = new NemiText(design_, model_.email().value_or(QStringLiteral("Signed in")), NemiTextStyle::headline);
        accountEmail_->setOneLine(Qt::ElideMiddle);
        who->addWidget(accountEmail_, 1, Qt::AlignVCenter);
        items->addLayout(who);
        signOut_ = pill(design_, QStringLiteral("Sign out"), NemiPillRole::secondary, NemiPillSize::regular);
        connect(signOut_, &NemiPillButton::clicked, this, &SettingsTab::askToSignOut);
        items->addLayout(edged(signOut_, Qt::AlignLeft));
    } else {
        auto* row = tightLayout<QHBoxLayout>(accountBody_, 16);
        auto* mark = new NemiMark(design_, NemiExpression::happy);
        mark->setFixedSize(signedOutMarkSide, signedOutMarkSide);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(12);
        signInPrompt_ = new NemiText(
            design_, CreateCopy::signInToChat(model_.activeCatName(), model_.creationOpen()), NemiTextStyle::body);
        texts->addWidget(signInPrompt_);
        signIn_ = pill(design_, QStringLiteral("Sign in"), NemiPillRole::primary, NemiPillSize::regular);
        connect(signIn_, &NemiPillButton::clicked, this, [this] {
            // Onboarding has its own way in.
            if (!model_.showsOnboarding()) {
                model_.setShowsSignIn(true);
            }
        });
        texts->addLayout(edged(signIn_, Qt::AlignLeft));
        row->addLayout(texts, 1);
    }
    accountItems_->addWidget(accountBody_);
}

void SettingsTab::askToSignOut()
{
    delete confirmation_;
    confirmation_ = NemiConfirmation::ask(design_,
        {
            .title = QStringLiteral("Sign out of Nemi?"),
            .message = QStringLiteral("Your cats and chats stay in your account. You can sign back in any time."),
            .act = QStringLiteral("Sign out"),
            .keep = QStringLiteral("Stay signed in"),
        },
        *this, [this](bool signOut) { signOutAnswered(signOut); });
}

void SettingsTab::signOutAnswered(bool signOut)
{
    confirmation_ = nullptr;
    if (signOut) {
        // The token and profile go here and now; the service hears of it
        // in the background.
        model_.account().signOut();
        model_.accountChanged();
    }
}

SettingsCard* SettingsTab::lookCard()
{
    auto* card = new SettingsCard(design_, QStringLiteral("Look"), QStringLiteral("paintpalette.fill"), NemiGradient::mintySky);
    std::vector<NemiSegment> segments = {
        {static_cast<int>(AppearanceChoice::system), QStringLiteral("System"), QStringLiteral("circle.lefthalf.filled")},
        {static_cast<int>(AppearanceChoice::light), QStringLiteral("Light"), QStringLiteral("sun.max.fill")},
        {static_cast<int>(AppearanceChoice::dark), QStringLiteral("Dark"), QStringLiteral("moon.fill")},
    };
    appearance_ = new NemiSegmentedPills(design_, std::move(segments), static_cast<int>(model_.appearance()));
    appearance_->setAccessibleName(QStringLiteral("Appearance"));
    connect(appearance_, &NemiSegmentedPills::selectionChanged, this,
        [this](const QVariant& value) { model_.setAppearance(static_cast<AppearanceChoice>(value.toInt())); });
    QWidget* body = bare();
    auto* items = tightLayout<QVBoxLayout>(body, 8);
    items->addWidget(appearance_);
    items->addWidget(new NemiText(design_, Wording::forLinux(u"Match your Mac, or always light or dark."),
        NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary));
    card->add(body);
    return card;
}

SettingsCard* SettingsTab::catCard()
{
    auto* card = new SettingsCard(
        design_, QStringLiteral("Your cat on the desktop"), QStringLiteral("pawprint.fill"), NemiGradient::peachFizz);
    QWidget* sizeRow = bare();
    auto* sizeItems = tightLayout<QVBoxLayout>(sizeRow, 8);
    sizeItems->addWidget(new NemiText(design_, QStringLiteral("Size"), NemiTextStyle::body, NemiFontWeight::bold));
    std::vector<NemiSegment> segments;
    for (const CatSize size : allCases<CatSize>) {
        segments.push_back({static_cast<int>(size), title(size), QString()});
    }
    size_ = new NemiSegmentedPills(design_, std::move(segments), static_cast<int>(model_.catSize()));
    connect(size_, &NemiSegmentedPills::selectionChanged, this,
        [this](const QVariant& value) { model_.setCatSize(static_cast<CatSize>(value.toInt())); });
    sizeItems->addWidget(size_);
    sizeDetail_ = new NemiText(design_, QString(), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    sizeItems->addWidget(sizeDetail_);
    card->add(sizeRow);

    const auto setting = [this](const QString& title, const std::optional<QString>& detail, bool on,
                             void (AppModel::*write)(bool)) {
        return new SettingRow(design_, title, detail, on, [model = &model_, write](bool value) { (model->*write)(value); });
    };
    pause_ = setting(QStringLiteral("Pause on the desktop"), QString(), model_.paused(), &AppModel::setPaused);
    sound_ = setting(QStringLiteral("Sounds"), QStringLiteral("Little purrs and other noises."), model_.sound(),
        &AppModel::setSound);
    hop_ = setting(QStringLiteral("Hop around"), QString(), model_.hopAround(), &AppModel::setHopAround);
    toss_ = setting(QStringLiteral("Toss the cat"), QString(), model_.tossCat(), &AppModel::setTossCat);
    for (SettingRow* row : {pause_, sound_, hop_, toss_}) {
        card->add(row);
    }
    showCatName();
    return card;
}

void SettingsTab::showCatName()
{
    const QString cat = model_.activeCatName();
    sizeDetail_->setText(MotionSettingsCopy::sizeDetail(model_.catSize(), cat));
    size_->setAccessibleName(QStringLiteral("Size of ") + cat + QStringLiteral(" on the desktop"));
    pause_->setDetail(MotionSettingsCopy::pauseDetail(cat));
    hop_->setDetail(MotionSettingsCopy::hopDetail(cat));
    toss_->setDetail(MotionSettingsCopy::tossDetail(cat));
}

SettingsCard* SettingsTab::computerCard()
{
    computerCard_ = new SettingsCard(design_, QStringLiteral("Let Nemi do things on its own"),
        QStringLiteral("hand.raised.fill"), NemiGradient::mintySky);
    computer_ = new SettingRow(design_, QStringLiteral("Do things on its own"),
        Wording::forLinux(u"Nemi goes to the file or the button and does it with its paw, and closes apps, without "
                          u"asking each time. You say yes once, here. Off, it asks first. \u2303\u2325\u2318. stops "
                          u"everything, right away."),
        model_.computerControl(), [this](bool on) { model_.setComputerControl(on); });
    computerCard_->add(computer_);
    computerCard_->add(new ComputerPromises(design_));
    return computerCard_;
}

void SettingsTab::showComputerControl()
{
    const bool on = model_.computerControl();
    computer_->setOn(on);
    if (on && !checklist_ && parts_.makeChecklist) {
        checklist_ = parts_.makeChecklist(nullptr);
        if (checklist_) {
            computerCard_->add(checklist_);
        }
    } else if (!on && checklist_) {
        // Dropped, so that it stops watching the permissions.
        delete checklist_;
    }
}

SettingsCard* SettingsTab::shortcutsCard()
{
    auto* card = new SettingsCard(design_, QStringLiteral("Shortcuts"), QStringLiteral("keyboard.fill"), NemiGradient::peachFizz);
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("Ask Nemi from anywhere"), MenuKeyEquivalent::askAnywhere().text()},
        {QStringLiteral("Stop everything"), MenuKeyEquivalent::stopEverything().text()},
        {QStringLiteral("New chat"), commandKeys("n")},
        {QStringLiteral("Switch tabs"), commandKeys("1") + QStringLiteral(" to ") + commandKeys("4")},
    };
    for (const auto& [title, keys] : rows) {
        card->add(new ShortcutRow(design_, title, keys));
    }
    return card;
}

SettingsCard* SettingsTab::actionsCard()
{
    actionsCard_ = new SettingsCard(
        design_, QStringLiteral("Recent actions"), QStringLiteral("list.bullet.rectangle.fill"), NemiGradient::mintySky);
    showActions();
    return actionsCard_;
}

void SettingsTab::showActions()
{
    delete actionsBody_;
    actionRows_.clear();
    actionsEmpty_ = nullptr;
    clear_ = nullptr;
    actionsBody_ = bare();
    auto* items = tightLayout<QVBoxLayout>(actionsBody_, 16);
    const std::vector<ActionLogEntry>& actions = model_.actions();
    if (actions.empty()) {
        actionsEmpty_ = new NemiText(design_, Wording::forLinux(u"Nothing yet. Press \u2303\u2325Space to ask Nemi for something."),
            NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
        items->addWidget(actionsEmpty_);
    } else {
        // Newest first: the model keeps them so.
        auto* rows = new QVBoxLayout;
        rows->setSpacing(12);
        for (std::size_t index = 0; index < std::min(actions.size(), recentActions); ++index) {
            auto* row = new ActionRow(design_, actions[index]);
            actionRows_.push_back(row);
            rows->addWidget(row);
        }
        items->addLayout(rows);
        clear_ = pill(design_, QStringLiteral("Clear"), NemiPillRole::text, NemiPillSize::small);
        connect(clear_, &NemiPillButton::clicked, this, [this] { model_.clearActions(); });
        items->addLayout(edged(clear_, Qt::AlignRight));
    }
    actionsCard_->add(actionsBody_);
}

SettingsCard* SettingsTab::aboutCard()
{
    auto* card = new SettingsCard(design_, QStringLiteral("About"), QStringLiteral("info.circle.fill"), NemiGradient::peachFizz);
    auto* who = new QHBoxLayout;
    who->setSpacing(16);
    auto* icon = new QLabel;
    icon->setPixmap(parts_.icon.pixmap(aboutIconSide, aboutIconSide));
    icon->setFixedSize(aboutIconSide, aboutIconSide);
    icon->setScaledContents(true);
    who->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new NemiText(design_, QStringLiteral("Nemi"), NemiTextStyle::title, NemiFontWeight::heavy));
    const QString version = QCoreApplication::applicationVersion();
    version_ = new NemiText(design_,
        AppVersion::text(version.isEmpty() ? std::nullopt : std::optional(version),
            parts_.build.isEmpty() ? std::nullopt : std::optional(parts_.build)),
        NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    texts->addWidget(version_);
    texts->addWidget(new NemiText(design_, QStringLiteral("Your tiny desk cat. Always around, never in the way."),
        NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary));
    who->addLayout(texts, 1);
    card->add(who);

    replay_ = pill(design_, QStringLiteral("Replay the welcome"), NemiPillRole::secondary, NemiPillSize::small);
    connect(replay_, &NemiPillButton::clicked, this, [this] { model_.setShowsOnboarding(true); });
    card->add(edged(replay_, Qt::AlignLeft));

    developer_ = new SettingRow(design_, QStringLiteral("Show the surfaces it can stand on"),
        QStringLiteral("For developers: outlines the edges the cat can see."), model_.debugSurfaces(),
        [this](bool on) { model_.setDebugSurfaces(on); });
    developer_->setVisible(false);
    card->add(developer_);
    return card;
}

void SettingsTab::setOptionHeld(bool held)
{
    optionHeld_ = held;
    developer_->setVisible(held);
}

void SettingsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!watchingKeys_) {
        // Alt is the Option key here. The keys pressed from now on reach the
        // filter; what is held already can only be asked.
        setOptionHeld(parts_.heldModifiers && parts_.heldModifiers().testFlag(Qt::AltModifier));
        QCoreApplication::instance()->installEventFilter(this);
        watchingKeys_ = true;
    }
}

void SettingsTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (watchingKeys_) {
        QCoreApplication::instance()->removeEventFilter(this);
        watchingKeys_ = false;
    }
}

bool SettingsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A modifier's own event may tell the state from before it.
        const bool held = key->key() == Qt::Key_Alt ? event->type() == QEvent::KeyPress
                                                    : key->modifiers().testFlag(Qt::AltModifier);
        if (held != optionHeld_) {
            setOptionHeld(held);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nemi
