#pragma once

#include <QWidget>

namespace nemi {

class DesignContext;

// A day's label between two hairline rules across the transcript, read out
// as a heading.
class DaySeparator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int gap = 12;
    static constexpr int paddingY = 8;

    DaySeparator(const DesignContext& design, const QString& label, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return sizeHint().height(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;

    const DesignContext& design_;
    QString label_;
};

// What the transcript shows while the agent thinks over the person's last
// message: the thinking mark and the typing pill.
class TypingRow final : public QWidget {
    Q_OBJECT

public:
    explicit TypingRow(const DesignContext& design, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return sizeHint().height(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* mark_;
    QWidget* pill_;
};

} // namespace nemi
