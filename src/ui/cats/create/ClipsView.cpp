#include "ui/cats/create/ClipsView.h"

#include "core/cats/ClipsWatch.h"
#include "core/cats/CreateCopy.h"
#include "model/AppModel.h"
#include "model/ports/CatStudioPort.h"
#include "model/ports/ToastPort.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/cats/CatReadyNotifier.h"
#include "ui/cats/create/CreateConfirmation.h"
#include "ui/cats/create/DawnProgress.h"
#include "ui/cats/create/YarnBall.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiScroll.h"
#include "ui/design/NemiText.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace nemi {

namespace {

constexpr int markSide = 120;
constexpr int yarnSide = 64;
constexpr int progressWidth = 420;
constexpr int sentenceWidth = 440;

QString timeSentence()
{
    QString about = QStringLiteral("about 15 minutes");
    about[0] = about[0].toUpper();
    return about + QStringLiteral(". You can close this window. We'll tell you when it's ready.");
}

} // namespace

ClipsView::ClipsView(const DesignContext& design, AppModel& model, CatReadyNotifier& notifier, const CatJob& job, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , model_(model)
    , notifier_(notifier)
    , job_(job)
{
    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 4, 0, 4);
    stack->setSpacing(16);
    // What the step says scrolls; the button that ends it follows it and
    // stays in sight.
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(12);
    QScrollArea* said = NemiScroll::around(design_, page, this);
    whole->addWidget(said, NemiScroll::fillsFirst);

    auto* card = new NemiCard(design, NemiCardKind::hero, 32, NemiElevation::e1);
    auto* body = new QWidget;
    auto* hero = new QVBoxLayout(body);
    hero->setContentsMargins(0, 0, 0, 0);
    hero->setSpacing(20);

    auto* pictures = new QHBoxLayout;
    pictures->setSpacing(24);
    pictures->addStretch(1);
    mark_ = new NemiMark(design, NemiExpression::working);
    mark_->setFixedSize(markSide, markSide);
    pictures->addWidget(mark_, 0, Qt::AlignBottom);
    yarn_ = new YarnBall(design);
    yarn_->setFixedSize(yarnSide, yarnSide);
    auto* yarnRoom = new QVBoxLayout;
    yarnRoom->setContentsMargins(0, 0, 0, 8);
    yarnRoom->addWidget(yarn_);
    pictures->addLayout(yarnRoom);
    pictures->setAlignment(yarnRoom, Qt::AlignBottom);
    pictures->addStretch(1);
    hero->addLayout(pictures);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    title_ = new NemiText(design, QString(), NemiTextStyle::largeTitle);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setHeading(true);
    titles->addWidget(title_);
    line_ = new NemiText(design, QString(), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    line_->setAlignment(Qt::AlignHCenter);
    titles->addWidget(line_);
    hero->addLayout(titles);

    progress_ = new DawnProgress(design, ClipsWatch::progress({job_, model_.studio().downloading()}));
    progress_->setMaximumWidth(progressWidth);
    hero->addWidget(progress_, 0, Qt::AlignHCenter);

    auto* sentence = new NemiText(design, timeSentence(), NemiTextStyle::body);
    sentence->setAlignment(Qt::AlignHCenter);
    sentence->setMaximumWidth(sentenceWidth);
    // Centred by stretches, not by alignment, so the box asks its height for its width and it wraps whole.
    auto* sentenceRow = new QHBoxLayout;
    sentenceRow->addStretch(1);
    sentenceRow->addWidget(sentence, 100);
    sentenceRow->addStretch(1);
    hero->addLayout(sentenceRow);

    chip_ = new NemiChip(design, QStringLiteral("We'll tell you when it's ready"), QStringLiteral("bell.badge.fill"),
        NemiChipStyle::tone(NemiTone::success));
    notify_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::secondary, NemiPillSize::regular});
    notify_->setText(QStringLiteral("Notify me"));
    notify_->setSymbol(QStringLiteral("bell.fill"));
    hero->addWidget(chip_, 0, Qt::AlignHCenter);
    hero->addWidget(notify_, 0, Qt::AlignHCenter);
    card->setContent(body);
    stack->addWidget(card);

    failedColumn_ = new QVBoxLayout;
    failedColumn_->setContentsMargins(0, 0, 0, 0);
    failedColumn_->setSpacing(16);
    stack->addLayout(failedColumn_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(12);
    footerButton_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::secondary, NemiPillSize::regular});
    footer->addWidget(footerButton_, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    busy_ = new NemiText(design, QString(), NemiTextStyle::callout, std::nullopt, NemiPalette::inkSecondary);
    busy_->setOneLine(Qt::ElideRight);
    footer->addWidget(busy_, 0, Qt::AlignVCenter);
    stack->addStretch(1);
    whole->addLayout(footer);
    whole->addStretch(1);
    NemiScroll::fitToPage(*said);

    CatStudioPort& studio = model_.studio();
    connect(notify_, &QAbstractButton::clicked, this, &ClipsView::askNotify);
    connect(footerButton_, &QAbstractButton::clicked, this, &ClipsView::footerPressed);
    connect(&studio, &CatStudioPort::busyChanged, this, &ClipsView::showStudio);
    connect(&studio, &CatStudioPort::downloadingChanged, this, &ClipsView::showStudio);
    connect(&notifier_, &CatReadyNotifier::stateChanged, this, &ClipsView::showNotifier);
    showJob();
    showNotifier();
}

void ClipsView::setJob(const CatJob& job)
{
    job_ = job;
    showJob();
}

void ClipsView::showJob()
{
    footerButton_->setText(job_.stage == u"ready" ? QStringLiteral("Make another") : QStringLiteral("Cancel"));
    showFailures();
    showStudio();
}

void ClipsView::showStudio()
{
    const std::optional<double> downloading = model_.studio().downloading();
    const ClipsWatch::Inputs in{job_, downloading};
    mark_->setExpression(ClipsWatch::mark(in));
    title_->setText(CreateCopy::watchTitle(job_.name, job_.stage, downloading.has_value()));
    line_->setText(ClipsWatch::progressLine(in));
    progress_->setValue(ClipsWatch::progress(in));
    const std::optional<QString> busy = model_.studio().busy();
    busy_->setText(busy.value_or(QString()));
    busy_->setVisible(busy.has_value());
}

void ClipsView::showNotifier()
{
    const bool armed = notifier_.state() == CatReadyNotifier::State::armed;
    chip_->setVisible(armed);
    notify_->setVisible(!armed);
}

void ClipsView::showFailures()
{
    std::vector<CatJob::Clip> failed = ClipsWatch::failed(job_);
    if (failed == failedShown_) {
        return;
    }
    for (StatusNoticePill* pill : failedPills_) {
        delete pill;
    }
    failedPills_.clear();
    for (const CatJob::Clip& clip : failed) {
        auto* pill = new StatusNoticePill(design_,
            StatusNoticePill::Content{
                .tone = NemiTone::warning,
                .text = ClipsWatch::failedLine(clip),
                .actionTitle = QStringLiteral("Try again"),
                .action = [&studio = model_.studio(), name = clip.name] { studio.retry(name); },
                .dismiss = {},
            });
        failedColumn_->addWidget(pill);
        failedPills_.push_back(pill);
    }
    failedShown_ = std::move(failed);
}

void ClipsView::askNotify()
{
    // Each press asks on its own and, refused, says so on its own.
    notifier_.arm(model_.studio(), [view = QPointer(this)] {
        if (!view || view->notifier_.state() != CatReadyNotifier::State::denied) {
            return;
        }
        NemiToastMessage toast;
        toast.text = QStringLiteral("Notifications are off for Nemi.");
        toast.systemImage = QStringLiteral("bell.slash.fill");
        toast.tone = NemiTone::warning;
        // No action: what is missing is a notification service, which no
        // settings page of the desktop starts.
        view->model_.toasts().show(std::move(toast));
    });
}

void ClipsView::footerPressed()
{
    if (job_.stage == u"ready") {
        model_.studio().reset();
        return;
    }
    confirmation_ = CreateConfirmation::ask(
        design_, *this, {ClipsWatch::cancelTitle(job_.name), QString(), QStringLiteral("Stop")}, [this] {
            notifier_.disarm();
            model_.studio().reset();
        });
}

} // namespace nemi
