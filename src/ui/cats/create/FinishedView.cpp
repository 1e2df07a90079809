#include "ui/cats/create/FinishedView.h"

#include "cats/CatStore.h"
#include "model/AppModel.h"
#include "model/ports/CatStudioPort.h"
#include "model/ports/ToastPort.h"
#include "ui/cats/AdoptionCheer.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/NemiSparkles.h"
#include "ui/design/NemiText.h"
#include "ui/livecat/LiveCatStage.h"

#include <QBoxLayout>
#include <QScrollArea>

#include <algorithm>
#include <vector>

namespace nemi {

namespace {

const QSizeF stageSize(300, 260);
constexpr int sideBySideSpacing = 32;
constexpr int stackedSpacing = 20;
constexpr int detailsMinimum = 240;
constexpr double cardPadding = 24;

// Pills side by side with a gap between the pills themselves: each pill's
// widget keeps room around it for its shadow and focus ring, which a box
// layout would add to the gap.
class PillRow final : public QWidget {
public:
    PillRow(std::initializer_list<NemiPillButton*> pills, int spacing)
        : pills_(pills)
        , spacing_(spacing)
    {
        for (NemiPillButton* pill : pills_) {
            pill->setParent(this);
        }
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        int width = 0;
        int height = 0;
        const QMargins room = pills_.front()->overdrawMargins();
        for (const NemiPillButton* pill : pills_) {
            width += pill->frameSizeHint().width() + (width > 0 ? spacing_ : 0);
            height = std::max(height, pill->frameSizeHint().height());
        }
        return QSize(width + room.left() + pills_.back()->overdrawMargins().right(), height + room.top() + room.bottom());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const QMargins room = pills_.front()->overdrawMargins();
        int x = room.left();
        for (NemiPillButton* pill : pills_) {
            const QSize frame = pill->frameSizeHint();
            const QRect placed(QPoint(x, (height() - frame.height()) / 2), frame);
            pill->setGeometry(placed.marginsAdded(pill->overdrawMargins()));
            x += frame.width() + spacing_;
        }
    }

private:
    std::vector<NemiPillButton*> pills_;
    int spacing_;
};

} // namespace

FinishedView::FinishedView(
    const DesignContext& design, AppModel& model, const LiveCatEnvironment& environment, CatProfile cat, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , model_(model)
    , cat_(std::move(cat))
{
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 4, 0, 4);
    card_ = new NemiCard(design, NemiCardKind::hero, cardPadding, NemiElevation::e2);
    pageColumn->addWidget(card_);
    pageColumn->addStretch();
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(NemiScroll::around(design_, page, this));

    auto* body = new QWidget;
    sides_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
    sides_->setContentsMargins(0, 0, 0, 0);
    stage_ = new LiveCatStage(design, environment, cat_.id, cat_.name, stageSize);
    sparkles_ = NemiSparkles::over(design, *stage_);

    auto* details = new QWidget;
    details->setMinimumWidth(detailsMinimum);
    details->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new NemiText(design, cat_.name + QStringLiteral(" is ready. Come say hello."), NemiTextStyle::largeTitle);
    title->setHeading(true);
    titles->addWidget(title);
    titles->addWidget(new NemiText(design, QStringLiteral("Made on our servers and ready on all your devices."),
        NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary));
    column->addLayout(titles);
    chip_ = new NemiChip(design, QStringLiteral("On your desktop"), QStringLiteral("checkmark.circle.fill"),
        NemiChipStyle::tone(NemiTone::success));
    column->addWidget(chip_, 0, Qt::AlignLeft);
    // A plain row: the kit has no glass group to merge the two pills' surfaces.
    primary_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::large});
    secondary_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::secondary, NemiPillSize::large});
    secondary_->setText(QStringLiteral("Make another"));
    buttons_ = new PillRow({primary_, secondary_}, 12);
    column->addWidget(buttons_, 0, Qt::AlignLeft);
    column->addStretch();
    sides_->addWidget(stage_);
    sides_->addWidget(details);
    card_->setContent(body);

    connect(primary_, &QAbstractButton::clicked, this, [this] { onDesktop() ? seeMyCats() : adopt(); });
    connect(secondary_, &QAbstractButton::clicked, this, &FinishedView::makeAnother);
    connect(&model_.store(), &CatStore::shownIDChanged, this, &FinishedView::showWhereTheCatIs);
    connect(&model_.store(), &CatStore::adoptingChanged, this, &FinishedView::showWhereTheCatIs);
    showWhereTheCatIs();
    arrange();
    firstBurst_ = design.timers().schedule(firstBurst, [this] { burst(); });
}

FinishedView::~FinishedView()
{
    design_.timers().cancel(firstBurst_);
}

bool FinishedView::onDesktop() const
{
    return model_.store().shownID() == cat_.id;
}

bool FinishedView::isSideBySide() const
{
    return sides_->direction() == QBoxLayout::LeftToRight;
}

void FinishedView::adopt()
{
    model_.store().adopt(
        cat_.id, this, [this] { adopted(); },
        [this](const QString& sentence) {
            NemiToastMessage toast;
            toast.text = sentence;
            toast.systemImage = QStringLiteral("exclamationmark.triangle.fill");
            toast.tone = NemiTone::warning;
            model_.toasts().show(std::move(toast));
        });
}

void FinishedView::adopted()
{
    burst();
    AdoptionCheer::cheer(model_, design_, cat_.name);
}

void FinishedView::seeMyCats()
{
    // The finished cat goes first, so the Create tab shows the first step when it comes back.
    model_.studio().reset();
    model_.setTab(HomeTab::cats);
}

void FinishedView::makeAnother()
{
    model_.studio().reset();
}

void FinishedView::burst()
{
    sparkles_->setTrigger(sparkles_->trigger() + 1);
}

void FinishedView::showWhereTheCatIs()
{
    const bool here = onDesktop();
    chip_->setVisible(here);
    primary_->setText(here ? QStringLiteral("See my cats") : QStringLiteral("Adopt ") + cat_.name);
    // Busy while the cat's clips are checked on its way to the desktop.
    primary_->setLoading(!here && model_.store().isAdopting(cat_.id));
    buttons_->updateGeometry();
    buttons_->resize(buttons_->sizeHint());
    // "Adopt" and a long name make the row wider than "See my cats".
    arrange();
}

void FinishedView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void FinishedView::arrange()
{
    // Side by side when the stage, the gap and the narrowest details fit on
    // the card; the details are never narrower than their two pills, whose
    // row would otherwise be cut at the card's edge.
    const QMargins room = card_->overdrawMargins();
    const int inner = width() - room.left() - room.right() - 2 * static_cast<int>(cardPadding);
    const int details = std::max(detailsMinimum, buttons_->sizeHint().width());
    const bool fits = inner >= stage_->sizeHint().width() + sideBySideSpacing + details;
    sides_->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    sides_->setSpacing(fits ? sideBySideSpacing : stackedSpacing);
    sides_->setAlignment(stage_, fits ? Qt::AlignVCenter : Qt::AlignLeft);
}

} // namespace nemi
