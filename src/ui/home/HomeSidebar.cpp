#include "ui/home/HomeSidebar.h"

#include "cats/CatStore.h"
#include "chat/ConversationStore.h"
#include "core/design/NemiHapticThrottle.h"
#include "core/text/Wording.h"
#include "model/AppModel.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiSidebarRow.h"
#include "ui/home/Avatar.h"
#include "ui/home/ChatListModel.h"
#include "ui/home/ChatRowDelegate.h"
#include "ui/home/RenameRow.h"
#include "ui/home/SidebarAccessibility.h"
#include "ui/home/SkeletonRows.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace nemi {

namespace {

struct TabLook {
    HomeTab tab;
    const char16_t* symbol;
    int number;
};

constexpr TabLook tabLooks[] = {
    {HomeTab::chats, u"bubble.left.and.bubble.right.fill", 1},
    {HomeTab::cats, u"cat.fill", 2},
    {HomeTab::create, u"wand.and.stars", 3},
    {HomeTab::settings, u"gearshape.fill", 4},
};

QString tabTitle(HomeTab tab)
{
    return rawValue(tab);
}

// The list area takes whatever height is left, however little: a short
// window squeezes it, not the rows above. A wrapped message in it would make
// the column ask for its whole height first.
class RecentStack final : public QStackedWidget {
public:
    explicit RecentStack(QWidget* parent) : QStackedWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    }

    bool hasHeightForWidth() const override { return false; }
};

void colour(QLabel& label, const DesignContext& design, NemiPalette palette)
{
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, toQColor(palette, design.scheme()));
    label.setPalette(colours);
}

} // namespace

ChatListView::ChatListView(RowAction rename, RowAction remove, QWidget* parent)
    : QListView(parent)
    , rename_(std::move(rename))
    , remove_(std::move(remove))
{
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSpacing(0);
    // The rows keep room for their focus ring inside their own height.
    setViewportMargins(8 - ChatRowDelegate::ringRoom, 4, 8 - ChatRowDelegate::ringRoom, 4);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

QString ChatListView::idAt(const QModelIndex& index) const
{
    return index.data(ChatListModel::IdRole).toString();
}

void ChatListView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex index = currentIndex();
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && index.isValid()) {
        remove_(idAt(index));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ChatListView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        return;
    }
    const QString id = idAt(index);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Rename"), this, [this, id] { rename_(id); });
    menu.addAction(QStringLiteral("Delete"), this, [this, id] { remove_(id); });
    menu.exec(event->globalPos());
}

HomeSidebar::HomeSidebar(Parts parts, QWidget* parent)
    : QWidget(parent)
    , model_(parts.model)
    , conversations_(parts.conversations)
    , design_(parts.design)
    , now_(parts.now ? std::move(parts.now) : [] { return QDateTime::currentDateTime(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    installSidebarAccessibility();
    header_ = buildHeader();
    header_->setContentsMargins(16, 8, 16, 12);
    // The header and the rows keep their height on every tab; the list
    // below gives way when the window is short.
    header_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(header_);

    auto* tabBox = new QWidget(this);
    tabBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* tabColumn = new QVBoxLayout(tabBox);
    tabColumn->setContentsMargins(12, 0, 12, 0);
    tabColumn->setSpacing(4);
    for (const TabLook& look : tabLooks) {
        auto* row = new NemiSidebarRow(design_, QString::fromUtf16(look.symbol), tabTitle(look.tab), tabBox);
        row->setToolTip(help(look.tab));
        const HomeTab tab = look.tab;
        connect(row, &QAbstractButton::clicked, this, [this, tab] { select(tab); });
        tabs_[tab] = row;
        tabColumn->addWidget(row);
    }
    column->addWidget(tabBox);

    recentBox_ = buildRecent();
    column->addWidget(recentBox_, 1);
    // In the recent chats' place on the other tabs, so the footer stays at
    // the bottom and the header and the rows stay where they are; nothing
    // while they show.
    recentRoom_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(recentRoom_);
    footer_ = buildFooter();
    column->addWidget(footer_);

    connect(&model_, &AppModel::changed, this, &HomeSidebar::refresh);
    connect(&conversations_, &ConversationStore::changed, this, &HomeSidebar::refresh);
    connect(&model_, &AppModel::searchFocusRequestsChanged, this, [this] {
        search_->editor()->setFocus(Qt::ShortcutFocusReason);
    });
    // Every way of starting a rename primes the field with the chat's title,
    // the main menu's "Rename Chat…" too.
    connect(&model_, &AppModel::renamingChatIDChanged, this, [this] {
        if (const auto& id = model_.renamingChatID()) {
            for (const ConversationSummary& chat : conversations_.conversations()) {
                if (chat.id == *id) {
                    renameText_ = chat.title;
                    break;
                }
            }
        }
    });
    connect(&design_.appearance(), &Appearance::changed, this, &HomeSidebar::refresh);
    // The header names the desktop's cat as soon as it changes or goes.
    connect(&model_.store(), &CatStore::shownIDChanged, this, &HomeSidebar::refresh);
    connect(&model_.store(), &CatStore::catsChanged, this, &HomeSidebar::refresh);
    refresh();
}

NemiExpression HomeSidebar::expression(const std::optional<AnimationName>& agentState)
{
    if (!agentState) {
        return NemiExpression::happy;
    }
    switch (*agentState) {
    case AnimationName::sleep:
    case AnimationName::sleepy:
        return NemiExpression::sleepy;
    case AnimationName::thinking:
    case AnimationName::waitingApproval:
        return NemiExpression::thinking;
    case AnimationName::working:
        return NemiExpression::working;
    default:
        return NemiExpression::happy;
    }
}

HomeSidebar::Recent HomeSidebar::recent(bool loadingList, bool storeEmpty, bool visibleEmpty, const QString& search)
{
    if (loadingList && storeEmpty) {
        return Recent::skeleton;
    }
    if (!visibleEmpty) {
        return Recent::rows;
    }
    return search.isEmpty() ? Recent::noChats : Recent::noMatch;
}

QString HomeSidebar::help(HomeTab tab)
{
    for (const TabLook& look : tabLooks) {
        if (look.tab == tab) {
            return Wording::forLinux(QStringLiteral("%1 (⌘%2)").arg(tabTitle(tab)).arg(look.number));
        }
    }
    return tabTitle(tab);
}

QString HomeSidebar::headerLabel() const
{
    return QStringLiteral("Nemi. ") + model_.activeCatName() + QStringLiteral(" is on your desktop.");
}

void HomeSidebar::select(HomeTab tab)
{
    if (model_.tab() == tab) {
        return;
    }
    design_.haptics().fire(NemiHapticKind::selection);
    model_.setTab(tab);
}

QWidget* HomeSidebar::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setSpacing(12);
    mark_ = new NemiMark(design_, NemiExpression::happy, std::nullopt, header);
    mark_->setFixedSize(56, 56);
    row->addWidget(mark_);
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    auto* name = new QLabel(QStringLiteral("Nemi"), header);
    name->setFont(nemiFont(NemiTextStyle::title, NemiFontWeight::heavy));
    name->setObjectName(QStringLiteral("brand"));
    catName_ = new QLabel(header);
    catName_->setTextFormat(Qt::PlainText);
    catName_->setFont(nemiFont(NemiTextStyle::caption));
    words->addWidget(name);
    words->addWidget(catName_);
    row->addLayout(words);
    row->addStretch();
    return header;
}

QWidget* HomeSidebar::buildRecent()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("RECENT"), box);
    title->setObjectName(QStringLiteral("recentTitle"));
    title->setAccessibleName(QStringLiteral("Recent"));
    title->setFont(nemiFont(NemiTextStyle::overline));
    title->setContentsMargins(12 + 8, 16, 12, 0);
    column->addWidget(title);

    search_ = new NemiPillField(design_, QStringLiteral("Search chats"), NemiFieldKind::search, Qt::Horizontal, box);
    search_->setPrompt(QStringLiteral("Search"));
    search_->setSystemImage(QStringLiteral("magnifyingglass"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8 + 8, 0, 8 + 8, 0);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    connect(search_, &NemiPillField::textChanged, this, &HomeSidebar::refreshList);

    recentStack_ = new RecentStack(box);
    skeleton_ = new SkeletonRows(design_, recentStack_);
    chats_ = new ChatListModel(this);
    list_ = new ChatListView([this](const QString& id) { startRename(id); },
        [this](const QString& id) { model_.deleteChat(id); }, recentStack_);
    list_->setModel(chats_);
    delegate_ = new ChatRowDelegate(design_, [this] { return conversations_.currentConversationID(); },
        now_, list_);
    list_->setItemDelegate(delegate_);
    connect(list_, &QAbstractItemView::clicked, this, &HomeSidebar::openChat);
    connect(list_, &QAbstractItemView::activated, this, &HomeSidebar::openChat);
    message_ = new QLabel(recentStack_);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setFont(nemiFont(NemiTextStyle::callout));
    message_->setContentsMargins(12 + 8, 8, 12 + 8, 0);
    recentStack_->addWidget(skeleton_);
    recentStack_->addWidget(list_);
    recentStack_->addWidget(message_);
    column->addWidget(recentStack_, 1);
    return box;
}

QWidget* HomeSidebar::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* stack = new QVBoxLayout(footer);
    stack->setContentsMargins(12, 12, 12, 12);
    auto* account = new QPushButton(footer);
    account->setFlat(true);
    account->setToolTip(QStringLiteral("Account and settings"));
    account->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(account);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    avatar_ = new Avatar(design_, std::nullopt, 40, account);
    email_ = new QLabel(account);
    email_->setTextFormat(Qt::PlainText);
    email_->setFont(nemiFont(NemiTextStyle::callout, NemiFontWeight::bold));
    email_->setTextInteractionFlags(Qt::NoTextInteraction);
    // Inside a button a label would take the button's text colour.
    email_->setForegroundRole(QPalette::WindowText);
    row->addWidget(avatar_);
    row->addWidget(email_, 1);
    account->setMinimumHeight(60);
    connect(account, &QPushButton::clicked, this, [this] { select(HomeTab::settings); });
    accountButton_ = account;
    signIn_ = new NemiPillButton(design_, NemiPillButtonStyle{.fullWidth = true}, footer);
    signIn_->setText(QStringLiteral("Sign in"));
    connect(signIn_, &QAbstractButton::clicked, this, [this] {
        if (!model_.showsOnboarding()) {
            model_.setShowsSignIn(true);
        }
    });
    stack->addWidget(account);
    stack->addWidget(signIn_);
    return footer;
}

void HomeSidebar::refresh()
{
    mark_->setExpression(expression(model_.agentState()));
    if (catName_->text() != model_.activeCatName()) {
        catName_->setText(model_.activeCatName());
        // The header is heard as one sentence with the name in it.
        QAccessibleEvent renamed(header_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    colour(*catName_, design_, NemiPalette::inkSecondary);
    if (auto* brand = findChild<QLabel*>(QStringLiteral("brand"))) {
        colour(*brand, design_, NemiPalette::ink);
    }
    if (auto* title = findChild<QLabel*>(QStringLiteral("recentTitle"))) {
        colour(*title, design_, NemiPalette::inkSecondary);
    }
    colour(*message_, design_, NemiPalette::inkSecondary);
    colour(*email_, design_, NemiPalette::ink);
    for (const auto& [tab, row] : tabs_) {
        row->setSelected(model_.tab() == tab);
    }
    // The keyboard follows a newly chosen tab, so no other row keeps its
    // ring; a row Tab moved it to keeps it through every other change.
    if (std::exchange(chosen_, model_.tab()) != model_.tab()) {
        if (const auto focused = std::ranges::find_if(
                tabs_, [](const auto& entry) { return entry.second->hasFocus(); });
            focused != tabs_.end() && focused->first != model_.tab()) {
            tabs_.at(model_.tab())->setFocus(Qt::OtherFocusReason);
        }
    }
    const bool chats = model_.tab() == HomeTab::chats;
    if (recentBox_->isVisibleTo(this) != chats) {
        recentBox_->setVisible(chats);
        recentRoom_->changeSize(0, 0, QSizePolicy::Minimum, chats ? QSizePolicy::Fixed : QSizePolicy::Expanding);
        layout()->invalidate();
    }

    const bool signedIn = model_.signedIn();
    accountButton_->setVisible(signedIn);
    signIn_->setVisible(!signedIn);
    avatar_->setEmail(model_.email());
    const QString shownEmail = model_.email().value_or(QStringLiteral("Signed in"));
    email_->setText(email_->fontMetrics().elidedText(shownEmail, Qt::ElideMiddle, std::max(80, email_->width())));
    accountButton_->setAccessibleName(QStringLiteral("Account, ") + model_.email().value_or(QStringLiteral("signed in")));
    refreshList();
}

void HomeSidebar::refreshList()
{
    const std::set<QString>& pending = model_.pendingChatDeletes();
    const QString current = list_->currentIndex().isValid() ? list_->idAt(list_->currentIndex()) : QString();
    chats_->setChats(conversations_.conversations(), search_->text(), QSet<QString>(pending.begin(), pending.end()));
    if (!current.isEmpty() && chats_->rowOf(current) >= 0) {
        list_->setCurrentIndex(chats_->index(chats_->rowOf(current)));
    }
    shown_ = recent(conversations_.loadingList(), conversations_.conversations().empty(), chats_->visible().empty(),
        search_->text());
    switch (shown_) {
    case Recent::skeleton:
        recentStack_->setCurrentWidget(skeleton_);
        break;
    case Recent::rows:
        recentStack_->setCurrentWidget(list_);
        break;
    case Recent::noChats:
        message_->setText(QStringLiteral("No chats yet. Say something and I'll start a page."));
        recentStack_->setCurrentWidget(message_);
        break;
    case Recent::noMatch:
        message_->setText(QStringLiteral("No chats match that."));
        recentStack_->setCurrentWidget(message_);
        break;
    }
    refreshRename();
    list_->viewport()->update();
}

void HomeSidebar::refreshRename()
{
    const std::optional<QString>& wanted = model_.renamingChatID();
    RenameRow* shown = renameRow();
    if (shown && renaming_ == wanted) {
        return;
    }
    if (shown) {
        // The list deletes it later; it must not show meanwhile.
        shown->hide();
        list_->setIndexWidget(chats_->index(chats_->rowOf(*renaming_)), nullptr);
    }
    renaming_.reset();
    // A chat filtered out or deleted shows no field; a list reset dropped
    // the field, which comes back with what was typed.
    const int row = wanted ? chats_->rowOf(*wanted) : -1;
    if (row < 0) {
        return;
    }
    const QString id = *wanted;
    auto* field = new RenameRow(design_, renameText_,
        [this, id] {
            model_.renameChat(id, renameText_);
            model_.setRenamingChatID(std::nullopt);
        },
        [this] { model_.setRenamingChatID(std::nullopt); });
    connect(&field->field(), &QLineEdit::textChanged, this, [this](const QString& text) { renameText_ = text; });
    list_->setIndexWidget(chats_->index(row), field);
    renaming_ = id;
}

RenameRow* HomeSidebar::renameRow() const
{
    if (!renaming_) {
        return nullptr;
    }
    const int row = chats_->rowOf(*renaming_);
    return row < 0 ? nullptr : qobject_cast<RenameRow*>(list_->indexWidget(chats_->index(row)));
}

void HomeSidebar::startRename(const QString& id)
{
    for (const ConversationSummary& chat : conversations_.conversations()) {
        if (chat.id == id) {
            renameText_ = chat.title;
        }
    }
    model_.setRenamingChatID(id);
}

void HomeSidebar::openChat(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    model_.setTab(HomeTab::chats);
    conversations_.load(list_->idAt(index));
}

} // namespace nemi
