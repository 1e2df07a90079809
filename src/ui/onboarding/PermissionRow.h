#pragma once

#include "ui/design/NemiCard.h"

namespace nemi {

class NemiChip;

// One of the two system permissions the cat may ask for later, on a row
// card: its number in a brand circle, what it is and why, and an "Off for
// now" chip, the same whatever the permission's real state: the step
// explains and asks for nothing. Read as one sentence.
class PermissionRow final : public NemiCard {
    Q_OBJECT

public:
    PermissionRow(const DesignContext& design, int number, const QString& title, const QString& detail,
        QWidget* parent = nullptr);

    NemiChip& chip() const { return *chip_; }
    // "Step 1: See your screen. So I can ... Off for now."
    const QString& spokenLabel() const { return spoken_; }

private:
    NemiChip* chip_;
    QString spoken_;
};

} // namespace nemi
