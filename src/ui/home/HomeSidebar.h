#pragma once

#include "core/design/NemiExpression.h"
#include "core/geometry/AnimationName.h"
#include "model/HomeTab.h"

#include <QDateTime>
#include <QListView>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QSpacerItem;
class QStackedWidget;

namespace nemi {

class AppModel;
class Avatar;
class ChatListModel;
class ChatRowDelegate;
class ConversationStore;
class DesignContext;
class NemiMark;
class NemiPillButton;
class NemiPillField;
class NemiSidebarRow;
class RenameRow;
class SkeletonRows;

// The chat list's view: Delete and Backspace on the focused row delete its
// chat at once (the model offers it back), and a row carries "Rename" and
// "Delete" actions for assistive tools.
class ChatListView final : public QListView {
    Q_OBJECT

public:
    using RowAction = std::function<void(const QString& id)>;

    ChatListView(RowAction rename, RowAction remove, QWidget* parent = nullptr);

    QString idAt(const QModelIndex& index) const;
    // What the row's "Rename" and "Delete" do, for the chat with this id.
    void rename(const QString& id) { rename_(id); }
    void remove(const QString& id) { remove_(id); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    RowAction rename_;
    RowAction remove_;
};

// The left column of the home window: the brand mark whose face follows the
// agent and the desktop cat's name, one row per tab, on the Chats tab the
// recent chats with a search field, opening, renaming and deleting, and the
// account (or a sign-in button) at the bottom. It keeps no copy of the
// model's state: it reads the model and the store again on every change.
class HomeSidebar final : public QWidget {
    Q_OBJECT

public:
    // What the list area shows, first case that holds.
    enum class Recent { skeleton, rows, noChats, noMatch };

    struct Parts {
        // These three outlive the sidebar.
        AppModel& model;
        ConversationStore& conversations;
        const DesignContext& design;
        // The time the day labels count from; the system's when absent.
        std::function<QDateTime()> now;
    };

    explicit HomeSidebar(Parts parts, QWidget* parent = nullptr);

    static NemiExpression expression(const std::optional<AnimationName>& agentState);
    // Looks at the search text as typed: spaces only are not "no search".
    static Recent recent(bool loadingList, bool storeEmpty, bool visibleEmpty, const QString& search);
    // The help text of a tab's row, naming its View menu shortcut.
    static QString help(HomeTab tab);

    // Pressing a tab's row; the selected one does nothing.
    void select(HomeTab tab);

    NemiSidebarRow& tabRow(HomeTab tab) const { return *tabs_.at(tab); }
    NemiPillField& searchField() const { return *search_; }
    ChatListView& list() const { return *list_; }
    const ChatListModel& chats() const { return *chats_; }
    Recent shownRecent() const { return shown_; }
    // The rename field while a listed chat is being renamed.
    RenameRow* renameRow() const;
    QWidget& footer() const { return *footer_; }
    QLabel& footerLabel() const { return *email_; }
    Avatar& avatar() const { return *avatar_; }
    NemiMark& mark() const { return *mark_; }
    // The brand mark and the desktop cat's name, one element to a screen
    // reader, which hears headerLabel().
    QWidget& header() const { return *header_; }
    QString headerLabel() const;

private:
    QWidget* buildHeader();
    QWidget* buildRecent();
    QWidget* buildFooter();
    void refresh();
    void refreshList();
    void refreshRename();
    void startRename(const QString& id);
    void openChat(const QModelIndex& index);

    AppModel& model_;
    ConversationStore& conversations_;
    const DesignContext& design_;
    std::function<QDateTime()> now_;
    QWidget* header_ = nullptr;
    NemiMark* mark_ = nullptr;
    QLabel* catName_ = nullptr;
    std::map<HomeTab, NemiSidebarRow*> tabs_;
    // The tab the rows show chosen, until the model chooses another.
    std::optional<HomeTab> chosen_;
    QWidget* recentBox_ = nullptr;
    QSpacerItem* recentRoom_ = nullptr;
    NemiPillField* search_ = nullptr;
    QStackedWidget* recentStack_ = nullptr;
    SkeletonRows* skeleton_ = nullptr;
    ChatListView* list_ = nullptr;
    ChatListModel* chats_ = nullptr;
    ChatRowDelegate* delegate_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* footer_ = nullptr;
    QWidget* accountButton_ = nullptr;
    Avatar* avatar_ = nullptr;
    QLabel* email_ = nullptr;
    NemiPillButton* signIn_ = nullptr;
    Recent shown_ = Recent::noChats;
    QString renameText_;
    // The chat whose rename field is in the list now.
    std::optional<QString> renaming_;
};

} // namespace nemi
