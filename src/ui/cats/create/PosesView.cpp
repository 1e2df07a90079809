#include "ui/cats/create/PosesView.h"

#include "core/cats/PoseReadiness.h"
#include "core/cats/PoseTileRules.h"
#include "model/ports/CatStudioPort.h"
#include "ui/account/NemiDisabled.h"
#include "ui/cats/CatReadyNotifier.h"
#include "ui/cats/create/CreateConfirmation.h"
#include "ui/cats/create/PoseTile.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/NemiText.h"

#include <QBoxLayout>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <functional>

namespace nemi {

namespace {

constexpr int gridPadding = 4;
constexpr int footerLineHeight = 44;

// The scroll area's page, which lays its tiles out again whenever the
// area gives it a new width.
class TileGrid final : public QWidget {
public:
    explicit TileGrid(std::function<void()> resized)
        : resized_(std::move(resized))
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        resized_();
    }

private:
    std::function<void()> resized_;
};

} // namespace

PosesView::PosesView(const DesignContext& design, CatStudioPort& studio, CatReadyNotifier& notifier,
    ImageLoader& previews, const CatJob& job, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , studio_(studio)
    , notifier_(notifier)
    , previews_(previews)
    , job_(job)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    auto* title = new NemiText(design, QStringLiteral("Do these look like your cat?"), NemiTextStyle::title);
    title->setHeading(true);
    heading->addWidget(title);
    heading->addWidget(new NemiText(design,
        QStringLiteral("Every move starts and ends on one of these poses. Redraw any that look off, then I'll bring it to life."),
        NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary));
    column->addLayout(heading);

    grid_ = new TileGrid([this] { arrangeTiles(); });
    column->addWidget(NemiScroll::around(design_, grid_), 1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(12);
    startOver_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::secondary, NemiPillSize::regular});
    startOver_->setText(QStringLiteral("Start over"));
    footer->addWidget(startOver_, 0, Qt::AlignTop);
    count_ = new NemiText(design, QString(), NemiTextStyle::caption, std::nullopt, NemiPalette::inkSecondary);
    count_->setOneLine(Qt::ElideNone);
    count_->setMinimumHeight(footerLineHeight);
    footer->addWidget(count_, 0, Qt::AlignTop);
    footer->addSpacing(12);
    footer->addStretch(1);
    busy_ = new NemiText(design, QString(), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    busy_->setOneLine(Qt::ElideRight);
    busy_->setMinimumHeight(footerLineHeight);
    footer->addWidget(busy_, 0, Qt::AlignTop);
    bringToLife_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::large});
    bringToLife_->setText(QStringLiteral("Bring it to life"));
    held_ = new NemiDisabled(design, bringToLife_, [button = bringToLife_] { return button->overdrawMargins(); });
    footer->addWidget(held_, 0, Qt::AlignTop);
    column->addLayout(footer);

    connect(startOver_, &QAbstractButton::clicked, this, &PosesView::askStartOver);
    connect(bringToLife_, &QAbstractButton::clicked, this, [this] { studio_.shoot(); });
    connect(&studio_, &CatStudioPort::busyChanged, this, &PosesView::showBusy);
    showJob();
    showBusy();
}

void PosesView::setJob(const CatJob& job)
{
    job_ = job;
    showJob();
}

std::vector<PoseTile*> PosesView::tiles() const
{
    std::vector<PoseTile*> ordered;
    for (const CatJob::Still& still : job_.stills) {
        if (const auto found = tiles_.find(still.name); found != tiles_.end()) {
            ordered.push_back(found->second);
        }
    }
    return ordered;
}

void PosesView::showJob()
{
    std::map<QString, PoseTile*> kept;
    for (const CatJob::Still& still : job_.stills) {
        if (kept.contains(still.name)) {
            continue;
        }
        if (auto found = tiles_.find(still.name); found != tiles_.end()) {
            found->second->setStill(still);
            kept.emplace(still.name, found->second);
            tiles_.erase(found);
        } else {
            auto* tile = new PoseTile(design_, previews_, still, [this, name = still.name] { studio_.redraw(name); }, grid_);
            tile->show();
            kept.emplace(still.name, tile);
        }
    }
    for (auto& [name, gone] : tiles_) {
        delete gone;
    }
    tiles_ = std::move(kept);
    count_->setText(PoseTileRules::drawnCount(job_.progress));
    showBusy();
    arrangeTiles();
}

void PosesView::showBusy()
{
    const std::optional<QString> busy = studio_.busy();
    busy_->setText(busy.value_or(QString()));
    busy_->setVisible(busy.has_value());
    bringToLife_->setLoading(busy.has_value());
    bringToLife_->setEnabled(!busy);
    const PoseReadiness readiness = poseReadiness(job_);
    held_->setHeld(readiness != PoseReadiness::ready, PoseTileRules::heldReason(readiness));
}

void PosesView::askStartOver()
{
    confirmation_ = CreateConfirmation::ask(design_, *this,
        {QStringLiteral("Start over?"), QStringLiteral("You'll lose the poses you've drawn."), QStringLiteral("Start over")},
        [this] {
            notifier_.disarm();
            studio_.reset();
        });
}

void PosesView::arrangeTiles()
{
    const double width = grid_->width();
    // As many columns of at least the minimum as fit, each at most the maximum, centred.
    columns_ = std::max(1, static_cast<int>(std::floor((width + tileSpacing) / (tileMinimum + tileSpacing))));
    const double column = std::min(tileMaximum, (width - tileSpacing * (columns_ - 1)) / columns_);
    const double used = column * columns_ + tileSpacing * (columns_ - 1);
    const double left = std::max(0.0, (width - used) / 2);
    int y = gridPadding;
    int rowHeight = 0;
    int index = 0;
    for (PoseTile* tile : tiles()) {
        const int k = index % columns_;
        if (k == 0 && index > 0) {
            y += rowHeight + static_cast<int>(tileSpacing);
            rowHeight = 0;
        }
        const int height = tile->sizeHint().height();
        tile->setGeometry(static_cast<int>(std::lround(left + k * (column + tileSpacing))), y,
            static_cast<int>(std::lround(column)), height);
        rowHeight = std::max(rowHeight, height);
        ++index;
    }
    grid_->setMinimumHeight(index > 0 ? y + rowHeight + gridPadding : 2 * gridPadding);
}

} // namespace nemi
