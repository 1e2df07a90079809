#pragma once

#include "core/policy/GuardFacts.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace nemi {

// What the clipboard held, every item with all its forms, so that it can be
// put back as it was.
struct PasteboardSnapshot {
    struct Item {
        std::vector<std::pair<QString, QByteArray>> entries; // type and data, in order

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> items;

    bool operator==(const PasteboardSnapshot&) const = default;
};

// The clipboard as computer use pastes through it: the text is written with
// the marks that keep clipboard managers from keeping it, and what the user
// had is put back after.
class Pasteboarding {
public:
    virtual ~Pasteboarding() = default;

    // Grows with every change of the clipboard, ours and others'.
    virtual int changeCount() = 0;
    virtual PasteboardSnapshot snapshot() = 0;
    // Replaces the contents with the text; the change count after it, or
    // none when the text could not be put there (nothing was changed).
    virtual std::optional<int> write(const QString& text) = 0;
    virtual ClipboardFacts clipboardFacts() = 0;
    virtual void restore(const PasteboardSnapshot& snapshot) = 0;
};

} // namespace nemi
