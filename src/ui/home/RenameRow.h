#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

namespace nemi {

class DesignContext;

// The field that stands in a chat row while its title is edited: Return
// commits, Escape cancels, and losing the keyboard does neither, so the row
// stays until its owner ends the editing. It takes the keyboard as it shows.
class RenameRow final : public QWidget {
    Q_OBJECT

public:
    RenameRow(const DesignContext& design, const QString& text, std::function<void()> commit,
        std::function<void()> cancel, QWidget* parent = nullptr);

    QLineEdit& field() const { return *field_; }
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const DesignContext& design_;
    QLineEdit* field_;
    std::function<void()> commit_;
    std::function<void()> cancel_;
};

} // namespace nemi
