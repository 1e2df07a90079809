#include "ui/onboarding/StepArea.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/TransitionEffect.h"

#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>

#include <algorithm>

namespace nemi {

namespace {

// Faded through a picture of the page at every opacity. Qt's own opacity
// effect draws the page straight onto the window once it is opaque (the
// leaving page's first frame, the arriving one while the spring carries it
// past its place), keeping its painter open on the window meanwhile; a part
// of the page that moves by an effect of its own (the sign-in form's notices)
// then gets a painter Qt cannot begin, and is left undrawn.
void setOpacity(QWidget& page, double opacity)
{
    auto* effect = dynamic_cast<TransitionEffect*>(page.graphicsEffect());
    if (!effect) {
        effect = new TransitionEffect(&page);
        page.setGraphicsEffect(effect);
    }
    effect->setState(std::clamp(opacity, 0.0, 1.0), 1, 0);
}

} // namespace

StepArea::StepArea(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , motion_(design.timers())
{
}

QScrollArea* StepArea::pageFor(QWidget* view)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 24, 32, 24);
    column->addStretch();
    column->addWidget(view);
    column->addStretch();
    // The card's paper shows through.
    QScrollArea* page = NemiScroll::around(design_, content, this);
    page->setGeometry(rect());
    page->show();
    return page;
}

void StepArea::setStep(QWidget* view)
{
    motion_.stop();
    endMove();
    delete page_;
    step_ = view;
    page_ = pageFor(view);
}

void StepArea::moveTo(QWidget* view, Move move)
{
    motion_.stop();
    endMove();
    leaving_ = page_;
    // Nothing on its way out takes the keyboard or a click.
    leaving_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (leaving_->isAncestorOf(QApplication::focusWidget())) {
        setFocus();
    }
    leaving_->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : leaving_->findChildren<QWidget*>()) {
        child->setFocusPolicy(Qt::NoFocus);
    }
    step_ = view;
    page_ = pageFor(view);
    const bool reduced = design_.accessibility().reducesMotion();
    const MotionCurve curve = reduced ? crossfade : MotionCurve{MotionCurve::Kind::spring, {0.5, 0.7}, 0};
    // Trailing is the right in a left-to-right layout.
    const double edge = (move == Move::forward) != isRightToLeft() ? 1.0 : -1.0;
    motion_.start(
        curve,
        [this, edge, reduced](double progress) {
            setOpacity(*page_, progress);
            place(page_, reduced ? 0 : (1 - progress) * edge * width());
            setOpacity(*leaving_, 1 - progress);
        },
        [this] { endMove(); });
}

double StepArea::arrivingOpacity() const
{
    const auto* effect = page_ ? dynamic_cast<const TransitionEffect*>(page_->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

void StepArea::place(QScrollArea* page, double x)
{
    page->setGeometry(QRect(static_cast<int>(std::lround(x)), 0, width(), height()));
}

void StepArea::endMove()
{
    if (leaving_) {
        delete std::exchange(leaving_, nullptr);
    }
    if (page_) {
        page_->setGraphicsEffect(nullptr);
        place(page_, 0);
    }
}

void StepArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QScrollArea* page : {page_, leaving_}) {
        if (page) {
            page->resize(size());
        }
    }
}

} // namespace nemi
