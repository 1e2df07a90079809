#pragma once

#include "core/app/ActionRowWording.h"
#include "core/design/NemiGradient.h"
#include "core/tools/ActionLogEntry.h"
#include "ui/design/NemiCard.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace nemi {

class DesignContext;
class NemiChip;
class NemiSwitch;
class NemiText;

// The Settings tab's building blocks. They hold nothing but what they are
// given, draw with the design system's parts, and draw their texts as given.

// A titled card around one section of the settings: a gradient tile with the
// section's symbol and the title over the section's items, 16 points apart.
class SettingsCard final : public NemiCard {
    Q_OBJECT

public:
    SettingsCard(const DesignContext& design, const QString& title, const QString& symbol, NemiGradient gradient,
        QWidget* parent = nullptr);

    const NemiText& title() const { return *title_; }
    // Adds an item under the ones before it, as wide as the card.
    void add(QWidget* item);
    void add(QLayout* items);

private:
    NemiText* title_;
    QVBoxLayout* items_;
};

// A setting's switch with its name and an optional explanation under the
// name; at least 44 points high, the switch centred on the row however far
// the explanation wraps. A change of the switch by the person calls
// `changed`; setOn() from the model shows the value without calling it.
class SettingRow final : public QWidget {
    Q_OBJECT

public:
    SettingRow(const DesignContext& design, const QString& title, const std::optional<QString>& detail, bool on,
        std::function<void(bool)> changed, QWidget* parent = nullptr);

    const NemiText& title() const { return *title_; }
    // None when the row was made without one.
    NemiText* detail() const { return detail_; }
    NemiSwitch& toggle() const { return *switch_; }
    bool isOn() const;

    void setOn(bool on);
    void setDetail(const QString& detail);

private:
    NemiText* title_;
    NemiText* detail_ = nullptr;
    NemiSwitch* switch_;
};

// A shortcut's name with its keys as a keycap at the trailing edge; read as
// the name and the keys.
class ShortcutRow final : public QWidget {
    Q_OBJECT

public:
    ShortcutRow(const DesignContext& design, const QString& title, const QString& keys, QWidget* parent = nullptr);

    const NemiChip& keycap() const { return *keycap_; }

private:
    NemiChip* keycap_;
};

// One row of the action log in people's words: the step's symbol, what it
// did (at most two lines), and at the trailing edge how it ended as a chip
// over the row's time. Read as the words, the chip and the time.
class ActionRow final : public QWidget {
    Q_OBJECT

public:
    ActionRow(const DesignContext& design, const ActionLogEntry& entry, QWidget* parent = nullptr);

    const ActionLogEntry& entry() const { return entry_; }
    const ActionRowWording& wording() const { return wording_; }
    const NemiText& words() const { return *words_; }
    const NemiChip& chip() const { return *chip_; }
    const NemiText& time() const { return *time_; }

private:
    ActionLogEntry entry_;
    ActionRowWording wording_;
    NemiText* words_;
    NemiChip* chip_;
    NemiText* time_;
};

// What the cat still asks about, and never does, while it may act on its
// own: four fixed lines.
class ComputerPromises final : public QWidget {
    Q_OBJECT

public:
    // In order, in this desktop's words.
    static std::array<QString, 4> lines();

    explicit ComputerPromises(const DesignContext& design, QWidget* parent = nullptr);
};

} // namespace nemi
