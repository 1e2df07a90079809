#include "ui/cats/create/PhotoWell.h"

#include "core/design/NemiCardStyle.h"
#include "ui/design/DesignContext.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SymbolCatalog.h"
#include "ui/cats/create/PhotoIntake.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace nemi {

namespace {

constexpr double kWellRadius = 24;
constexpr int kPromptSymbol = 30;
constexpr int kSpinnerSide = 36;
constexpr int kRemoveInset = 8;

} // namespace

// What the button shows: the square's fill and border, and on it the photo
// or the invitation.
class PhotoWell::Face final : public QWidget {
public:
    Face(const DesignContext& design, const PhotoWell& well, QWidget* parent)
        : QWidget(parent)
        , design_(design)
        , well_(well)
    {
        setFixedSize(kSide, kSide);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16 + kPromptSymbol + 8, 16, 16);
        column->setSpacing(8);
        column->addStretch();
        title_ = new NemiText(design, QStringLiteral("Drop a photo of your cat, if you have one"), NemiTextStyle::callout,
            NemiFontWeight::semibold, NemiPalette::ink, this);
        title_->setAlignment(Qt::AlignHCenter);
        hint_ = new NemiText(design, QStringLiteral("or click to choose one"), NemiTextStyle::caption, std::nullopt,
            NemiPalette::inkSecondary, this);
        hint_->setAlignment(Qt::AlignHCenter);
        column->addWidget(title_);
        column->addWidget(hint_);
        column->addStretch();
        design.repaintOnSchemeChange(*this);
    }

    void showPhoto(bool shown)
    {
        title_->setVisible(!shown);
        hint_->setVisible(!shown);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = design_.scheme();
        const QRectF square = QRectF(rect());
        const QPainterPath shape = pillPath(NemiPillShape{kWellRadius, 0}, square);
        painter.fillPath(shape, well_.isDropping() ? toQColor(NemiPalette::brandFill, scheme, 0.12)
                                                   : toQColor(NemiPalette::bgSunken, scheme));
        if (!well_.photo().isNull()) {
            painter.save();
            painter.setClipPath(shape);
            // Filled: the excess of the longer side is cut off.
            const QSizeF size = QSizeF(well_.photo().size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
            QRectF target(QPointF(), size);
            target.moveCenter(square.center());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, well_.photo());
            painter.restore();
        } else {
            // The symbol heads the invitation's texts, centred with them.
            const QRect texts = title_->geometry().united(hint_->geometry());
            const QRectF symbol(square.center().x() - kPromptSymbol / 2.0, texts.top() - 8 - kPromptSymbol,
                kPromptSymbol, kPromptSymbol);
            SymbolCatalog::paint(painter, u"photo.badge.plus", symbol, toQColor(NemiPalette::brandText, scheme));
        }
        // The border lies inside the edge.
        const double width = well_.isDropping() ? 2 : 1;
        painter.setPen(QPen(well_.isDropping() ? toQColor(NemiPalette::brandFill, scheme)
                                               : toQColor(NemiPalette::hairline, scheme),
            width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(pillPath(NemiPillShape{kWellRadius - width / 2, 0}, square.adjusted(width / 2, width / 2,
                                                                               -width / 2, -width / 2)));
    }

private:
    const DesignContext& design_;
    const PhotoWell& well_;
    NemiText* title_;
    NemiText* hint_;
};

PhotoWell::PhotoWell(const DesignContext& design, Actions actions, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , actions_(std::move(actions))
    , face_(new Face(design, *this, nullptr))
    , button_(new NemiCardButton(design, NemiCardKind::row, face_, this))
    , remove_(new NemiIconButton(design, QStringLiteral("xmark"), QStringLiteral("Remove photo"), NemiPillRole::secondary,
          NemiPillSize::small, this))
    , spinner_(new NemiPawSpinner(design, kSpinnerSide, std::nullopt, this))
    , look_(std::make_unique<LookCrossfade>(design, *face_, NemiMotion::fade))
{
    setAcceptDrops(true);
    remove_->resize(remove_->sizeHint());
    button_->setAccessibleDescription(QStringLiteral("Optional."));
    connect(button_, &QAbstractButton::clicked, this, [this] { actions_.choose(); });
    connect(remove_, &QAbstractButton::clicked, this, [this] { actions_.remove(); });
    setFixedSize(button_->sizeHint());
    setTaking(false);
    setPhoto({});
}

PhotoWell::~PhotoWell() = default;

const QWidget* PhotoWell::fadingLook() const
{
    return look_->fading();
}

void PhotoWell::setPhoto(const QImage& photo)
{
    photo_ = photo;
    const bool has = !photo_.isNull();
    face_->showPhoto(has);
    remove_->setVisible(has);
    button_->setAccessibleName(has ? QStringLiteral("Change the photo") : QStringLiteral("Add a photo of your cat"));
    layOut();
}

void PhotoWell::setTaking(bool taking)
{
    spinner_->setVisible(taking);
    spinner_->raise();
}

bool PhotoWell::isTaking() const
{
    return !spinner_->isHidden();
}

void PhotoWell::setDropping(bool dropping)
{
    if (dropping_ != dropping) {
        look_->change([&] {
            dropping_ = dropping;
            face_->update();
        });
    }
}

void PhotoWell::dragEnterEvent(QDragEnterEvent* event)
{
    if (PhotoIntake::offers(*event->mimeData())) {
        event->acceptProposedAction();
        setDropping(true);
    }
}

void PhotoWell::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    setDropping(false);
}

void PhotoWell::dropEvent(QDropEvent* event)
{
    setDropping(false);
    if (actions_.drop(*event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PhotoWell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PhotoWell::layOut()
{
    button_->setGeometry(rect());
    // Over the square's top-trailing corner, 8 points in from its edges.
    const QRect square = face_->geometry().translated(button_->pos());
    const QRect pill = remove_->visualRect().toAlignedRect();
    remove_->move(square.right() + 1 - kRemoveInset - pill.right() - 1, square.top() + kRemoveInset - pill.top());
    remove_->raise();
    QRect spin(QPoint(), spinner_->sizeHint());
    spin.moveCenter(square.center());
    spinner_->setGeometry(spin);
}

} // namespace nemi
