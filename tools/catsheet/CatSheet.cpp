#include "catsheet/CatSheet.h"

#include "chatsheet/SheetWorld.h"
#include "gallery/Gallery.h"
#include "gallery/Stage.h"

#include "cats/CatProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Notifier.h"
#include "ui/cats/CatReadyNotifier.h"
#include "ui/cats/create/ClipsView.h"
#include "ui/cats/create/FinishedView.h"
#include "ui/cats/create/PosesView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

namespace nemi::gallery {

namespace {

// Until the cat shows (or cannot), then a few of its frames.
void settleOn(const LiveCatStage& stage)
{
    settle([&] { return stage.cat().status() != LiveCatStatus::loading; });
    QElapsedTimer frames;
    frames.start();
    settle([&] { return frames.elapsed() > 600; });
}

// The poses' previews: the mark's faces, drawn here, answered a turn later.
class MarkPreviews final : public ImageLoader {
public:
    explicit MarkPreviews(const DesignContext& design) : design_(design) {}

    std::optional<Token> load(const QUrl& address, Done done) override
    {
        if (!reads(address)) {
            return std::nullopt;
        }
        const auto expression = static_cast<NemiExpression>(qHash(address.path()) % allCases<NemiExpression>.size());
        QImage face = design_.marks().image(expression, 96, 1);
        QTimer::singleShot(0, [done = std::move(done), face] { done(face); });
        return ++next_;
    }
    void cancel(Token) override {}

private:
    const DesignContext& design_;
    Token next_ = 0;
};

// Notes nobody sees: the watch step offers them, the sheet never asks.
class NoNotes final : public Notifier {
public:
    void notify(const QString&) override {}
    void notifyReplacing(const QString&, const QString&) override {}
    void requestPermission(std::function<void(bool)> answer) override { answer(false); }
};

// A studio holding one busy sentence, for the poses step's footer.
class BusyStudio final : public NoStudio {
public:
    std::optional<QString> busy() const override { return sentence; }
    std::optional<QString> sentence;
};

CatJob::Still pose(const char* name, const char* state)
{
    std::optional<QUrl> preview;
    if (QLatin1String(state) == QLatin1String("done")) {
        preview = QUrl(QStringLiteral("https://cdn.example/previews/") + QString::fromUtf8(name) + QStringLiteral(".png"));
    }
    return {QString::fromUtf8(name), QString::fromUtf8(state), std::nullopt, preview};
}

CatJob sheetJob(const char* stage, std::vector<CatJob::Still> stills, std::vector<CatJob::Clip> clips = {})
{
    CatJob job;
    job.id = QStringLiteral("sheet-job");
    job.name = QStringLiteral("Biscuit");
    job.stage = QString::fromUtf8(stage);
    job.stills = std::move(stills);
    job.clips = std::move(clips);
    for (const CatJob::Still& still : job.stills) {
        job.progress.stills += still.state == u"done" ? 1 : 0;
    }
    job.progress.stillsTotal = static_cast<std::int64_t>(job.stills.size());
    for (const CatJob::Clip& clip : job.clips) {
        job.progress.clips += clip.state == u"done" ? 1 : 0;
    }
    job.progress.clipsTotal = static_cast<std::int64_t>(job.clips.size());
    return job;
}

} // namespace

QImage createStepsSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders)
{
    const SchemeScope inScheme(design, scheme);
    World world(design, folders);
    MarkPreviews previews(design);
    NoNotes notifier;
    CatReadyNotifier ready(notifier, [] { return true; });
    Sheet sheet(scheme, rowLabelWidth + 820);

    sheet.heading(QStringLiteral("Create: poses"));
    const std::pair<QString, CatJob> posesJobs[] = {
        {QStringLiteral("drawing"),
            sheetJob("stills", {pose("sit", "done"), pose("stand", "done"), pose("walk", "running"), pose("leap", "pending"),
                                   pose("front_sit-left", "done"), pose("loaf", "pending")})},
        {QStringLiteral("review, one failed, busy"),
            sheetJob("review", {pose("sit", "done"), pose("stand", "done"), pose("walk", "failed"), pose("leap", "done"),
                                   pose("front_sit-left", "done"), pose("loaf", "done")})},
    };
    for (const auto& [label, job] : posesJobs) {
        BusyStudio studio;
        if (job.stage == u"review") {
            studio.sentence = QStringLiteral("Redrawing walk…");
        }
        Stage backdrop(scheme, NemiGlassMode::frosted);
        auto* view = new PosesView(design, studio, ready, previews, job, &backdrop);
        view->resize(800, 560);
        backdrop.resize(view->size());
        backdrop.show();
        QElapsedTimer shown;
        shown.start();
        settle([&] { return shown.elapsed() > 400; });
        sheet.row(label, {{QString(), backdrop.shoot(*view)}});
    }

    sheet.heading(QStringLiteral("Create: watch"));
    const std::pair<QString, CatJob> watchJobs[] = {
        {QStringLiteral("clips, one dead"),
            sheetJob("clips", {pose("sit", "done")},
                {{QStringLiteral("idle-sit"), QStringLiteral("done"), {}, {}, {}},
                    {QStringLiteral("idle-sit-lick"), QStringLiteral("dead"), {}, {}, {}},
                    {QStringLiteral("loop-walk"), QStringLiteral("done"), {}, {}, {}},
                    {QStringLiteral("loop-run"), QStringLiteral("running"), {}, {}, {}},
                    {QStringLiteral("jump-air"), QStringLiteral("pending"), {}, {}, {}}})},
        {QStringLiteral("ready"),
            sheetJob("ready", {pose("sit", "done")}, {{QStringLiteral("idle-sit"), QStringLiteral("done"), {}, {}, {}}})},
    };
    for (const auto& [label, job] : watchJobs) {
        Stage backdrop(scheme, NemiGlassMode::frosted);
        auto* view = new ClipsView(design, *world.model, ready, job, &backdrop);
        view->resize(800, 640);
        backdrop.resize(view->size());
        backdrop.show();
        QElapsedTimer shown;
        shown.start();
        settle([&] { return shown.elapsed() > 600; });
        sheet.row(label, {{QString(), backdrop.shoot(*view)}});
    }
    return sheet.finish();
}

Result<QStringList> writeCreateStepsSheets(const DesignContext& design, const QString& folder, const Folders& folders)
{
    return writeSchemeSheets(folder, QStringLiteral("create-steps"),
        [&](ColorScheme scheme) { return createStepsSheet(design, scheme, folders); });
}

QImage liveCatSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders)
{
    const SchemeScope inScheme(design, scheme);
    World world(design, folders);
    const CatProfile cat{.id = CatStore::kDefaultCatID, .name = QStringLiteral("Nemi")};
    Sheet sheet(scheme, rowLabelWidth + 940);

    sheet.heading(QStringLiteral("Live cat"));
    std::vector<std::pair<QString, QImage>> stages;
    for (const bool focused : {false, true}) {
        Stage backdrop(scheme, NemiGlassMode::frosted);
        auto* stage = new LiveCatStage(design, world.liveCats, cat.id, cat.name, QSizeF(300, 260), &backdrop);
        backdrop.resize(stage->size());
        backdrop.show();
        settleOn(*stage);
        stages.emplace_back(focused ? QStringLiteral("with the keyboard") : QStringLiteral("at rest"),
            backdrop.shoot(*stage, focused ? stage : nullptr));
    }
    sheet.row(QStringLiteral("stage 300 × 260"), stages);

    sheet.heading(QStringLiteral("Create: finished"));
    for (const int width : {900, 560}) {
        world.cats.setActiveID(width == 900 ? QStringLiteral("another-cat") : cat.id);
        Stage backdrop(scheme, NemiGlassMode::frosted);
        auto* view = new FinishedView(design, *world.model, world.liveCats, cat, &backdrop);
        view->resize(width, width == 900 ? 380 : 720);
        backdrop.resize(view->size());
        backdrop.show();
        settleOn(view->stage());
        sheet.row(width == 900 ? QStringLiteral("900 wide, to adopt") : QStringLiteral("560 wide, adopted"),
            {{QString(), backdrop.shoot(*view)}});
    }
    return sheet.finish();
}

Result<QStringList> writeLiveCatSheets(const DesignContext& design, const QString& folder, const Folders& folders)
{
    return writeSchemeSheets(folder, QStringLiteral("live-cat"),
        [&](ColorScheme scheme) { return liveCatSheet(design, scheme, folders); });
}

} // namespace nemi::gallery
