#pragma once

#include "core/tools/PermissionCheck.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace nemi {

class DesignContext;
class NemiChip;
class NemiPillButton;
class NemiText;
class PermissionsMonitorPort;

// The round badge before a step: the step's number on the deep fill while
// the permission is missing, a tick on mint once it is granted.
class PermissionBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 28;

    PermissionBadge(const DesignContext& design, int number, QWidget* parent = nullptr);

    bool isGranted() const { return granted_; }
    void setGranted(bool granted);
    int number() const { return number_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    int number_;
    bool granted_ = false;
};

// One step of the checklist: its badge, its title with a chip that says
// "Allowed" or "Not yet", and while it is missing, the one sentence that says
// why and, when Nemi can lift it, the button that does.
class PermissionStep final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        bool granted = false;
        PermissionCheck blocker;

        bool operator==(const Look&) const = default;
    };

    // What Nemi can do itself about a reason it can lift.
    struct Fix {
        QString title;
        std::function<void()> run;
    };

    PermissionStep(const DesignContext& design, int number, const QString& title, std::optional<Fix> fix,
        QWidget* parent = nullptr);

    void setLook(const Look& look);

    const PermissionBadge& badge() const { return *badge_; }
    const NemiChip& chip() const { return *chip_; }
    // Hidden while the permission is granted or Nemi does not know why not.
    const NemiText& reason() const { return *reason_; }
    // Shown only while Nemi can lift what stops the permission; none for a
    // step that Nemi can never help with.
    NemiPillButton* fixButton() const { return fix_; }

private:
    void placeChip(bool granted);

    const DesignContext& design_;
    PermissionBadge* badge_;
    QWidget* titleRow_;
    NemiChip* chip_ = nullptr;
    NemiText* reason_;
    NemiPillButton* fix_ = nullptr;
    QWidget* fixSlot_ = nullptr;
    std::optional<Look> look_;
};

// The card in the Settings tab that shows the two permissions computer use
// needs (1: see the screen, 2: click and type), why one is missing and what
// to do about it, and the restart notice when a permission waits for one. It
// keeps the monitor reading once a second while it is on screen. Only a fix
// Nemi can make itself gets a button: switching accessibility on; the rest
// happen outside Nemi, and the sentence says where.
class PermissionChecklist final : public QWidget {
    Q_OBJECT

public:
    PermissionChecklist(const DesignContext& design, PermissionsMonitorPort& permissions, QWidget* parent = nullptr);
    ~PermissionChecklist() override;

    // 0 is "Let Nemi see your screen", 1 "Let Nemi click and type".
    const PermissionStep& step(int index) const { return *steps_.at(static_cast<std::size_t>(index)); }
    // The sentence of the restart notice, shown with its button.
    const NemiText& restartNotice() const { return *restartNotice_; }
    NemiPillButton& restartButton() const { return *restartButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void watch(bool on);

    const DesignContext& design_;
    PermissionsMonitorPort& permissions_;
    std::array<PermissionStep*, 2> steps_{};
    NemiText* restartNotice_;
    NemiPillButton* restartButton_;
    QWidget* restartSlot_ = nullptr;
    bool watching_ = false;
};

} // namespace nemi
