#pragma once

#include "ui/design/NemiCard.h"

#include <optional>

namespace nemi {

class NemiChip;

// One way of asking the cat, on a row card: a peach tile with its symbol,
// the title with the keys to press beside it when there are any, and a
// line of detail under them. Read as one element that says it all.
class HowRow final : public NemiCard {
    Q_OBJECT

public:
    HowRow(const DesignContext& design, const QString& symbol, const QString& title, const QString& detail,
        std::optional<QString> keycap, QWidget* parent = nullptr);

    // The keys' chip; none without keys.
    NemiChip* keycap() const { return keycap_; }
    const QString& spokenLabel() const { return spoken_; }

private:
    NemiChip* keycap_ = nullptr;
    QString spoken_;
};

} // namespace nemi
