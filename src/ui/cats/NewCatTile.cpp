#include "ui/cats/NewCatTile.h"

#include "core/cats/CatsTabRules.h"
#include "core/design/NemiShapes.h"
#include "ui/cats/CatsAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/ShapePaths.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nemi {

namespace {

constexpr double tileCorner = 24;
constexpr int tileMarkSide = 64;
constexpr int tileMinimumHeight = 290;
constexpr double tileEdgeWidth = 1.5;
constexpr double tileEdgeOpacity = 0.55;

} // namespace

NewCatTile::NewCatTile(const DesignContext& design, bool open, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , open_(open)
{
    installCatsAccessibility();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addStretch();
    auto* mark = new NemiMark(design, NemiExpression::happy);
    mark->setFixedSize(tileMarkSide, tileMarkSide);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new NemiText(design, QString(), NemiTextStyle::headline);
    title_->setAlignment(Qt::AlignHCenter);
    subtitle_ = new NemiText(design, QString(), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    subtitle_->setAlignment(Qt::AlignHCenter);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    column->addLayout(texts);
    button_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::secondary, NemiPillSize::regular});
    button_->setText(QStringLiteral("New cat"));
    column->addWidget(button_, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(button_, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    setMinimumHeight(tileMinimumHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    design.repaintOnSchemeChange(*this);
    open_ = !open;
    setOpen(open);
}

void NewCatTile::setOpen(bool open)
{
    if (open == open_) {
        return;
    }
    open_ = open;
    title_->setText(CatsTabRules::tileTitle(open));
    subtitle_->setText(CatsTabRules::tileSubtitle(open));
    button_->setVisible(open);
}

void NewCatTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF paper(rect());
    const ColorScheme scheme = design_.scheme();
    painter.fillPath(pillPath(NemiPillShape{tileCorner, 0}, paper), toQColor(NemiPalette::bgElevated, scheme));
    // Stroked inside the edge: the path drawn half the line's width in.
    QPen edge(toQColor(NemiPalette::inkSecondary, scheme, tileEdgeOpacity), tileEdgeWidth);
    edge.setDashPattern({7 / tileEdgeWidth, 6 / tileEdgeWidth});
    edge.setDashOffset(0);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(pillPath(NemiPillShape{tileCorner, 0}.inset(tileEdgeWidth / 2), paper));
}

} // namespace nemi
