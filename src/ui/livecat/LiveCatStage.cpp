#include "ui/livecat/LiveCatStage.h"

#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/FocusRings.h"
#include "ui/design/NemiColors.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SurfacePainter.h"
#include "ui/livecat/LiveCat.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

namespace nemi {

namespace {

constexpr double cornerRadius = 32;
// The cat stands this share of the stage's height.
constexpr double catHeightShare = 0.58;
// The shadow: half the stage wide, this high, lifted this far off the bottom, blurred this much.
constexpr double shadowHeight = 20;
constexpr double shadowLift = 14;
constexpr double shadowBlur = 7;
constexpr double ringOutside = 2;

const QString& sayHi()
{
    static const QString name = QStringLiteral("Say hi");
    return name;
}

NemiRGBA shadowColour(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? NemiRGBA::hexOrMagenta(u"#000000").withAlpha(0.5)
                                       : NemiRGBA::hexOrMagenta(u"#1D2B4F").withAlpha(0.2);
}

// The stage as one button-like element whose actions greet the cat.
class AccessibleStage final : public QAccessibleWidget {
public:
    explicit AccessibleStage(LiveCatStage* stage)
        : QAccessibleWidget(stage, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto* stage = static_cast<const LiveCatStage*>(widget());
        switch (kind) {
        case QAccessible::Name:
            return stage->accessibleLabel();
        case QAccessible::Description:
            return QStringLiteral("Click, or press Space, to say hi.");
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {pressAction(), sayHi()}; }
    QString localizedActionDescription(const QString& action) const override
    {
        return action == sayHi() ? sayHi() : QAccessibleWidget::localizedActionDescription(action);
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() || action == sayHi()) {
            static_cast<LiveCatStage*>(widget())->greet();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* accessibleStage(const QString& className, QObject* object)
{
    if (className == QLatin1String("nemi::LiveCatStage") && object && object->isWidgetType()) {
        return new AccessibleStage(static_cast<LiveCatStage*>(object));
    }
    return nullptr;
}

} // namespace

LiveCatStage::LiveCatStage(const DesignContext& design, const LiveCatEnvironment& environment, const QString& catID,
    const QString& name, QSizeF size, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , name_(name)
    , size_(size)
    , cat_(new LiveCat(design, environment, this))
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleStage);
        return true;
    }();
    Q_UNUSED(installed);
    installDesignAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    cat_->setGeometry(cardRect().toRect());
    cat_->setCat(catID, size_.height() * catHeightShare);
    design.repaintOnSchemeChange(*this);
}

CatStageFactory LiveCatStage::factory(const DesignContext& design, const LiveCatEnvironment& environment)
{
    return [&design, &environment](const QString& catID, const QString& name, QSize size, QWidget* parent) -> QWidget* {
        return new LiveCatStage(design, environment, catID, name, QSizeF(size), parent);
    };
}

void LiveCatStage::setCat(const QString& catID, const QString& name)
{
    name_ = name;
    cat_->setCat(catID, size_.height() * catHeightShare);
}

void LiveCatStage::greet()
{
    ++greetings_;
    cat_->greet(AnimationName::celebrate);
}

QString LiveCatStage::accessibleLabel() const
{
    return name_ + QStringLiteral(", your cat");
}

QRectF LiveCatStage::cardRect() const
{
    return QRectF(QPointF(ringRoom, ringRoom), size_);
}

QSize LiveCatStage::sizeHint() const
{
    return (size_ + QSizeF(2 * ringRoom, 2 * ringRoom)).toSize();
}

void LiveCatStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColorScheme scheme = design_.scheme();
    const QRectF card = cardRect();
    const NemiPillShape shape{cornerRadius};
    NemiSurfaceRecipe recipe;
    recipe.fills.push_back({NemiSurfaceFill::Kind::gradient, {}, NemiGradient::catStage, NemiSurfaceFill::Axis::topToBottom});
    const NemiHairline edge = hairline(scheme, design_.accessibility().increasesContrast());
    recipe.edge = {NemiSurfaceEdge::Kind::solid, edge.color, edge.width};
    paintSurface(painter, card, shape, recipe, scheme, design_.surfaces());

    const QSizeF shadowSize(size_.width() * 0.5, shadowHeight);
    const QPointF shadowCorner(card.center().x() - shadowSize.width() / 2, card.bottom() - shadowLift - shadowHeight);
    const SurfaceCache::Picture& shadow =
        design_.surfaces().groundShadow(shadowSize, shadowColour(scheme), shadowBlur, devicePixelRatioF());
    painter.save();
    painter.setClipPath(surfacePath(shape, card));
    painter.drawImage(shadowCorner + shadow.offset, shadow.image);
    painter.restore();

    if (FocusRings::shown(*this)) {
        paintFocusRing(painter, surfacePath(shape, card.adjusted(-ringOutside, -ringOutside, ringOutside, ringOutside)), scheme);
    }
}

void LiveCatStage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        greet();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void LiveCatStage::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void LiveCatStage::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void LiveCatStage::resizeEvent(QResizeEvent*)
{
    cat_->setGeometry(cardRect().toRect());
}

} // namespace nemi
