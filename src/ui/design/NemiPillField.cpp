#include "ui/design/NemiPillField.h"

#include "core/design/NemiGlass.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFocusBinding.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace nemi {

// The sunken pill's room around the text; a plain field keeps less and
// draws neither pill nor ring.
struct FieldMetrics {
    double paddingX = 18;
    double paddingY = 12;
    double minHeight = 48;
    double room = focusRingReach;
};

namespace {

constexpr FieldMetrics sunkenMetrics{};
// A line of the body text is taller here than the 22 points a 44-point
// field leaves it with 11 above and below: 10 keeps one line at 44.
constexpr FieldMetrics plainMetrics{4, 10, 44, 0};
constexpr double spacing = 12;
constexpr double cornerCap = 28;
// The leading symbol at the normal text size; the reveal eye is a point larger.
constexpr double baseGlyph = 15;
constexpr double revealSide = 44;
// The reveal button reaches this far into the pill's own padding, so that its
// 44-point target does not make the pill grow.
constexpr double revealIntoTrailing = 14;
constexpr double revealIntoVertical = 12;
// An editor's natural width when nothing stretches the field.
constexpr double naturalEditorWidth = 200;

const NemiPillShape fieldShape{cornerCap, 0};

constexpr int scrollBarWidth = 10;
constexpr int scrollThumbWidth = 6;
constexpr double thumbOpacity = 0.5;

// The height of one line of the editor, as it lays its text out.
double lineHeight(const QFont& font)
{
    QTextLayout layout(QStringLiteral("X"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.height();
}

// How many lines the text takes when wrapped to width, each paragraph at
// least one, as the editor lays it out.
int visualLines(const QString& text, const QFont& font, double width)
{
    int lines = 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            ++lines;
        }
        layout.endLayout();
    }
    return std::max(lines, 1);
}

// The scroll bar of a field past its last line: a thin thumb on a clear
// track, in the scheme's colours. The desktop's own would keep the desktop's
// colours, a light bar in a dark field.
QString scrollBarSheet(ColorScheme scheme)
{
    const QColor thumb = toQColor(NemiPalette::inkSecondary, scheme);
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 0; border: none; }"
                          "QScrollBar::handle:vertical { background: rgba(%2, %3, %4, %5); border-radius: %6px;"
                          " margin: 0 %7px; min-height: 24px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(scrollBarWidth)
        .arg(thumb.red())
        .arg(thumb.green())
        .arg(thumb.blue())
        .arg(thumbOpacity * thumb.alphaF())
        .arg(scrollThumbWidth / 2)
        .arg((scrollBarWidth - scrollThumbWidth) / 2);
}

} // namespace

NemiRevealButton::NemiRevealButton(const DesignContext& design, QWidget* parent)
    : QAbstractButton(parent)
    , design_(design)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(sizeHint());
    setRevealed(false);
}

void NemiRevealButton::setRevealed(bool revealed)
{
    revealed_ = revealed;
    symbol_ = revealSymbol(revealed);
    setAccessibleName(revealLabel(revealed));
    setToolTip(revealLabel(revealed));
    update();
}

void NemiRevealButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double glyph = baseGlyph * design_.accessibility().textScale() + 1;
    const QPointF centre = QRectF(rect()).center();
    SymbolCatalog::paint(painter, symbol_, QRectF(centre.x() - glyph / 2, centre.y() - glyph / 2, glyph, glyph),
        toQColor(NemiPalette::inkSecondary, design_.scheme()));
}

NemiPillField::NemiPillField(
    const DesignContext& design, const QString& title, NemiFieldKind kind, Qt::Orientation axis, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , title_(title)
    , kind_(kind)
    , axis_(kind == NemiFieldKind::password ? Qt::Horizontal : axis)
    , ownBinding_(new NemiFocusBinding(this))
    , binding_(ownBinding_)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    connect(&design.appearance(), &Appearance::changed, this, &NemiPillField::applyLook);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::IBeamCursor);

    QWidget* input = nullptr;
    if (axis_ == Qt::Vertical) {
        lines_ = new QPlainTextEdit(this);
        lines_->setFrameShape(QFrame::NoFrame);
        lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        lines_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        lines_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        lines_->setTabChangesFocus(true);
        lines_->document()->setDocumentMargin(0);
        lines_->viewport()->setAutoFillBackground(false);
        connect(lines_, &QPlainTextEdit::textChanged, this, [this] {
            updateGeometry();
            layOut();
            Q_EMIT textChanged(text());
        });
        input = lines_;
    } else {
        line_ = new QLineEdit(this);
        line_->setFrame(false);
        if (kind == NemiFieldKind::password) {
            line_->setEchoMode(QLineEdit::Password);
            reveal_ = new NemiRevealButton(design, this);
            connect(reveal_, &QAbstractButton::clicked, this, &NemiPillField::toggleReveal);
        }
        connect(line_, &QLineEdit::textChanged, this, &NemiPillField::textChanged);
        input = line_;
    }
    input->setAutoFillBackground(false);
    input->setAccessibleName(title);
    input->setInputMethodHints(fieldInputHints(kind));
    input->installEventFilter(this);
    setFocusProxy(input);
    bindingConnection_ = connect(binding_, &NemiFocusBinding::changed, this, &NemiPillField::followBinding);

    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(axis_ == Qt::Vertical);
    setSizePolicy(policy);
    applyLook();
    applyPlaceholder();
    resize(sizeHint());
}

QWidget* NemiPillField::editor() const
{
    return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(lines_);
}

QString NemiPillField::text() const
{
    return line_ ? line_->text() : lines_->toPlainText();
}

void NemiPillField::setText(const QString& text)
{
    if (text == this->text()) {
        return;
    }
    if (line_) {
        line_->setText(text);
    } else {
        // With the caret at the end, as a line edit leaves it: a draft put
        // back is typed on, not typed before.
        lines_->setPlainText(text);
        lines_->moveCursor(QTextCursor::End);
    }
}

void NemiPillField::setPrompt(std::optional<QString> prompt)
{
    prompt_ = std::move(prompt);
    applyPlaceholder();
}

std::optional<QString> NemiPillField::placeholder() const
{
    if (!text().isEmpty()) {
        return std::nullopt;
    }
    return fieldPrompt(prompt_, title_);
}

void NemiPillField::applyPlaceholder()
{
    const QString shown = fieldPrompt(prompt_, title_).value_or(QString());
    if (line_) {
        line_->setPlaceholderText(shown);
    } else {
        lines_->setPlaceholderText(shown);
        updateGeometry();
    }
    layOut();
}

void NemiPillField::setSystemImage(const QString& name)
{
    systemImage_ = name;
    updateGeometry();
    layOut();
    update();
}

void NemiPillField::setLineLimit(int fewest, int most)
{
    fewestLines_ = std::max(1, fewest);
    mostLines_ = std::max(fewestLines_, most);
    updateGeometry();
    layOut();
}

void NemiPillField::setFocusBinding(NemiFocusBinding* binding)
{
    disconnect(bindingConnection_);
    binding_ = binding ? binding : ownBinding_;
    bindingConnection_ = connect(binding_, &NemiFocusBinding::changed, this, &NemiPillField::followBinding);
    followBinding(binding_->value());
}

void NemiPillField::followBinding(bool focused)
{
    QWidget* input = editor();
    if (focused && !input->hasFocus()) {
        input->setFocus(Qt::OtherFocusReason);
    } else if (!focused && input->hasFocus()) {
        input->clearFocus();
    }
    update();
}

void NemiPillField::applyLook()
{
    const ColorScheme scheme = design_.scheme();
    QPalette palette = editor()->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) {
        palette.setColor(role, Qt::transparent);
    }
    palette.setColor(QPalette::Text, toQColor(NemiPalette::ink, scheme));
    palette.setColor(QPalette::PlaceholderText, toQColor(NemiPalette::inkSecondary, scheme));
    palette.setColor(QPalette::Highlight, toQColor(NemiPalette::brandFill, scheme));
    palette.setColor(QPalette::HighlightedText, toQColor(NemiPalette::onBrandFill, scheme));
    editor()->setPalette(palette);
    if (lines_) {
        lines_->verticalScrollBar()->setStyleSheet(scrollBarSheet(scheme));
    }
    editor()->setFont(nemiFont(NemiTextStyle::body, std::nullopt, design_.accessibility().textScale()));
    updateGeometry();
    layOut();
    update();
}

void NemiPillField::toggleReveal()
{
    const int cursor = line_->cursorPosition();
    const int selectionStart = line_->selectionStart();
    const int selectionLength = line_->selectedText().size();
    revealed_ = !revealed_;
    line_->setEchoMode(revealed_ ? QLineEdit::Normal : QLineEdit::Password);
    // Qt resets the input hints with the echo mode; a password keeps its own
    // whether it shows or not.
    Qt::InputMethodHints hints = fieldInputHints(kind_);
    hints.setFlag(Qt::ImhHiddenText, !revealed_);
    line_->setInputMethodHints(hints);
    if (selectionStart >= 0) {
        line_->setSelection(selectionStart, selectionLength);
    }
    line_->setCursorPosition(cursor);
    reveal_->setRevealed(revealed_);
    binding_->setValue(true);
    followBinding(true);
}

void NemiPillField::submit()
{
    if (onSubmit_) {
        onSubmit_();
    }
}

double NemiPillField::glyphSize() const
{
    return baseGlyph * design_.accessibility().textScale();
}

double NemiPillField::singleLineHeight() const
{
    // A line of text and the line editor's own pixel above and below it.
    return std::ceil(lineHeight(line_->font())) + 2;
}

double NemiPillField::leadingWidth() const
{
    return systemImage_.isEmpty() ? 0 : glyphSize() + spacing;
}

double NemiPillField::trailingWidth() const
{
    return reveal_ ? spacing + revealSide - revealIntoTrailing : 0;
}

double NemiPillField::editorWidthFor(double fieldWidth) const
{
    return std::max(1.0, fieldWidth - 2 * metrics().room - 2 * metrics().paddingX - leadingWidth() - trailingWidth());
}

double NemiPillField::contentHeightFor(double editorWidth) const
{
    double content = reveal_ ? revealSide - 2 * revealIntoVertical : 0;
    if (!systemImage_.isEmpty()) {
        content = std::max(content, glyphSize());
    }
    if (line_) {
        return std::max(content, singleLineHeight());
    }
    const double line = lineHeight(lines_->font());
    const int textLines = std::clamp(visualLines(text(), lines_->font(), editorWidth), fewestLines_, mostLines_);
    double editorHeight = textLines * line;
    if (const auto shown = placeholder()) {
        // The placeholder wraps and keeps its whole height.
        editorHeight = std::max(editorHeight, visualLines(*shown, lines_->font(), editorWidth) * line);
    }
    // The editor keeps a spare pixel below its last line, or it scrolls.
    return std::max(content, std::ceil(editorHeight) + 1);
}

QSize NemiPillField::sizeHint() const
{
    const double width = naturalEditorWidth + 2 * metrics().room + 2 * metrics().paddingX + leadingWidth() + trailingWidth();
    return {static_cast<int>(std::ceil(width)), heightForWidth(static_cast<int>(std::ceil(width)))};
}

QSize NemiPillField::minimumSizeHint() const
{
    const double width = 2 * metrics().room + 2 * metrics().paddingX + leadingWidth() + trailingWidth() + 24;
    return {static_cast<int>(std::ceil(width)), heightForWidth(static_cast<int>(std::ceil(width)))};
}

bool NemiPillField::hasHeightForWidth() const
{
    return axis_ == Qt::Vertical;
}

int NemiPillField::heightForWidth(int width) const
{
    const double pill = std::max(metrics().minHeight, contentHeightFor(editorWidthFor(width)) + 2 * metrics().paddingY);
    return static_cast<int>(std::ceil(pill + 2 * metrics().room));
}

QRectF NemiPillField::pillRect() const
{
    return QRectF(rect()).adjusted(metrics().room, metrics().room, -metrics().room, -metrics().room);
}

void NemiPillField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NemiPillField::layOut()
{
    const QRectF pill = pillRect();
    const double editorWidth = editorWidthFor(width());
    const double left = pill.left() + metrics().paddingX + leadingWidth();
    double editorHeight = 0;
    if (line_) {
        editorHeight = singleLineHeight();
    } else {
        editorHeight = std::min(contentHeightFor(editorWidth), pill.height() - 2 * metrics().paddingY);
    }
    editor()->setGeometry(QRectF(left, pill.center().y() - editorHeight / 2, editorWidth, editorHeight).toRect());
    if (reveal_) {
        const double right = pill.right() - metrics().paddingX + revealIntoTrailing;
        reveal_->move(QPointF(right - revealSide, pill.center().y() - revealSide / 2).toPoint());
    }
}

void NemiPillField::setPlain(bool plain)
{
    plain_ = plain;
    updateGeometry();
    layOut();
    update();
}

const FieldMetrics& NemiPillField::metrics() const
{
    return plain_ ? plainMetrics : sunkenMetrics;
}

void NemiPillField::paintEvent(QPaintEvent*)
{
    if (plain_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF pill = pillRect();
    paintSurface(painter, pill, fieldShape,
        paletteSurface(NemiPalette::bgSunken, scheme, design_.accessibility().increasesContrast()), scheme,
        design_.surfaces());
    if (!systemImage_.isEmpty()) {
        const double glyph = glyphSize();
        SymbolCatalog::paint(painter, systemImage_,
            QRectF(pill.left() + metrics().paddingX, pill.center().y() - glyph / 2, glyph, glyph),
            toQColor(NemiPalette::inkSecondary, scheme));
    }
    if (binding_->value()) {
        paintFocusRing(painter, pillPath(fieldShape.inset(-2), pill), scheme);
    }
}

void NemiPillField::mousePressEvent(QMouseEvent* event)
{
    if (!pillPath(fieldShape, pillRect()).contains(event->position())) {
        event->ignore();
        return;
    }
    editor()->setFocus(Qt::MouseFocusReason);
    binding_->setValue(true);
    event->accept();
}

bool NemiPillField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Show:
        if (lines_) {
            // The editor sizes its scroll bar as if every line but one were
            // hidden while it is not shown, and only does so again when it is
            // resized; it is told its size again once it shows.
            QResizeEvent resize(lines_->size(), lines_->size());
            QCoreApplication::sendEvent(lines_, &resize);
        }
        break;
    case QEvent::FocusIn:
        binding_->setValue(true);
        update();
        break;
    case QEvent::FocusOut: {
        // A context menu, or another window coming forward, leaves the
        // keyboard with the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            binding_->setValue(false);
        }
        update();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (line_ && isReturn && onSubmit_) {
            // Taken here: a line edit passes Return on to its parents after
            // it reported it, where a default action would run as well.
            submit();
            return true;
        }
        if (lines_ && isReturn) {
            // Return sends; Shift or Alt with it starts a new line.
            if (key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) {
                lines_->textCursor().insertText(QStringLiteral("\n"));
            } else {
                submit();
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nemi
