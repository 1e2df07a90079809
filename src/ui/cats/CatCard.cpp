#include "ui/cats/CatCard.h"

#include "core/cats/CatCopy.h"
#include "core/cats/CatsTabRules.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/cats/CatLooks.h"
#include "ui/cats/CatsAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/MotionValue.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiText.h"
#include "ui/design/PlainText.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/TransitionEffect.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace nemi {

namespace {

constexpr double cardInset = 12;
constexpr int thumbHeight = 150;
constexpr double thumbRadius = 24;
constexpr double pictureInset = 8;
constexpr double hoverScale = 1.05;
constexpr int sleepyMarkSide = 56;

} // namespace

// The picture area: the cat-stage gradient in a rounded rectangle, the
// cat's picture over it, or a sleepy mark while there is none.
class CatCard::Thumb final : public QWidget {
public:
    Thumb(const DesignContext& design, const CatCard& card)
        : design_(design)
        , card_(card)
        , mark_(new NemiMark(design, NemiExpression::sleepy, std::nullopt, this))
    {
        setFixedHeight(thumbHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        mark_->setFixedSize(sleepyMarkSide, sleepyMarkSide);
        design.repaintOnSchemeChange(*this);
    }

    // The mark fades out as the picture fades in over it.
    void showPicture(double opacity)
    {
        mark_->setVisible(opacity < 1);
        if (opacity > 0 && opacity < 1) {
            auto* fade = dynamic_cast<TransitionEffect*>(mark_->graphicsEffect());
            if (!fade) {
                fade = new TransitionEffect(mark_);
                mark_->setGraphicsEffect(fade);
            }
            fade->setState(1 - opacity, 1, 0);
        } else if (mark_->graphicsEffect()) {
            mark_->setGraphicsEffect(nullptr);
        }
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        mark_->move((width() - sleepyMarkSide) / 2, (height() - sleepyMarkSide) / 2);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area(rect());
        const QPainterPath shape = pillPath(NemiPillShape{thumbRadius, 0}, area);
        painter.setClipPath(shape);
        painter.fillPath(shape, linearGradient(NemiGradient::catStage, design_.scheme(), area.topLeft(), area.bottomLeft()));
        if (!card_.thumbnail_) {
            return;
        }
        const QImage& picture = *card_.thumbnail_;
        const QRectF room = area.adjusted(pictureInset, pictureInset, -pictureInset, -pictureInset);
        QSizeF fitted = QSizeF(picture.size()).scaled(room.size(), Qt::KeepAspectRatio);
        fitted *= card_.pictureScale();
        const QRectF placed(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.setOpacity(card_.pictureOpacity());
        painter.drawImage(placed, picture);
    }

private:
    const DesignContext& design_;
    const CatCard& card_;
    NemiMark* mark_;
};

CatCard::CatCard(const DesignContext& design, const CatLooks& looks, CatProfile cat, bool selected, bool active,
    Actions actions, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , looks_(looks)
    , cat_(std::move(cat))
    , selected_(selected)
    , active_(active)
    , actions_(std::move(actions))
    , hoverScale_(std::make_unique<MotionValue>(design, 1.0, [this] { thumb_->update(); }))
    , pictureIn_(std::make_unique<MotionValue>(design, 0.0, [this] { thumb_->showPicture(pictureIn_->value()); }))
    , look_(std::make_unique<LookCrossfade>(design, *this, NemiMotion::settle))
{
    installCatsAccessibility();
    auto* card = new NemiCard(design, NemiCardKind::row, cardInset, NemiElevation::e1);
    auto* body = new QWidget;
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    thumb_ = new Thumb(design, *this);
    column_->addWidget(thumb_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = new NemiText(design, cat_.name, NemiTextStyle::headline);
    name_->setOneLine(Qt::ElideRight);
    tagline_ = new NemiText(design, QString(), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    tagline_->setLineLimit(2);
    // Two lines always, so every card's texts are as tall.
    const QFontMetricsF metrics(nemiFont(NemiTextStyle::callout, std::nullopt, design.accessibility().textScale()));
    tagline_->setMinimumHeight(static_cast<int>(std::ceil(2 * metrics.lineSpacing())));
    texts->addWidget(name_);
    texts->addWidget(tagline_);
    column_->addLayout(texts);
    card->setContent(body);
    button_ = new NemiCardButton(design, NemiCardKind::row, card, this);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, [this] { actions_.select(); });
    if (looks_.watchPictures) {
        looks_.watchPictures(this, [this](const QString& id) {
            if (id == cat_.id && !thumbnail_) {
                look();
            }
        });
    }
    look();
    showState();
}

CatCard::~CatCard() = default;

void CatCard::look()
{
    thumbnail_ = looks_.thumbnail(cat_.id);
    abilities_ = looks_.abilities(cat_.id);
    // A card on screen fades its new picture in; one not yet shown does so
    // as it shows.
    if (thumbnail_ && isVisible()) {
        pictureIn_->setAt(0);
        pictureIn_->moveTo(1, NemiMotion::fade);
    } else {
        pictureIn_->setAt(0);
    }
    thumb_->showPicture(pictureIn_->value());
    showTexts();
}

void CatCard::setCat(CatProfile cat)
{
    if (cat == cat_) {
        return;
    }
    const bool sameCat = cat.id == cat_.id;
    cat_ = std::move(cat);
    name_->setText(cat_.name);
    if (!sameCat) {
        look();
    }
    showTexts();
    showState();
}

void CatCard::setState(bool selected, bool active, const MotionCurve& motion)
{
    if (selected == selected_ && active == active_) {
        return;
    }
    look_->change(
        [&] {
            selected_ = selected;
            active_ = active;
            showState();
        },
        motion);
}

void CatCard::setAdopting(bool adopting)
{
    if (adopting == adopting_) {
        return;
    }
    look_->change(
        [&] {
            adopting_ = adopting;
            showState();
        },
        NemiMotion::fade);
}

void CatCard::showTexts()
{
    tagline_->setText(CatCopy::tagline(cat_.source, abilities_));
}

void CatCard::showState()
{
    static_cast<NemiCard*>(button_->label())->setSelected(selected_);
    const CatsTabRules::ChipLook look = CatsTabRules::chipLook(CatsTabRules::cardChip(selected_, active_, adopting_));
    if (!chip_ || chip_->title() != look.title) {
        auto* chip = new NemiChip(design_, look.title, look.symbol, look.style);
        if (chip_) {
            delete column_->replaceWidget(chip_, chip);
            delete chip_;
        } else {
            column_->addWidget(chip, 0, Qt::AlignLeft);
        }
        chip_ = chip;
    }
    button_->update();
}

double CatCard::pictureScale() const
{
    return design_.accessibility().reducesMotion() ? 1.0 : hoverScale_->value();
}

double CatCard::pictureOpacity() const
{
    return pictureIn_->value();
}

const QWidget* CatCard::fadingLook() const
{
    return look_->fading();
}

void CatCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (thumbnail_ && pictureIn_->target() == 0) {
        pictureIn_->moveTo(1, NemiMotion::fade);
    }
}

std::unique_ptr<QMenu> CatCard::makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    const CatsTabRules::Menu items = CatsTabRules::menu(cat_.source, active_);
    if (items.adopt) {
        menu->addAction(PlainText::forAction(CatsTabRules::adoptTitle(cat_.name)), this, [this] { actions_.adopt(); });
    }
    if (items.remove) {
        menu->addAction(QStringLiteral("Delete"), this, [this] { actions_.remove(); });
    }
    return menu;
}

QString CatCard::accessibleLabel() const
{
    return CatsTabRules::cardLabel(cat_.name, active_);
}

QMargins CatCard::paperMargins() const
{
    const QRect paper = button_->outlineRect().toAlignedRect().translated(button_->pos());
    return QMargins(paper.left(), paper.top(), width() - 1 - paper.right(), height() - 1 - paper.bottom());
}

void CatCard::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = makeMenu();
    if (!menu->isEmpty()) {
        menu->exec(event->globalPos());
    }
}

void CatCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovering_ = true;
    if (!design_.accessibility().reducesMotion()) {
        hoverScale_->moveTo(hoverScale, NemiMotion::press);
    }
}

void CatCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovering_ = false;
    hoverScale_->moveTo(1.0, NemiMotion::press);
}

} // namespace nemi
