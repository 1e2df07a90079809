#include "catsheet/CatSheet.h"

#include "chatsheet/SheetWorld.h"
#include "gallery/Gallery.h"
#include "gallery/Stage.h"

#include "cats/CatProfile.h"
#include "ui/cats/create/FinishedView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include <QElapsedTimer>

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

} // namespace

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
