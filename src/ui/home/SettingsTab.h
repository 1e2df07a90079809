#pragma once

#include "ui/design/NemiConfirmation.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace nemi {

class ActionRow;
class AppModel;
class DesignContext;
class NemiPillButton;
class NemiSegmentedPills;
class NemiText;
class SettingRow;
class SettingsCard;

// The home window's Settings pane: one scrolling column of cards under a
// header: the account, the look, the cat on the desktop, leave to act on its
// own (with the permission checklist while that is on), the shortcuts, the
// five most recent actions of the log, and about, with a developer switch
// shown only while Alt is held. Every control writes the model's setting,
// whose setter stores and applies it; the tab keeps none of its own and
// follows the model's changes. Main thread only.
class SettingsTab final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        AppModel& model;
        const DesignContext& design;
        // The program's icon, in the about card.
        QIcon icon;
        // The build after the version ("Version 0.1.0 (abc123)"); none when empty.
        QString build;
        // The modifier keys held now, read as the tab comes on screen.
        std::function<Qt::KeyboardModifiers()> heldModifiers;
        // The permission checklist, made each time computer control is
        // switched on and dropped when it goes off; none leaves no checklist.
        std::function<QWidget*(QWidget* parent)> makeChecklist;
    };

    // How many of the log's rows the recent actions list.
    static constexpr std::size_t recentActions = 5;
    static constexpr int columnMaxWidth = 640;

    SettingsTab(Parts parts, QWidget* parent = nullptr);
    ~SettingsTab() override;

    QScrollArea& scrollArea() const { return *scroll_; }

    // The account card: signed in, the e-mail and "Sign out"; signed out,
    // the sign-in prompt.
    NemiText* accountEmail() const { return accountEmail_; }
    NemiPillButton* signOutButton() const { return signOut_; }
    NemiText* signInPrompt() const { return signInPrompt_; }
    NemiPillButton* signInButton() const { return signIn_; }
    // The sign-out confirmation while it is open.
    NemiConfirmation* confirmation() const { return confirmation_; }

    NemiSegmentedPills& appearancePills() const { return *appearance_; }
    NemiSegmentedPills& sizePills() const { return *size_; }
    const NemiText& sizeDetail() const { return *sizeDetail_; }
    SettingRow& pauseRow() const { return *pause_; }
    SettingRow& soundRow() const { return *sound_; }
    SettingRow& hopRow() const { return *hop_; }
    SettingRow& tossRow() const { return *toss_; }
    SettingRow& computerRow() const { return *computer_; }
    // Made while computer control is on.
    QWidget* checklist() const { return checklist_; }

    const std::vector<ActionRow*>& actionRows() const { return actionRows_; }
    // While there are no rows.
    NemiText* actionsEmpty() const { return actionsEmpty_; }
    NemiPillButton* clearButton() const { return clear_; }

    const NemiText& versionLine() const { return *version_; }
    NemiPillButton& replayButton() const { return *replay_; }
    SettingRow& developerRow() const { return *developer_; }
    bool optionHeld() const { return optionHeld_; }

    // What "Sign out" in the account card does: asks first.
    void askToSignOut();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettingsCard* accountCard();
    SettingsCard* lookCard();
    SettingsCard* catCard();
    SettingsCard* computerCard();
    SettingsCard* shortcutsCard();
    SettingsCard* actionsCard();
    SettingsCard* aboutCard();

    void showAccount();
    void showCatName();
    void showComputerControl();
    void showActions();
    void setOptionHeld(bool held);
    void signOutAnswered(bool signOut);

    AppModel& model_;
    const DesignContext& design_;
    Parts parts_;
    QScrollArea* scroll_;

    QVBoxLayout* accountItems_ = nullptr;
    QWidget* accountBody_ = nullptr;
    NemiText* accountEmail_ = nullptr;
    NemiPillButton* signOut_ = nullptr;
    NemiText* signInPrompt_ = nullptr;
    NemiPillButton* signIn_ = nullptr;
    QPointer<NemiConfirmation> confirmation_;

    NemiSegmentedPills* appearance_ = nullptr;
    NemiSegmentedPills* size_ = nullptr;
    NemiText* sizeDetail_ = nullptr;
    SettingRow* pause_ = nullptr;
    SettingRow* sound_ = nullptr;
    SettingRow* hop_ = nullptr;
    SettingRow* toss_ = nullptr;
    SettingRow* computer_ = nullptr;
    SettingsCard* computerCard_ = nullptr;
    QPointer<QWidget> checklist_;

    SettingsCard* actionsCard_ = nullptr;
    QWidget* actionsBody_ = nullptr;
    std::vector<ActionRow*> actionRows_;
    NemiText* actionsEmpty_ = nullptr;
    NemiPillButton* clear_ = nullptr;

    NemiText* version_ = nullptr;
    NemiPillButton* replay_ = nullptr;
    SettingRow* developer_ = nullptr;
    bool optionHeld_ = false;
    bool watchingKeys_ = false;
};

} // namespace nemi
