#include "ui/livecat/LiveCat.h"

#include "ui/design/NemiPawSpinner.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/livecat/CatStageView.h"

#include <QVBoxLayout>

#include <algorithm>

namespace nemi {

namespace {

// The notes sit this far above the bottom edge, over the cat's feet.
constexpr int noteBottom = 20;

QWidget* note(QWidget* parent, int spacing, std::initializer_list<std::pair<QWidget*, Qt::Alignment>> parts)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (const auto& [part, alignment] : parts) {
        column->addWidget(part, 0, alignment);
    }
    return box;
}

} // namespace

LiveCat::LiveCat(const DesignContext& design, const LiveCatEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , stage_(new CatStageView(environment, this))
{
    auto* loadingText = new NemiText(design, QStringLiteral("Getting your cat ready…"), NemiTextStyle::caption,
        std::nullopt, NemiPalette::inkSecondary);
    loadingText->setOneLine(Qt::ElideRight);
    loadingNote_ = note(this, 8,
        {{new NemiPawSpinner(design, 32, std::nullopt), Qt::AlignHCenter}, {loadingText, Qt::AlignHCenter}});
    auto* failedText = new NemiText(design, QStringLiteral("Can't show your cat right now."), NemiTextStyle::caption,
        std::nullopt, NemiPalette::inkSecondary);
    failedText->setAlignment(Qt::AlignHCenter);
    retryButton_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::secondary, NemiPillSize::small});
    retryButton_->setText(QStringLiteral("Try again"));
    failedNote_ = note(this, 12, {{failedText, Qt::AlignHCenter}, {retryButton_, Qt::AlignHCenter}});
    connect(retryButton_, &QAbstractButton::clicked, this, &LiveCat::retry);
    stage_->onLoaded = [this](bool shows) { setStatus(shows ? LiveCatStatus::showing : LiveCatStatus::failed); };
    setStatus(LiveCatStatus::loading);
    if (environment.whenDecodingBack) {
        environment.whenDecodingBack(*this, [this] {
            if (status_ == LiveCatStatus::failed) {
                load();
            }
        });
    }
}

LiveCat::~LiveCat()
{
    stage_->onLoaded = nullptr;
}

void LiveCat::setCat(const QString& catID, double standHeight)
{
    if (stage_->catID() == catID && standHeight == standHeight_) {
        return;
    }
    standHeight_ = standHeight;
    setStatus(LiveCatStatus::loading);
    stage_->load(catID, standHeight);
}

void LiveCat::greet(AnimationName reaction)
{
    stage_->react(reaction);
}

void LiveCat::retry()
{
    ++retries_;
    load();
}

void LiveCat::load()
{
    setStatus(LiveCatStatus::loading);
    if (stage_->catID()) {
        stage_->load(*stage_->catID(), standHeight_);
    }
}

void LiveCat::setStatus(LiveCatStatus status)
{
    const bool changed = status != status_;
    status_ = status;
    loadingNote_->setVisible(status == LiveCatStatus::loading);
    failedNote_->setVisible(status == LiveCatStatus::failed);
    layOutNotes();
    if (changed) {
        Q_EMIT statusChanged();
    }
}

void LiveCat::resizeEvent(QResizeEvent*)
{
    stage_->setGeometry(rect());
    layOutNotes();
}

void LiveCat::layOutNotes()
{
    for (QWidget* shown : {loadingNote_, failedNote_}) {
        const int width = std::min(this->width(), std::max(shown->sizeHint().width(), this->width() - 2 * noteBottom));
        const int height = shown->hasHeightForWidth() ? shown->heightForWidth(width) : shown->sizeHint().height();
        shown->setGeometry((this->width() - width) / 2, this->height() - noteBottom - height, width, height);
        shown->raise();
    }
}

} // namespace nemi
