#pragma once

#include "platform/Pasteboarding.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace nemi {

// Puts text on the clipboard for a paste and what the user had there back a
// moment later, unless the user has copied something since. Back-to-back
// pastes keep the contents from before the first, and only the last one's
// restore acts. Any thread; the restore runs where `later` puts it.
class PasteboardKeeper : public std::enable_shared_from_this<PasteboardKeeper> {
public:
    using Later = std::function<void(double seconds, std::function<void()> work)>;

    PasteboardKeeper(std::shared_ptr<Pasteboarding> pasteboard, Later later);

    // Writes the text, the restore due `restoreAfter` seconds later; false
    // when the text could not be put on the clipboard (nothing changed).
    bool write(const QString& text, double restoreAfter);
    // Puts the saved contents back if `generation` is the latest write and
    // the clipboard still holds what it wrote; else drops them or waits for
    // the later restore.
    void restore(int generation);

private:
    const std::shared_ptr<Pasteboarding> pasteboard_;
    const Later later_;
    std::mutex lock_;
    std::optional<PasteboardSnapshot> original_;
    int ours_ = 0;       // the change count right after the last write
    int generation_ = 0; // writes so far
};

} // namespace nemi
