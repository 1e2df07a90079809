#pragma once

#include <QWidget>

namespace nemi {

class DesignContext;

// The line between the Google button and the e-mail fields: a hairline, the
// words "or use email" at their natural size, and a hairline. Decoration:
// screen readers skip it.
class SignInDivider final : public QWidget {
    Q_OBJECT

public:
    explicit SignInDivider(const DesignContext& design, QWidget* parent = nullptr);

    static QString words() { return QStringLiteral("or use email"); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont wordsFont() const;

    const DesignContext& design_;
};

} // namespace nemi
