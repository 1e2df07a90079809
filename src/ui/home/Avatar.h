#pragma once

#include <QWidget>

#include <optional>

namespace nemi {

class DesignContext;

// The account's initial on a deep gradient circle, `side` points across: in
// the sidebar's footer and the Settings tab's account card. The button around
// it carries what a screen reader says.
class Avatar final : public QWidget {
    Q_OBJECT

public:
    // Shown when the address holds no letter or number.
    static constexpr QStringView fallback = u"N";

    Avatar(const DesignContext& design, std::optional<QString> email, int side, QWidget* parent = nullptr);

    // The first user-perceived character of the address that is a letter or
    // a number, upper-cased ("ß" gives "SS").
    static QString initial(const std::optional<QString>& email);

    void setEmail(std::optional<QString> email);
    const QString& shownInitial() const { return initial_; }

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    int side_;
    QString initial_;
};

} // namespace nemi
