#include "ui/home/SignInBanner.h"

#include "cats/CatStore.h"
#include "core/cats/CreateCopy.h"
#include "core/design/NemiElevation.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"
#include "model/AppModel.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SurfacePainter.h"

#include <QHBoxLayout>
#include <QPainter>

namespace nemi {

namespace {

constexpr int markSide = 36;
constexpr int gap = 12;
constexpr QMargins padding{12, 8, 8, 8};
constexpr double bannerCornerCap = 28;
constexpr NemiElevation bannerElevation = NemiElevation::e1;

} // namespace

SignInBanner::SignInBanner(AppModel& model, const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , design_(design)
    , text_(new NemiText(design, QString(), NemiTextStyle::callout, NemiFontWeight::semibold, NemiPalette::ink, this))
    , button_(new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::small}, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    design.repaintOnSchemeChange(*this);
    auto* mark = new NemiMark(design, NemiExpression::happy, std::nullopt, this);
    mark->setFixedSize(markSide, markSide);
    button_->setText(QStringLiteral("Sign in"));
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding + room());
    row->setSpacing(gap);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    row->addSpacing(gap);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(button_, &QAbstractButton::clicked, this, [this] {
        // Onboarding carries its own sign-in step.
        if (!model_.showsOnboarding()) {
            model_.setShowsSignIn(true);
        }
    });
    connect(&model_, &AppModel::creationOpenChanged, this, &SignInBanner::refresh);
    connect(&model_.store(), &CatStore::shownIDChanged, this, &SignInBanner::refresh);
    connect(&model_.store(), &CatStore::catsChanged, this, &SignInBanner::refresh);
    refresh();
}

void SignInBanner::refresh()
{
    text_->setText(CreateCopy::signInToChat(model_.activeCatName(), model_.creationOpen()));
    updateGeometry();
}

QMargins SignInBanner::room() const
{
    return surfaceOverdraw(elevationSpec(bannerElevation, ColorScheme::light)).toMargins();
}

int SignInBanner::heightForWidth(int width) const
{
    const QMargins around = padding + room();
    const int textWidth = width - around.left() - around.right() - markSide - 3 * gap - button_->sizeHint().width();
    const int content = std::max({markSide, text_->heightForWidth(std::max(1, textWidth)), button_->sizeHint().height()});
    return content + around.top() + around.bottom();
}

QSize SignInBanner::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return {hint.width(), heightForWidth(std::max(hint.width(), 480))};
}

void SignInBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    paintSurface(painter, QRectF(rect()).marginsRemoved(QMarginsF(room())), NemiPillShape{bannerCornerCap, 0},
        paletteSurface(NemiPalette::bgElevated, scheme, design_.accessibility().increasesContrast(), bannerElevation),
        scheme, design_.surfaces());
}

} // namespace nemi
