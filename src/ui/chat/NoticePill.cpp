#include "ui/chat/NoticePill.h"

#include "core/agent/AgentFailureText.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QPainter>

#include <cmath>

namespace nemi {

namespace {

constexpr double leading = 16;
constexpr double trailing = 8;
constexpr double vertical = 4;
constexpr double spacing = 8;
constexpr double iconSide = 16;

QSize hitSize(const NemiPillButton& button)
{
    return button.frameSizeHint();
}

} // namespace

QString NoticePill::message(const ChatBarNotice& notice)
{
    return notice.isSignIn() ? AgentFailureText::signIn() : AgentFailureText::cannotReach();
}

NoticePill::NoticePill(const DesignContext& design, ChatBarNotice notice, std::function<void()> onAction,
    std::function<void()> onDismiss, QWidget* parent)
    : FlowingWidget(parent)
    , design_(design)
    , notice_(notice)
    , text_(new NemiText(design, message(notice), NemiTextStyle::callout, NemiFontWeight::semibold, NemiPalette::ink, this))
    , action_(new NemiPillButton(design, NemiPillButtonStyle{.role = NemiPillRole::primary, .size = NemiPillSize::small}, this))
    , dismiss_(new NemiIconButton(design, QStringLiteral("xmark"), QStringLiteral("Dismiss"), NemiPillRole::secondary,
          NemiPillSize::small, this))
{
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(message(notice));
    action_->setText(QStringLiteral("Retry"));
    action_->setAccessibleName(action_->text());
    // Signed out, the bar's own control is "Sign in" already: the notice
    // says why, and offers no second button that does the same.
    action_->setHidden(notice.isSignIn());
    connect(action_, &QAbstractButton::clicked, this, [onAction = std::move(onAction)] {
        if (onAction) {
            onAction();
        }
    });
    connect(dismiss_, &QAbstractButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss) {
            onDismiss();
        }
    });
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QMargins NoticePill::room() const
{
    return surfaceOverdraw(elevationSpec(NemiElevation::e2, design_.scheme())).toMargins();
}

QRectF NoticePill::pillRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(room()));
}

int NoticePill::heightForWidth(int width) const
{
    const QMargins margins = room();
    const int pill = width - margins.left() - margins.right();
    const double actionRoom = action_->isHidden() ? 0 : hitSize(*action_).width() + spacing;
    const double textWidth = pill - leading - iconSide - spacing - spacing - actionRoom - hitSize(*dismiss_).width() - trailing;
    const double content = std::max({static_cast<double>(text_->heightForWidth(static_cast<int>(std::max(1.0, textWidth)))),
        static_cast<double>(hitSize(*action_).height()), static_cast<double>(hitSize(*dismiss_).height())});
    return static_cast<int>(std::ceil(content + 2 * vertical)) + margins.top() + margins.bottom();
}

void NoticePill::layOut()
{
    const QRectF pill = pillRect();
    const double middle = pill.center().y();
    const auto place = [middle](NemiPillButton& button, double right) {
        const QSize frame = hitSize(button);
        const QRect at(static_cast<int>(std::round(right - frame.width())),
            static_cast<int>(std::round(middle - frame.height() / 2.0)), frame.width(), frame.height());
        button.setGeometry(at.marginsAdded(button.overdrawMargins()));
        return right - frame.width();
    };
    double right = place(*dismiss_, pill.right() - trailing);
    if (!action_->isHidden()) {
        right = place(*action_, right - spacing);
    }
    const double left = pill.left() + leading + iconSide + spacing;
    const int width = static_cast<int>(std::max(1.0, std::floor(right - spacing - left)));
    const int height = text_->heightForWidth(width);
    text_->setGeometry(static_cast<int>(std::round(left)), static_cast<int>(std::round(middle - height / 2.0)), width,
        height);
}

void NoticePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF pill = pillRect();
    paintSurface(painter, pill, NemiPillShape{999, 0},
        paletteSurface(NemiPalette::bgElevated, scheme, design_.accessibility().increasesContrast(), NemiElevation::e2),
        scheme, design_.surfaces());
    const QRectF icon(pill.left() + leading, pill.center().y() - iconSide / 2, iconSide, iconSide);
    if (notice_.isSignIn()) {
        SymbolCatalog::paint(painter, u"person.crop.circle.badge.exclamationmark", icon, toQColor(NemiPalette::info, scheme));
    } else {
        SymbolCatalog::paint(painter, u"wifi.exclamationmark", icon, toQColor(NemiPalette::danger, scheme));
    }
}

} // namespace nemi
