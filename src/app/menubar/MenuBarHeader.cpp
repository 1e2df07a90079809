#include "app/menubar/MenuBarHeader.h"

#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/ShapePaths.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <mutex>

namespace nemi {

namespace {

// Around the card, and within it.
constexpr int sideInset = 8;
constexpr int endInset = 4;
constexpr int padding = 12;
constexpr int spacing = 12;
constexpr int lineGap = 2;
constexpr int markSide = 44;
constexpr double cornerRadius = 24;

QAccessibleInterface* headerInterface(const QString&, QObject* object)
{
    if (auto* header = qobject_cast<MenuBarHeader*>(object)) {
        return new AccessibleGroup(header);
    }
    return nullptr;
}

} // namespace

MenuBarHeader::MenuBarHeader(const DesignContext& design, std::function<void()> onSignIn, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , mark_(new NemiMark(design, NemiExpression::happy, std::nullopt, this))
    , title_(new NemiText(design, QStringLiteral("Nemi"), NemiTextStyle::headline, std::nullopt, NemiPalette::ink, this))
    , sentence_(new NemiText(design, QString(), NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary, this))
    , signIn_(new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::small}, this))
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&headerInterface); });
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    title_->setOneLine(Qt::ElideMiddle);
    sentence_->setLineLimit(2);
    signIn_->setText(QStringLiteral("Sign in"));
    signIn_->setToolTip(QStringLiteral("Sign in to Nemi"));
    connect(signIn_, &NemiPillButton::clicked, this, [onSignIn = std::move(onSignIn)] { onSignIn(); });
    setMinimumWidth(narrowest);
    // Until the menu stretches it to its own width.
    resize(narrowest, height());
    setStatus(MenuBarStatus{});
}

void MenuBarHeader::setStatus(const MenuBarStatus& status)
{
    mark_->setExpression(status.expression());
    title_->setText(status.title());
    sentence_->setText(status.sentence());
    signIn_->setVisible(!status.signedIn);
    setFixedHeight(fittingHeight());
    placeChildren();
    update();
}

MenuBarHeader::Layout MenuBarHeader::layOut() const
{
    Layout out;
    const int left = sideInset + padding;
    const int right = std::max(narrowest, width()) - sideInset - padding;
    int textRight = right;
    QSize buttonFrame;
    if (!signIn_->isHidden()) {
        buttonFrame = signIn_->frameSizeHint();
        textRight = right - buttonFrame.width() - spacing;
    }
    const int textLeft = left + markSide + spacing;
    const int textWidth = std::max(1, textRight - textLeft);
    const int titleHeight = title_->sizeHint().height();
    const int sentenceHeight = sentence_->heightForWidth(textWidth);
    const int textHeight = titleHeight + lineGap + sentenceHeight;
    const int contentHeight = std::max({markSide, textHeight, buttonFrame.height()});
    const int top = endInset + padding;
    const int middle = top + contentHeight / 2;

    out.mark = QRect(left, middle - markSide / 2, markSide, markSide);
    const int textTop = middle - textHeight / 2;
    out.title = QRect(textLeft, textTop, textWidth, titleHeight);
    out.sentence = QRect(textLeft, textTop + titleHeight + lineGap, textWidth, sentenceHeight);
    if (!signIn_->isHidden()) {
        // The button keeps room for its shadow and ring around the pill.
        const QRect frame(right - buttonFrame.width(), middle - buttonFrame.height() / 2, buttonFrame.width(),
            buttonFrame.height());
        out.button = frame.marginsAdded(signIn_->overdrawMargins());
    }
    out.height = top + contentHeight + padding + endInset;
    return out;
}

bool MenuBarHeader::offersSignIn() const
{
    return !signIn_->isHidden();
}

void MenuBarHeader::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void MenuBarHeader::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

int MenuBarHeader::fittingHeight() const
{
    return layOut().height;
}

QSize MenuBarHeader::sizeHint() const
{
    return {narrowest, fittingHeight()};
}

void MenuBarHeader::resizeEvent(QResizeEvent*)
{
    placeChildren();
    if (fittingHeight() != height()) {
        Q_EMIT fittingHeightChanged();
    }
}

void MenuBarHeader::placeChildren()
{
    const Layout layout = layOut();
    mark_->setGeometry(layout.mark);
    title_->setGeometry(layout.title);
    sentence_->setGeometry(layout.sentence);
    signIn_->setGeometry(layout.button);
}

void MenuBarHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const NemiHairline line = hairline(scheme, design_.accessibility().increasesContrast());
    const QRectF card = QRectF(rect()).adjusted(sideInset, endInset, -sideInset, -endInset);
    const NemiPillShape shape{cornerRadius};
    painter.fillPath(pillPath(shape, card), toQColor(NemiPalette::bgElevated, scheme));
    painter.strokePath(pillPath(shape.inset(line.width / 2), card), QPen(toQColor(line.color), line.width));
}

} // namespace nemi
