#include "computer/PasteboardKeeper.h"

namespace nemi {

PasteboardKeeper::PasteboardKeeper(std::shared_ptr<Pasteboarding> pasteboard, Later later)
    : pasteboard_(std::move(pasteboard))
    , later_(std::move(later))
{
}

bool PasteboardKeeper::write(const QString& text, double restoreAfter)
{
    int generation = 0;
    {
        const std::lock_guard lock(lock_);
        // Nobody wrote since our last write: what it saved is still the user's.
        if (!original_ || pasteboard_->changeCount() != ours_) {
            original_ = pasteboard_->snapshot();
        }
        const std::optional<int> written = pasteboard_->write(text);
        if (!written) {
            return false;
        }
        ours_ = *written;
        generation = ++generation_;
    }
    later_(restoreAfter, [weak = weak_from_this(), generation] {
        if (const std::shared_ptr<PasteboardKeeper> keeper = weak.lock()) {
            keeper->restore(generation);
        }
    });
    return true;
}

void PasteboardKeeper::restore(int generation)
{
    const std::lock_guard lock(lock_);
    if (generation != generation_ || !original_) {
        return;
    }
    const PasteboardSnapshot original = std::move(*original_);
    original_.reset();
    // A copy by the user since our write wins.
    if (pasteboard_->changeCount() == ours_) {
        pasteboard_->restore(original);
    }
}

} // namespace nemi
