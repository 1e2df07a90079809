#include "ui/cats/create/CreateTab.h"

#include "core/cats/CreateCopy.h"
#include "core/protocol/Catalog.h"
#include "model/AppModel.h"
#include "model/ports/CatStudioPort.h"
#include "ui/account/StatusNoticePill.h"
#include "ui/cats/CatsAccessibility.h"
#include "ui/cats/create/ClipsView.h"
#include "ui/cats/create/CreateStepper.h"
#include "ui/cats/create/DescribeView.h"
#include "ui/cats/create/FinishedView.h"
#include "ui/cats/create/PosesView.h"
#include "ui/design/EntranceMotion.h"
#include "ui/design/NemiEmptyState.h"

#include <QVBoxLayout>

namespace nemi {

namespace {

constexpr double kEmptyMark = 140;

NemiEmptyState* emptyState(const DesignContext& design, NemiEmptyState::Content content, QWidget* parent)
{
    content.expression = NemiExpression::happy;
    content.markSize = kEmptyMark;
    content.floats = true;
    return new NemiEmptyState(design, std::move(content), parent);
}

} // namespace

CreateTab::CreateTab(Parts parts, QWidget* parent)
    : QWidget(parent)
    , p_(parts)
    , column_(new QVBoxLayout(this))
    , stepper_(new CreateStepper(p_.design, this))
{
    installCatsAccessibility();
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(20);
    column_->addWidget(stepper_);
    CatStudioPort& studio = p_.model.studio();
    // The first job id is where the tab starts, not a change.
    const std::optional<CatJob> job = studio.job();
    jobID_ = job ? std::optional(job->id) : std::nullopt;
    connect(&studio, &CatStudioPort::currentJobChanged, this, &CreateTab::jobChanged);
    for (const auto changed : {&CatStudioPort::finishedChanged, &CatStudioPort::catalogChanged, &CatStudioPort::errorChanged}) {
        connect(&studio, changed, this, &CreateTab::refresh);
    }
    connect(&p_.model, &AppModel::signedInChanged, this, &CreateTab::refresh);
    showContent(CreateFlow::content(inputs(job)), job);
    refresh();
}

CreateTab::~CreateTab()
{
    stopWatching();
}

CreateFlow::Inputs CreateTab::inputs(const std::optional<CatJob>& job) const
{
    const CatStudioPort& studio = p_.model.studio();
    return CreateFlow::Inputs{
        .job = job,
        .finished = studio.finished().has_value(),
        .signedIn = p_.model.signedIn(),
        .creationOpen = Catalog::creationOpen(studio.catalog()),
    };
}

void CreateTab::jobChanged()
{
    const std::optional<CatJob> job = p_.model.studio().job();
    std::optional<QString> id = job ? std::optional(job->id) : std::nullopt;
    // A job started or adopted: the describe step starts blank next time.
    if (watching_ && id && id != jobID_) {
        p_.model.createDraft() = CreateDraft{};
    }
    jobID_ = std::move(id);
    refresh();
}

void CreateTab::refresh()
{
    const std::optional<CatJob> job = p_.model.studio().job();
    const CreateFlow::Inputs in = inputs(job);
    const CreateStep step = CreateFlow::step(in);
    stepper_->setVisible(CreateFlow::showsStepper(in));
    stepper_->setCurrent(step, in.finished);
    showNotice(step);
    showContent(CreateFlow::content(in), job);
}

void CreateTab::showNotice(CreateStep step)
{
    CatStudioPort& studio = p_.model.studio();
    const std::optional<QString> error = studio.error();
    const bool retries = step != CreateStep::describe;
    if (notice_ && error == shownError_ && retries == noticeRetries_) {
        return;
    }
    shownError_ = error;
    noticeRetries_ = retries;
    retire(std::exchange(notice_, nullptr));
    if (!error) {
        return;
    }
    StatusNoticePill::Content content{
        .tone = NemiTone::danger,
        .text = CreateCopy::friendlyError(*error),
        .dismiss = [&studio] { studio.clearError(); },
    };
    // While poses or clips are being made, the job can be fetched again.
    if (retries) {
        content.actionTitle = QStringLiteral("Try again");
        content.action = [&studio] {
            studio.clearError();
            studio.refresh();
        };
    }
    notice_ = new StatusNoticePill(p_.design, std::move(content), this);
    column_->insertWidget(1, notice_);
}

void CreateTab::showContent(CreateFlow::Content content, const std::optional<CatJob>& job)
{
    const std::optional<CatProfile> finished = p_.model.studio().finished();
    const QString finishedID = finished ? finished->id : QString();
    if (view_ && content == content_ && finishedID == finishedID_) {
        // The same step of a newer job keeps its view, and what it holds.
        if (auto* poses = qobject_cast<PosesView*>(view_); poses && job) {
            poses->setJob(*job);
        } else if (auto* clips = qobject_cast<ClipsView*>(view_); clips && job) {
            clips->setJob(*job);
        }
        return;
    }
    content_ = content;
    finishedID_ = finishedID;
    const bool takesOver = view_ && isVisible();
    retire(view_);
    view_ = makeContent(content, job);
    if (takesOver) {
        EntranceMotion::bringIn(p_.design, *view_, NemiMotion::morph, EntranceMotion::Look::fades);
    }
    // The notes stand in the middle of the room; the steps fill it from the top.
    const bool note = content == CreateFlow::Content::comingSoon || content == CreateFlow::Content::signIn;
    column_->addWidget(view_, 1, note ? Qt::AlignCenter : Qt::Alignment());
}

QWidget* CreateTab::makeContent(CreateFlow::Content content, const std::optional<CatJob>& job)
{
    using C = CreateFlow::Content;
    switch (content) {
    case C::finished:
        return new FinishedView(p_.design, p_.model, p_.cats, *p_.model.studio().finished(), this);
    case C::poses:
        return new PosesView(p_.design, p_.model.studio(), p_.catReady, p_.previews, *job, this);
    case C::clips:
        return new ClipsView(p_.design, p_.model, p_.catReady, *job, this);
    case C::comingSoon:
        return emptyState(p_.design,
            {
                .title = QStringLiteral("Coming soon"),
                .message = QStringLiteral("Making your own cat is coming soon. Until then everyone has the same first "
                                          "cat, and it is already on your desktop."),
            },
            this);
    case C::describe:
        return new DescribeView(
            DescribeView::Parts{
                .design = p_.design,
                .model = p_.model,
                .files = p_.files,
                .elsewhere = p_.cats.elsewhere,
            },
            this);
    case C::signIn:
        return emptyState(p_.design,
            {
                .message = QStringLiteral(
                    "Sign in to make new cats. They're made on our servers and follow you to every device."),
                .actionTitle = QStringLiteral("Sign in"),
                .action =
                    [&model = p_.model] {
                        if (!model.showsOnboarding()) {
                            model.setShowsSignIn(true);
                        }
                    },
            },
            this);
    }
    return new QWidget(this);
}

void CreateTab::retire(QWidget* view)
{
    // A view may be going because of its own button, still on the stack.
    if (view) {
        column_->removeWidget(view);
        view->hide();
        view->deleteLater();
    }
}

void CreateTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!watching_) {
        watching_ = true;
        p_.model.studio().appear();
    }
}

void CreateTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopWatching();
}

void CreateTab::stopWatching()
{
    if (watching_) {
        watching_ = false;
        p_.model.studio().disappear();
    }
}

} // namespace nemi
