#include "ui/onboarding/OnboardingFlow.h"

#include "core/geometry/AnimationName.h"
#include "model/AppModel.h"
#include "model/ports/DesktopCatPort.h"
#include "platform/AccessibilitySettings.h"
#include "platform/SettingsStore.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/onboarding/OnboardingAccessibility.h"
#include "ui/onboarding/OnboardingDots.h"
#include "ui/onboarding/StepArea.h"
#include "ui/onboarding/StepViews.h"

#include <QBoxLayout>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace nemi {

namespace {

constexpr int margin = 24;
constexpr int cardWidth = 640;
constexpr int cardMinHeight = 480;
constexpr int cardMaxHeight = 640;

NemiPillButton* pill(const DesignContext& design, NemiPillRole role)
{
    return new NemiPillButton(design, NemiPillButtonStyle{role, NemiPillSize::regular});
}

} // namespace

OnboardingFlow::OnboardingFlow(const DesignContext& design, AppModel& model, SettingsStore& settings,
    CatStageFactory stages, OnboardingProgress progress, std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , model_(model)
    , settings_(settings)
    , stages_(std::move(stages))
    , progress_(std::move(progress))
    , onFinish_(std::move(onFinish))
    , card_(new NemiCard(design, NemiCardKind::hero, 0, NemiElevation::e3, this))
    , area_(new StepArea(design))
    , dots_(new OnboardingDots(design))
    , leading_(pill(design, NemiPillRole::text))
    , back_(pill(design, NemiPillRole::secondary))
    , primary_(pill(design, NemiPillRole::primary))
    , returnKey_(new QShortcut(QKeySequence(Qt::Key_Return), this))
    , enterKey_(new QShortcut(QKeySequence(Qt::Key_Enter), this))
    , escapeKey_(new QShortcut(QKeySequence(Qt::Key_Escape), this))
{
    installOnboardingAccessibility();
    design.repaintOnSchemeChange(*this);
    back_->setText(QStringLiteral("Back"));

    // The pills keep room around them for their shadows and rings; the
    // footer's gaps and edges are measured between the pills themselves.
    const QMargins room = primary_->overdrawMargins();
    auto* footer = new QWidget;
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(margin - room.left(), 8, margin - room.right(), 20 - room.bottom());
    footerColumn->setSpacing(16 - room.top());
    footerColumn->addWidget(dots_, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(std::max(0, 12 - room.left() - room.right()));
    buttons->addWidget(leading_);
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(primary_);
    footerColumn->addLayout(buttons);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(area_, 1);
    column->addWidget(footer);
    card_->setContent(body);

    connect(leading_, &QAbstractButton::clicked, this,
        [this] { progress_.current() == OnboardingStep::signIn ? next() : skip(); });
    connect(back_, &QAbstractButton::clicked, this, &OnboardingFlow::back);
    connect(primary_, &QAbstractButton::clicked, this, [this] { progress_.isLast() ? finish() : next(); });
    for (QShortcut* key : {returnKey_, enterKey_}) {
        connect(key, &QShortcut::activated, primary_, &QAbstractButton::click);
    }
    connect(escapeKey_, &QShortcut::activated, this, &OnboardingFlow::back);

    area_->setStep(stepView(progress_.current()));
    applyFooter();
}

QWidget* OnboardingFlow::stepView(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::hi:
        return new HiStep(design_);
    case OnboardingStep::signIn:
        return new SignInStep(design_, model_, [this] { next(); });
    case OnboardingStep::meetCat:
        return new MeetCatStep(design_, stages_, model_.store(), model_.activeCatName());
    case OnboardingStep::talk:
        return new TalkStep(design_);
    case OnboardingStep::permissions:
        return new PermissionsStep(design_);
    case OnboardingStep::done:
        return new DoneStep(design_, model_.activeCatName());
    }
    return nullptr;
}

void OnboardingFlow::next()
{
    move(true);
}

void OnboardingFlow::back()
{
    move(false);
}

void OnboardingFlow::move(bool forward)
{
    forward_ = forward;
    const OnboardingProgress before = progress_;
    forward ? progress_.forward() : progress_.back();
    if (progress_ == before) {
        return;
    }
    if (auto* done = qobject_cast<DoneStep*>(area_->step())) {
        done->leave();
    }
    area_->moveTo(stepView(progress_.current()), forward ? StepArea::Move::forward : StepArea::Move::back);
    applyFooter();
}

void OnboardingFlow::finish()
{
    markCompleted();
    model_.desktopCat().showAnimation(AnimationName::celebrate, celebrationSeconds);
    onFinish_();
}

void OnboardingFlow::skip()
{
    markCompleted();
    onFinish_();
}

void OnboardingFlow::markCompleted()
{
    settings_.setValue(AppModel::kOnboardingCompletedKey, true);
}

void OnboardingFlow::applyFooter()
{
    const OnboardingFooter footer = OnboardingFooter::of(progress_, model_.activeCatName());
    leading_->setVisible(footer.leading != OnboardingFooter::Leading::none);
    leading_->setText(footer.leading == OnboardingFooter::Leading::lookAround ? QStringLiteral("Just look around")
                                                                                : QStringLiteral("Skip for now"));
    back_->setVisible(footer.back);
    primary_->setVisible(footer.primary.has_value());
    primary_->setText(footer.primary.value_or(QString()));
    returnKey_->setEnabled(footer.primary.has_value());
    enterKey_->setEnabled(footer.primary.has_value());
    escapeKey_->setEnabled(footer.escapeGoesBack);
    dots_->setPosition(progress_.index(), static_cast<int>(progress_.steps().size()), progress_.positionLabel());
    // The step's own controls come before the footer's.
    QWidget* last = area_->step();
    for (QWidget* w = last->nextInFocusChain(); area_->step()->isAncestorOf(w); w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            last = w;
        }
    }
    for (QWidget* button : {leading_, back_, primary_}) {
        QWidget::setTabOrder(last, button);
        last = button;
    }
}

void OnboardingFlow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColorScheme scheme = design_.scheme();
    if (design_.accessibility().reducesTransparency()) {
        painter.fillRect(rect(), toQColor(NemiPalette::bg, scheme));
        return;
    }
    painter.fillRect(rect(),
        linearGradient(NemiGradient::dawn, scheme, QPointF(0.15 * width(), 0), QPointF(0.85 * width(), height())));
}

void OnboardingFlow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void OnboardingFlow::placeCard()
{
    const QRect inside = rect().marginsRemoved(QMargins(margin, margin, margin, margin));
    const QSize paper(std::min(cardWidth, inside.width()), std::clamp(inside.height(), cardMinHeight, cardMaxHeight));
    const QRect placed(QPoint(inside.left() + (inside.width() - paper.width()) / 2,
                           inside.top() + (inside.height() - paper.height()) / 2),
        paper);
    card_->setGeometry(placed.marginsAdded(card_->overdrawMargins()));
}

} // namespace nemi
