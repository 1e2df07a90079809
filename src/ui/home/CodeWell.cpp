#include "ui/home/CodeWell.h"

#include "core/design/NemiTextStyle.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace nemi {

namespace {

constexpr double wellCorner = 16;
// The button reaches past the header: 10 above and below, 7 at the end.
constexpr int buttonReachY = 10;
constexpr int buttonReachX = 7;

} // namespace

CodeWell::CodeWell(const DesignContext& design, std::function<void(const QString&)> copy, QWidget* parent)
    : CodeWellView(parent)
    , design_(design)
    , label_(new NemiText(design, QStringLiteral("Code"), NemiTextStyle::overline, std::nullopt, NemiPalette::inkSecondary, this))
    , copy_(new NemiPillButton(design, {.role = NemiPillRole::text, .size = NemiPillSize::small}, this))
    , scroller_(new QScrollArea(this))
    , text_(new ChatTextView)
{
    label_->setOneLine(Qt::ElideRight);
    copy_->setText(QStringLiteral("Copy"));
    copy_->setAccessibleName(QStringLiteral("Copy code"));
    connect(copy_, &QAbstractButton::clicked, this, [this, copy = std::move(copy)] { copy(wholeCode(body_)); });
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidgetResizable(false);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller_->viewport()->setAutoFillBackground(false);
    scroller_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroller_->setWidget(text_);
    text_->setAutoFillBackground(false);
    copy_->resize(copy_->sizeHint());
    design.repaintOnSchemeChange(*this);
}

void CodeWell::setCode(const std::optional<QString>& language, const QString& body, const ChatTextView::Look& look)
{
    body_ = body;
    label_->setText(language.value_or(QStringLiteral("Code")));
    text_->setContent(SpannedText{body, {}}, look);
    layOut();
    updateGeometry();
}

int CodeWell::naturalWidth() const
{
    return text_->naturalWidth() + 2 * padding;
}

int CodeWell::headerHeight() const
{
    return std::max(label_->sizeHint().height(), static_cast<int>(copy_->visualRect().height()) - 2 * buttonReachY);
}

int CodeWell::scrollBarHeight(int width) const
{
    const int inner = width - 2 * padding;
    return text_->naturalWidth() > inner ? scroller_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
}

int CodeWell::above() const
{
    return joinedAbove() ? 0 : padding + headerHeight() + spacing;
}

int CodeWell::below() const
{
    return joinedBelow() ? 0 : codeBottom + padding;
}

int CodeWell::heightForWidth(int width) const
{
    const int code = text_->heightForWidth(std::max(1, text_->naturalWidth()));
    return above() + code + scrollBarHeight(width) + below();
}

void CodeWell::joinsChanged()
{
    // A section under the first has no header of its own.
    label_->setVisible(!joinedAbove());
    copy_->setVisible(!joinedAbove());
    layOut();
    updateGeometry();
}

void CodeWell::resizeEvent(QResizeEvent*)
{
    layOut();
}

void CodeWell::layOut()
{
    const int inner = std::max(1, width() - 2 * padding);
    const int header = headerHeight();
    label_->setGeometry(padding, padding, inner / 2, header);
    // The pill's own rectangle ends 7 past the content's trailing edge.
    copy_->resize(copy_->sizeHint());
    const QRectF pill = copy_->visualRect();
    const int pillRight = padding + inner + buttonReachX;
    const int x = pillRight - static_cast<int>(pill.right());
    const int y = padding + header / 2 - static_cast<int>(pill.center().y());
    copy_->move(x, y);
    const int natural = std::max(1, text_->naturalWidth());
    const int code = text_->heightForWidth(natural);
    const int bottom = joinedBelow() ? 0 : codeBottom;
    text_->resize(natural, code + bottom);
    scroller_->setGeometry(padding, above(), inner, code + bottom + scrollBarHeight(width()));
}

void CodeWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    painter.setBrush(toQColor(NemiPalette::bgSunken, scheme));
    painter.setPen(QPen(toQColor(NemiPalette::hairline, scheme), 1));
    painter.drawRoundedRect(outline(wellCorner), wellCorner, wellCorner);
}

} // namespace nemi
