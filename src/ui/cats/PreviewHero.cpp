#include "ui/cats/PreviewHero.h"

#include "core/cats/CatCopy.h"
#include "core/cats/CatsTabRules.h"
#include "platform/AccessibilitySettings.h"
#include "ui/cats/CatLooks.h"
#include "ui/design/DesignContext.h"
#include "ui/design/LookCrossfade.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiFlowLayout.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiSparkles.h"
#include "ui/design/NemiText.h"
#include "ui/design/TransitionEffect.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace nemi {

namespace {

const QSize heroStageSize(300, 240);
constexpr double heroPadding = 24;
constexpr int heroSideGap = 24;
constexpr int heroStackGap = 20;
constexpr int heroDetailsMinimum = 220;
constexpr int abilityChipSpacing = 8;
constexpr int titleGap = 8;

} // namespace

PreviewHero::PreviewHero(const DesignContext& design, const CatLooks& looks, CatStageFactory makeStage, CatProfile cat,
    bool active, int adoptions, Actions actions, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , looks_(looks)
    , makeStage_(std::move(makeStage))
    , cat_(std::move(cat))
    , active_(active)
    , actions_(std::move(actions))
    , fading_(design.timers())
{
    card_ = new NemiCard(design, NemiCardKind::hero, heroPadding, NemiElevation::e2);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(card_);
    auto* body = new QWidget;
    sides_ = new QBoxLayout(QBoxLayout::LeftToRight, body);
    sides_->setContentsMargins(0, 0, 0, 0);

    details_ = new QWidget;
    details_->setMinimumWidth(heroDetailsMinimum);
    details_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    fade_ = new TransitionEffect(details_);
    fade_->setEnabled(false);
    details_->setGraphicsEffect(fade_);
    look_ = std::make_unique<LookCrossfade>(design, *details_, NemiMotion::pop);
    auto* column = new QVBoxLayout(details_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    name_ = new NemiText(design, QString(), NemiTextStyle::largeTitle);
    name_->setLineLimit(2);
    name_->setHeading(true);
    titleRow_ = new QHBoxLayout;
    titleRow_->setContentsMargins(0, 0, 0, 0);
    titleRow_->setSpacing(0);
    titleRow_->addWidget(name_, 1);
    trashRoom_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    titleRow_->addSpacerItem(trashRoom_);
    column->addLayout(titleRow_);
    // The trash button sits at the title's end, out of the column, so the
    // room it keeps for its shadow does not push the tagline down.
    details_->installEventFilter(this);
    tagline_ = new NemiText(design, QString(), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    column->addWidget(tagline_);
    chips_ = new QWidget;
    new NemiFlowLayout(abilityChipSpacing, abilityChipSpacing, chips_);
    column->addWidget(chips_);
    hint_ = new NemiText(design, QString(), NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary);
    column->addWidget(hint_);
    desktopChip_ = new NemiChip(design, QStringLiteral("On your desktop"), QStringLiteral("checkmark.circle.fill"),
        NemiChipStyle::tone(NemiTone::success));
    column->addWidget(desktopChip_, 0, Qt::AlignLeft);
    adopt_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::large});
    column->addWidget(adopt_, 0, Qt::AlignLeft);
    column->addStretch();
    connect(adopt_, &QAbstractButton::clicked, this, [this] { actions_.adopt(); });

    placeStage();
    sparkles_->setTrigger(adoptions);
    sides_->addWidget(details_);
    card_->setContent(body);
    showDetails();
    arrange();
}

PreviewHero::~PreviewHero() = default;

void PreviewHero::placeStage()
{
    if (auto* live = qobject_cast<LiveCatStage*>(stage_)) {
        live->setCat(cat_.id, cat_.name);
        return;
    }
    const int trigger = sparkles_ ? sparkles_->trigger() : 0;
    QWidget* made = makeStage_(cat_.id, cat_.name, heroStageSize, nullptr);
    if (stage_) {
        delete sides_->replaceWidget(stage_, made);
        delete stage_;
    } else {
        sides_->insertWidget(0, made);
    }
    stage_ = made;
    sparkles_ = NemiSparkles::over(design_, *stage_);
    sparkles_->setTrigger(trigger);
}

void PreviewHero::setCat(CatProfile cat, bool active, const MotionCurve& motion)
{
    if (cat == cat_ && active == active_) {
        return;
    }
    if (cat.id == cat_.id) {
        // The same cat onto the desktop or off it: its chip and its button
        // trade places.
        look_->change(
            [&] {
                cat_ = std::move(cat);
                active_ = active;
                showDetails();
                arrange();
            },
            motion);
        return;
    }
    cat_ = std::move(cat);
    active_ = active;
    placeStage();
    showDetails();
    arrange();
    // The details come in with the change's motion; a spring's overshoot is
    // held at full opacity.
    fade_->setState(0, 1, 0);
    fade_->setEnabled(true);
    fading_.start(
        motion, [this](double progress) { fade_->setState(std::clamp(progress, 0.0, 1.0), 1, 0); },
        [this] { fade_->setEnabled(false); });
}

double PreviewHero::detailsOpacity() const
{
    return fade_->isEnabled() ? fade_->opacity() : 1.0;
}

const QWidget* PreviewHero::fadingLook() const
{
    return look_->fading();
}

void PreviewHero::setAdoptions(int adoptions)
{
    sparkles_->setTrigger(adoptions);
}

void PreviewHero::setAdopting(bool adopting)
{
    adopt_->setLoading(adopting);
}

void PreviewHero::showDetails()
{
    abilities_ = looks_.abilities(cat_.id);
    name_->setText(cat_.name);
    delete trash_;
    trash_ = nullptr;
    if (CatsTabRules::canDelete(cat_.source)) {
        trash_ = new NemiIconButton(design_, QStringLiteral("trash.fill"), CatsTabRules::deleteTitle(cat_.name),
            NemiPillRole::secondary, NemiPillSize::small, details_);
        connect(trash_, &QAbstractButton::clicked, this, [this] { actions_.remove(); });
        trash_->show();
    }
    // The title keeps clear of the button.
    trashRoom_->changeSize(trash_ ? trash_->frameSizeHint().width() + titleGap : 0, 0, QSizePolicy::Fixed,
        QSizePolicy::Minimum);
    titleRow_->invalidate();
    placeTrash();
    tagline_->setText(CatCopy::tagline(cat_.source, abilities_));
    QLayout* flow = chips_->layout();
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& phrase : CatCopy::abilities(abilities_)) {
        flow->addWidget(new NemiChip(design_, phrase, std::nullopt, NemiChipStyle::outline()));
    }
    hint_->setText(CatsTabRules::reactHint(cat_.name));
    desktopChip_->setVisible(active_);
    adopt_->setVisible(!active_);
    adopt_->setText(CatsTabRules::adoptTitle(cat_.name));
}

QStringList PreviewHero::chipTitles() const
{
    QStringList titles;
    const QLayout* flow = chips_->layout();
    for (int i = 0; i < flow->count(); ++i) {
        titles.append(static_cast<const NemiChip*>(flow->itemAt(i)->widget())->title());
    }
    return titles;
}

void PreviewHero::placeTrash()
{
    if (!trash_) {
        return;
    }
    const QSize pill = trash_->frameSizeHint();
    const QMargins room = trash_->overdrawMargins();
    // Its pill's right edge on the column's, its middle on the title's first line.
    const QFontMetrics title(nemiFont(NemiTextStyle::largeTitle, std::nullopt, design_.accessibility().textScale()));
    const int middle = name_->y() + title.height() / 2;
    const QRect placed(QPoint(details_->width() - pill.width(), middle - pill.height() / 2), pill);
    trash_->setGeometry(placed.marginsAdded(room));
    trash_->raise();
}

bool PreviewHero::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == details_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        placeTrash();
    }
    return QWidget::eventFilter(watched, event);
}

bool PreviewHero::isSideBySide() const
{
    return sides_->direction() == QBoxLayout::LeftToRight;
}

void PreviewHero::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void PreviewHero::arrange()
{
    const QMargins room = card_->overdrawMargins();
    const double inner = width() - room.left() - room.right() - 2 * heroPadding;
    const bool sideBySide = CatsTabRules::sideBySide(inner);
    sides_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    sides_->setSpacing(sideBySide ? heroSideGap : heroStackGap);
    sides_->setAlignment(stage_, sideBySide ? Qt::AlignVCenter : Qt::AlignLeft);
}

} // namespace nemi
