#include "ui/onboarding/OnboardingFlow.h"

#include "core/geometry/AnimationName.h"
#include "model/AppModel.h"
#include "model/ports/DesktopCatPort.h"
#include "platform/AccessibilitySettings.h"
#include "platform/SettingsStore.h"
#include "ui/account/SignInView.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/onboarding/OnboardingDots.h"
#include "ui/onboarding/StepArea.h"
#include "ui/onboarding/StepViews.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace nemi {

namespace {

constexpr int margin = 24;
// Toasts show in a strip along the window's bottom (signing in here greets
// the person with one): the card stands above it.
constexpr int toastStrip = 72;
constexpr int cardWidth = 640;
constexpr int cardMinHeight = 480;
constexpr int cardMaxHeight = 640;

NemiPillButton* pill(const DesignContext& design, NemiPillRole role)
{
    return new NemiPillButton(design, NemiPillButtonStyle{role, NemiPillSize::regular});
}

// The footer's buttons: the text pill on the leading side, the others on the
// trailing side, 12 points apart and centred on one line by the pills
// themselves; each pill's widget keeps room around it for its shadow and
// ring, which differs by role.
class ButtonRow final : public QWidget {
public:
    ButtonRow(NemiPillButton* leading, std::initializer_list<NemiPillButton*> trailing)
        : leading_(leading)
        , trailing_(trailing)
    {
        leading_->setParent(this);
        for (NemiPillButton* pill : trailing_) {
            pill->setParent(this);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The room it keeps around the pills' frames: the widest of theirs.
    QMargins room() const
    {
        QMargins out;
        for (const NemiPillButton* pill : all()) {
            const QMargins own = pill->overdrawMargins();
            out = QMargins(std::max(out.left(), own.left()), std::max(out.top(), own.top()),
                std::max(out.right(), own.right()), std::max(out.bottom(), own.bottom()));
        }
        return out;
    }

    QSize sizeHint() const override
    {
        int height = 0;
        for (const NemiPillButton* pill : all()) {
            height = std::max(height, pill->frameSizeHint().height());
        }
        return {0, height + room().top() + room().bottom()};
    }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(); }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            arrange();
        }
        return QWidget::event(event);
    }

private:
    std::vector<NemiPillButton*> all() const
    {
        std::vector<NemiPillButton*> out{leading_};
        out.insert(out.end(), trailing_.begin(), trailing_.end());
        return out;
    }

    void put(NemiPillButton& pill, int x, const QRect& inside)
    {
        const QSize frame = pill.frameSizeHint();
        pill.setGeometry(QRect(QPoint(x, inside.top() + (inside.height() - frame.height()) / 2), frame)
                             .marginsAdded(pill.overdrawMargins()));
    }

    void arrange()
    {
        const QRect inside = rect().marginsRemoved(room());
        const bool rtl = isRightToLeft();
        const auto put = [&](NemiPillButton& pill, int from, int width) {
            this->put(pill, rtl ? inside.right() + 1 - from - width : inside.left() + from, inside);
        };
        put(*leading_, 0, leading_->frameSizeHint().width());
        int end = inside.width();
        for (auto it = trailing_.rbegin(); it != trailing_.rend(); ++it) {
            if ((*it)->isHidden()) {
                continue;
            }
            const int w = (*it)->frameSizeHint().width();
            end -= w;
            put(**it, end, w);
            end -= gap;
        }
    }

    static constexpr int gap = 12;
    NemiPillButton* leading_;
    std::vector<NemiPillButton*> trailing_;
};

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
    design.repaintOnSchemeChange(*this);
    back_->setText(QStringLiteral("Back"));

    auto* buttons = new ButtonRow(leading_, {back_, primary_});
    const QMargins room = buttons->room();
    auto* footer = new QWidget;
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(margin - room.left(), 8, margin - room.right(), 20 - room.bottom());
    footerColumn->setSpacing(16 - room.top());
    footerColumn->addWidget(dots_, 0, Qt::AlignHCenter);
    footerColumn->addWidget(buttons);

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
    case OnboardingStep::signIn: {
        auto* signIn = new SignInStep(design_, model_, [this] { next(); });
        // A notice comes in above the Sign in button, which it would push
        // below the card's footer; the page the step is on scrolls both in.
        connect(&signIn->form(), &SignInView::noticeShown, this, [this, signIn] {
            if (area_->step() == signIn) {
                signIn->form().bringNoticeIntoSight(*area_->page());
            }
        });
        return signIn;
    }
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
    const QRect inside = rect().marginsRemoved(QMargins(margin, margin, margin, toastStrip));
    const QSize paper(std::min(cardWidth, inside.width()), std::clamp(inside.height(), cardMinHeight, cardMaxHeight));
    const QRect placed(QPoint(inside.left() + (inside.width() - paper.width()) / 2,
                           inside.top() + (inside.height() - paper.height()) / 2),
        paper);
    card_->setGeometry(placed.marginsAdded(card_->overdrawMargins()));
}

} // namespace nemi
