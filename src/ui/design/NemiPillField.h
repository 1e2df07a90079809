#pragma once

#include "core/design/NemiFieldKind.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace nemi {

class DesignContext;
struct FieldMetrics;
class NemiFocusBinding;

// The reveal button of a password field: an eye that shows or hides the
// typed text. It never takes the keyboard, so typing goes on in the field.
class NemiRevealButton final : public QAbstractButton {
    Q_OBJECT

public:
    NemiRevealButton(const DesignContext& design, QWidget* parent);

    void setRevealed(bool revealed);
    bool isRevealed() const { return revealed_; }
    const QString& symbol() const { return symbol_; }

    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DesignContext& design_;
    bool revealed_ = false;
    QString symbol_;
};

// The app's one text-entry control: a line of text, or a field that grows
// downward within a range of lines, in a sunken pill with an optional leading
// symbol, a placeholder, its own focus ring and, for passwords, a button that
// shows the typed text. A click anywhere on the pill puts the keyboard in it.
//
// Like the pill buttons, the widget keeps room around its pill for the focus
// ring; pillRect() is the pill itself.
class NemiPillField final : public QWidget {
    Q_OBJECT

public:
    // title: the spoken name, and the placeholder when no prompt is given.
    // A vertical field grows downward; a password stays on one line.
    NemiPillField(const DesignContext& design, const QString& title, NemiFieldKind kind = NemiFieldKind::text,
        Qt::Orientation axis = Qt::Horizontal, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    NemiFieldKind kind() const { return kind_; }
    const QString& title() const { return title_; }

    // Shown while the field is empty; an empty prompt shows none.
    void setPrompt(std::optional<QString> prompt);
    // The placeholder shown now, if any.
    std::optional<QString> placeholder() const;

    // The symbol before the text; empty for none.
    void setSystemImage(const QString& name);
    // How many lines a vertical field shows, growing from the first to the last.
    void setLineLimit(int fewest, int most);
    // A plain field draws no pill and no ring of its own, for a surface that
    // is the field's look itself (the chat bar); its text keeps 4 points from
    // the sides and it is at least 44 points tall.
    void setPlain(bool plain);
    bool isPlain() const { return plain_; }
    // Run when the person presses Return, which then goes no further. A
    // one-line field without it lets Return on to its window.
    void setOnSubmit(std::function<void()> onSubmit) { onSubmit_ = std::move(onSubmit); }

    // Lets the caller own the focus: the field follows the binding and writes
    // it when the person moves the keyboard. Without one, the field keeps its own.
    void setFocusBinding(NemiFocusBinding* binding);
    NemiFocusBinding& focusBinding() const { return *binding_; }

    // Password fields: whether the typed text shows.
    bool isRevealed() const { return revealed_; }
    NemiRevealButton* revealButton() const { return reveal_; }
    // The control that takes the typing.
    QWidget* editor() const;

    QRectF pillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    void applyPlaceholder();
    void toggleReveal();
    void submit();
    void followBinding(bool focused);
    void layOut();
    const FieldMetrics& metrics() const;
    double glyphSize() const;
    double singleLineHeight() const;
    // The widths taken by the symbol and the reveal button beside the editor.
    double leadingWidth() const;
    double trailingWidth() const;
    double editorWidthFor(double fieldWidth) const;
    double contentHeightFor(double editorWidth) const;

    const DesignContext& design_;
    QString title_;
    NemiFieldKind kind_;
    Qt::Orientation axis_;
    std::optional<QString> prompt_;
    QString systemImage_;
    int fewestLines_ = 1;
    int mostLines_ = 1;
    std::function<void()> onSubmit_;
    NemiFocusBinding* ownBinding_;
    NemiFocusBinding* binding_;
    QMetaObject::Connection bindingConnection_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
    NemiRevealButton* reveal_ = nullptr;
    bool revealed_ = false;
    bool plain_ = false;
};

} // namespace nemi
