#include "ui/computer/ComputerCardView.h"

#include "core/design/NemiCardStyle.h"
#include "ui/approval/ApproveButton.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace nemi {

namespace {

constexpr double pictureCorner = 16;
constexpr int requestSpacing = 2;
constexpr int buttonsTopRoom = 4;

// The screenshot, scaled to fit the card's width and at most pictureHeight
// high, in a rounded frame edged with the hairline. Decorative: the texts
// say what it shows.
class CardPicture final : public QWidget {
public:
    CardPicture(const DesignContext& design, QImage image, QWidget* parent)
        : QWidget(parent)
        , design_(design)
        , image_(std::move(image))
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return fitted(width).height(); }
    QSize sizeHint() const override { return fitted(ComputerCardView::cardWidth - 2 * ComputerCardView::padding); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QSize size = fitted(width());
        const QRectF frame(QPointF((width() - size.width()) / 2.0, 0), QSizeF(size));
        QPainterPath rounded;
        rounded.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), pictureCorner, pictureCorner);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipPath(rounded);
        painter.drawImage(frame, image_);
        painter.setClipping(false);
        painter.strokePath(rounded, QPen(toQColor(NemiPalette::hairline, design_.scheme()), 1));
    }

private:
    QSize fitted(int width) const
    {
        if (image_.isNull() || width <= 0) {
            return {};
        }
        return image_.size().scaled(width, ComputerCardView::pictureHeight, Qt::KeepAspectRatio);
    }

    const DesignContext& design_;
    QImage image_;
};

} // namespace

ComputerCardView::ComputerCardView(
    const DesignContext& design, const ComputerCard& card, const QImage& image, Actions actions, QWidget* parent)
    : ApprovalPaper(parent)
    , design_(design)
    , card_(card)
    , actions_(std::move(actions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setGlassModeOverride(*this, NemiGlassMode::opaque);
    setAccessibleName(card_.title);
    setFixedWidth(cardWidth);

    auto* paper = new NemiCard(design, NemiCardKind::hero, padding, std::nullopt, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(paper);
    stack_ = new QWidget(paper);
    auto* stack = new QVBoxLayout(stack_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    paper->setContent(stack_);

    auto* title = new NemiText(design, card_.title, NemiTextStyle::headline, std::nullopt, NemiPalette::ink, stack_);
    title->setHeading(true);
    stack->addWidget(title);
    if (card_.request) {
        auto* block = new QWidget(stack_);
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(requestSpacing);
        lines->addWidget(new NemiText(
            design, QStringLiteral("Your request"), NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary, block));
        auto* request = new NemiText(design, *card_.request, NemiTextStyle::body, std::nullopt, NemiPalette::ink, block);
        request->setLineLimit(requestLines);
        lines->addWidget(request);
        stack->addWidget(block);
    }
    if (!image.isNull()) {
        picture_ = new CardPicture(design, image, stack_);
        stack->addWidget(picture_);
    }
    if (!card_.detail.isEmpty()) {
        stack->addWidget(new NemiText(design, card_.detail, NemiTextStyle::callout, std::nullopt, NemiPalette::ink, stack_));
    }
    if (card_.reason) {
        stack->addWidget(
            new NemiText(design, *card_.reason, NemiTextStyle::callout, NemiFontWeight::bold, NemiPalette::warning, stack_));
    }
    if (card_.disclosure) {
        stack->addWidget(new NemiText(
            design, *card_.disclosure, NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary, stack_));
    }
    notice_ = new NemiText(design, QString(), NemiTextStyle::callout, NemiFontWeight::bold, NemiPalette::danger, stack_);
    notice_->hide();
    stack->addWidget(notice_);

    auto* buttons = new QWidget(stack_);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, buttonsTopRoom, 0, 0);
    row->setSpacing(spacing);
    deny_ = new NemiPillButton(design,
        NemiPillButtonStyle{.role = NemiPillRole::secondary, .size = NemiPillSize::regular, .fullWidth = true}, buttons);
    deny_->setText(card_.denyLabel);
    deny_->setAccessibleName(card_.denyLabel);
    deny_->setFocusPolicy(Qt::StrongFocus);
    connect(deny_, &QAbstractButton::clicked, this, [this] {
        if (actions_.deny) {
            actions_.deny();
        }
    });
    auto* approve = new ApproveButton(design,
        NemiPillButtonStyle{
            .role = card_.kind == ComputerCard::Kind::commit ? NemiPillRole::destructive : NemiPillRole::primary,
            .size = NemiPillSize::regular,
            .fullWidth = true},
        buttons);
    approve_ = approve;
    approve_->setText(card_.approveLabel);
    approve_->setAccessibleName(card_.approveLabel);
    approve_->setAccessibleDescription(QStringLiteral("Needs a click."));
    approve_->setFocusPolicy(Qt::StrongFocus);
    connect(approve_, &QAbstractButton::clicked, this, [this, approve] {
        if (actions_.approve) {
            actions_.approve(approve->cause());
        }
    });
    row->addWidget(deny_, 1);
    row->addWidget(approve_, 1);
    stack->addWidget(buttons);
    refit();
}

ComputerCardView::~ComputerCardView() = default;

void ComputerCardView::showNotice(const QString& text)
{
    notice_->setText(text);
    notice_->setAccessibleName(text);
    notice_->show();
    refit();
}

void ComputerCardView::refit()
{
    for (QWidget* box : findChildren<QWidget*>()) {
        box->updateGeometry();
    }
    const int height = fittingHeight();
    resize(width(), height);
    // Every box lays out its new room at once, outer ones first.
    layout()->activate();
    for (QWidget* box : findChildren<QWidget*>()) {
        if (box->layout()) {
            box->layout()->activate();
        }
    }
    if (height != lastHeight_) {
        lastHeight_ = height;
        Q_EMIT fittingHeightChanged(height);
    }
}

QRectF ComputerCardView::paperRect() const
{
    const auto* paper = findChild<NemiCard*>();
    return paper->paperRect().translated(paper->pos());
}

int ComputerCardView::fittingHeight() const
{
    return layout()->totalHeightForWidth(width());
}

} // namespace nemi
