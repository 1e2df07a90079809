#pragma once

#include <QWidget>

namespace nemi {

class DesignContext;
class NemiChip;

// The password rule under the fields: a chip "8+ characters" that turns from
// an empty circle in outline to a success tick once the rule is met. A
// screen reader hears one element, "Password needs 8 or more characters",
// whose value says "Done" or "Not yet".
class PasswordRuleChip final : public QWidget {
    Q_OBJECT

public:
    explicit PasswordRuleChip(const DesignContext& design, QWidget* parent = nullptr);

    void setMet(bool met);
    bool isMet() const { return met_; }
    const NemiChip& chip() const { return *chip_; }

    QString spokenLabel() const;
    QString spokenValue() const;

    QSize sizeHint() const override;

private:
    void rebuild();

    const DesignContext& design_;
    NemiChip* chip_ = nullptr;
    bool met_ = false;
};

} // namespace nemi
