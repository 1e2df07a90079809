#include "ui/cats/create/PoseTile.h"

#include "core/design/NemiTextStyle.h"
#include "platform/AccessibilitySettings.h"
#include "ui/cats/CatsAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/MotionValue.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SymbolCatalog.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace nemi {

namespace {

constexpr double areaRadius = 16;
constexpr double checkerCell = 8;
constexpr double picturePadding = 4;
constexpr int spinnerSize = 28;
// How far the redraw button's pill stands in from the picture area's top
// and trailing edges.
constexpr int redrawInset = 6;

QPainterPath roundedArea(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, areaRadius, areaRadius);
    return path;
}

// The picture area: the checkerboard and, once loaded, the drawn pose fitted
// inside it; the spinner and the failed badge stand over it.
class PoseArea final : public QWidget {
public:
    PoseArea(const DesignContext& design, const QImage& picture, std::function<double()> opacity,
        std::function<void()> placed)
        : design_(design)
        , picture_(picture)
        , opacity_(std::move(opacity))
        , placed_(std::move(placed))
    {
        design.repaintOnSchemeChange(*this);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedHeight(static_cast<int>(PoseTile::pictureHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool showsPicture = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(roundedArea(rect()));
        CheckerBackdrop::paint(painter, rect(), checkerCell, design_.scheme());
        if (showsPicture && !picture_.isNull()) {
            const QRectF room = QRectF(rect()).adjusted(picturePadding, picturePadding, -picturePadding, -picturePadding);
            QSizeF fitted = picture_.deviceIndependentSize();
            fitted.scale(room.size(), Qt::KeepAspectRatio);
            const QRectF target(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(opacity_());
            painter.drawImage(target, picture_);
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placed_();
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        placed_();
    }

private:
    const DesignContext& design_;
    const QImage& picture_;
    std::function<double()> opacity_;
    std::function<void()> placed_;
};

// "Didn't work" under the warning symbol on raised paper.
class FailedBadge final : public QWidget {
public:
    explicit FailedBadge(const DesignContext& design)
        : design_(design)
    {
        design.repaintOnSchemeChange(*this);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(sizeHint());
    }

    static QString text() { return QStringLiteral("Didn't work"); }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        const double width = std::max(metrics.horizontalAdvance(text()), symbolSide) + 2 * 12;
        const double height = symbolSide + 4 + metrics.height() + 2 * 8;
        return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = design_.scheme();
        painter.fillPath(roundedArea(rect()), toQColor(NemiPalette::bgElevated, scheme));
        const QColor warning = toQColor(NemiPalette::warning, scheme);
        SymbolCatalog::paint(painter, u"exclamationmark.triangle.fill",
            QRectF((width() - symbolSide) / 2, 8, symbolSide, symbolSide), warning);
        painter.setFont(font());
        painter.setPen(warning);
        painter.drawText(QRectF(0, 8 + symbolSide + 4, width(), height() - 8 - symbolSide - 4),
            Qt::AlignHCenter | Qt::AlignTop, text());
    }

    QFont font() const { return nemiFont(NemiTextStyle::caption, std::nullopt, design_.accessibility().textScale()); }

private:
    static constexpr double symbolSide = 16;
    const DesignContext& design_;
};

} // namespace

void CheckerBackdrop::paint(QPainter& painter, const QRectF& area, double cell, ColorScheme scheme)
{
    painter.fillRect(area, toQColor(NemiPalette::bgSunken, scheme));
    const QColor square = toQColor(NemiPalette::inkSecondary, scheme, 0.1);
    for (const QRectF& r : PoseTileRules::checkerSquares(area.size(), cell)) {
        painter.fillRect(r.translated(area.topLeft()), square);
    }
}

PoseTile::PoseTile(
    const DesignContext& design, ImageLoader& previews, CatJob::Still still, std::function<void()> redraw, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , previews_(previews)
    , still_(std::move(still))
    , pictureIn_(std::make_unique<MotionValue>(design, 0.0, [this] { area_->update(); }))
    , look_(std::make_unique<LookCrossfade>(design, *this, NemiMotion::pop))
{
    installCatsAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    card_ = new NemiCard(design, NemiCardKind::row, 8, NemiElevation::e1, this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* area = new PoseArea(design, picture_, [this] { return pictureIn_->value(); }, [this] { placeRedraw(); });
    area_ = area;
    stack_ = new QGridLayout(area);
    stack_->setContentsMargins(0, 0, 0, 0);
    spinner_ = new NemiPawSpinner(design, spinnerSize);
    badge_ = new FailedBadge(design);
    stack_->addWidget(spinner_, 0, 0, Qt::AlignCenter);
    stack_->addWidget(badge_, 0, 0, Qt::AlignCenter);
    column->addWidget(area);

    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(8, 0, 0, 0);
    nameRow->setSpacing(4);
    name_ = new NemiText(design, PoseTileRules::name(still_.name), NemiTextStyle::callout, NemiFontWeight::bold);
    name_->setOneLine(Qt::ElideRight);
    name_->setMinimumHeight(36);
    name_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    nameRow->addWidget(name_, 1);
    column->addLayout(nameRow);
    card_->setContent(body);
    // Over the card, in the picture's top trailing corner (placeRedraw), not
    // in the name row: beside the name, its pill with the 44 points of hit
    // height and the room for its shadow and ring would leave the name too
    // little width in the grid's narrower columns.
    redraw_ = new NemiIconButton(design, QStringLiteral("arrow.clockwise"), QStringLiteral("Redraw this pose"),
        NemiPillRole::secondary, NemiPillSize::small, this);

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(card_);

    connect(redraw_, &QAbstractButton::clicked, this, [act = std::move(redraw)] { act(); });
    showState();
    fetch();
}

PoseTile::~PoseTile()
{
    dropFetch();
}

void PoseTile::setStill(CatJob::Still still)
{
    const auto apply = [&] {
        still_ = std::move(still);
        name_->setText(PoseTileRules::name(still_.name));
        if (still_.preview != fetched_) {
            dropFetch();
            picture_ = QImage();
            pictureIn_->setAt(0);
            fetch();
        }
        showState();
    };
    if (still.state != still_.state) {
        look_->change(apply);
    } else {
        apply();
    }
}

double PoseTile::pictureOpacity() const
{
    return pictureIn_->value();
}

const QWidget* PoseTile::fadingLook() const
{
    return look_->fading();
}

PoseTileRules::Content PoseTile::shown() const
{
    const PoseTileRules::Content content = PoseTileRules::content(still_);
    if (content == PoseTileRules::Content::picture && picture_.isNull()) {
        return PoseTileRules::Content::spinner;
    }
    return content;
}

QString PoseTile::badgeTip() const
{
    return badge_->toolTip();
}

void PoseTile::fetch()
{
    fetched_ = still_.preview;
    if (!still_.preview || !ImageLoader::reads(*still_.preview)) {
        return;
    }
    fetching_ = previews_.load(*still_.preview, [this](std::optional<QImage> image) {
        fetching_.reset();
        if (image) {
            picture_ = std::move(*image);
            pictureIn_->setAt(0);
            pictureIn_->moveTo(1, NemiMotion::fade);
            showState();
        }
    });
}

void PoseTile::dropFetch()
{
    if (fetching_) {
        previews_.cancel(*fetching_);
        fetching_.reset();
    }
}

void PoseTile::showState()
{
    const PoseTileRules::Content content = shown();
    auto* area = static_cast<PoseArea*>(area_);
    area->showsPicture = content == PoseTileRules::Content::picture;
    spinner_->setVisible(content == PoseTileRules::Content::spinner);
    badge_->setVisible(content == PoseTileRules::Content::failedBadge);
    badge_->setToolTip(still_.error.value_or(QString()));
    const bool redraws = PoseTileRules::redraws(still_);
    redraw_->setVisible(redraws);
    // The badge stands centred below the button rather than under it.
    const int below = redraws && content == PoseTileRules::Content::failedBadge ? redrawBottom() : 0;
    stack_->setContentsMargins(0, below, 0, 0);
    area->update();
}

int PoseTile::redrawBottom() const
{
    return redrawInset + redraw_->frameSizeHint().width();
}

void PoseTile::placeRedraw()
{
    if (redraw_ == nullptr) {
        return;
    }
    const QRect area(area_->mapTo(this, QPoint()), area_->size());
    const QSize frame = redraw_->frameSizeHint();
    // The icon pill is square; its hit padding lies above and below it.
    const int hitPadding = (frame.height() - frame.width()) / 2;
    const QRect hit(area.x() + area.width() - redrawInset - frame.width(), area.y() + redrawInset - hitPadding,
        frame.width(), frame.height());
    redraw_->setGeometry(hit.marginsAdded(redraw_->overdrawMargins()));
    redraw_->raise();
}

} // namespace nemi
