#include "settingssheet/SettingsSheet.h"

#include "chatsheet/SheetWorld.h"
#include "gallery/Gallery.h"
#include "gallery/Stage.h"

#include "app/AppIcon.h"
#include "ui/home/PermissionChecklist.h"
#include "ui/home/SettingsTab.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace nemi::gallery {

namespace {

constexpr int tabWidth = 700;

ActionLogEntry logged(const char* tool, const char* summary, const char* decision, std::optional<QString> outcome,
    int minute)
{
    ActionLogEntry entry;
    entry.id = QString::fromLatin1(tool) + QString::number(minute);
    entry.time = sheetNow().addSecs(-60 * minute);
    entry.tool = QString::fromLatin1(tool);
    entry.argsSummary = QString::fromLatin1(summary);
    entry.decision = QString::fromLatin1(decision);
    entry.outcome = std::move(outcome);
    return entry;
}

// The whole column, as tall as it needs at the sheet's width.
QImage shoot(const DesignContext& design, ColorScheme scheme, AppModel& model, Qt::KeyboardModifiers held)
{
    Stage backdrop(scheme, NemiGlassMode::frosted);
    auto* tab = new SettingsTab(
        SettingsTab::Parts{
            .model = model,
            .design = design,
            .icon = AppIcon::icon(),
            .build = QStringLiteral("sheet"),
            .heldModifiers = [held] { return held; },
            .makeChecklist = [&](QWidget* parent) { return new PermissionChecklist(design, model.permissions(), parent); },
        },
        &backdrop);
    const auto layOut = [&](int height) {
        tab->resize(tabWidth, height);
        backdrop.resize(tab->size());
        QElapsedTimer frames;
        frames.start();
        settle([&] { return frames.elapsed() > 300; });
    };
    backdrop.show();
    layOut(tab->scrollArea().widget()->layout()->totalHeightForWidth(tabWidth));
    // Wrapped texts settle their heights once laid out at the width.
    layOut(tab->height() + tab->scrollArea().verticalScrollBar()->maximum());
    return backdrop.shoot(*tab);
}

} // namespace

QImage settingsSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders)
{
    const SchemeScope inScheme(design, scheme);
    World world(design, folders);
    Sheet sheet(scheme, rowLabelWidth + 2 * (tabWidth + 16));
    sheet.heading(QStringLiteral("Settings"));

    AppModel& model = *world.model;
    world.session.rows = {
        logged("open_app", "name=Firefox.app", "deny", std::nullopt, 1),
        logged("open_url", "url=https://example.org/recipes", "auto", QStringLiteral("ok"), 3),
        logged("send_email", "to=a@b.c", "auto", QStringLiteral("ok"), 6),
        logged("trash_file", "path=/home/me/Old plan.pdf", "cancelled", std::nullopt, 9),
        logged("computer", "action=left_click coordinate=[3, 4]", "auto", QStringLiteral("blocked"), 12),
        logged("list_dir", "path=/home/me/Projects", "auto", QStringLiteral("failed"), 15),
    };
    model.agentChanged(std::nullopt);
    model.setComputerControl(true);
    model.setHopAround(true);
    const QImage signedIn = shoot(design, scheme, model, Qt::AltModifier);

    world.tokens.clear();
    world.session.rows.clear();
    model.setComputerControl(false);
    model.agentChanged(std::nullopt);
    model.accountChanged();
    settle([&] { return !model.signedIn(); });
    const QImage signedOut = shoot(design, scheme, model, {});

    sheet.row(QStringLiteral("700 wide"), {{QStringLiteral("signed in, Alt held, six actions"), signedIn},
                                              {QStringLiteral("signed out, nothing logged"), signedOut}});
    return sheet.finish();
}

Result<QStringList> writeSettingsSheets(const DesignContext& design, const QString& folder, const Folders& folders)
{
    return writeSchemeSheets(folder, QStringLiteral("settings"),
        [&](ColorScheme scheme) { return settingsSheet(design, scheme, folders); });
}

} // namespace nemi::gallery
