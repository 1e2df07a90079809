#include "model/ActiveCatReloads.h"

#include "core/cats/CatCopy.h"

#include "support/app/ModelHarness.h"
#include "support/platform/LogCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QByteArray catJson(const char* id)
{
    return QByteArray(R"({"id": ")") + id + R"(", "name": "Miso"})";
}

RemoteCat remote(const char* id)
{
    RemoteCat cat;
    cat.id = QString::fromUtf8(id);
    return cat;
}

TEST(ActiveCatReloads, OnlyANewActiveCatOrTheActiveOneInstalledAgainReloads)
{
    test::ModelHarness h;
    CatStore& store = *h.store;
    ActiveCatReloads reloads(store, h.desktopCat, h.toasts);
    const auto settle = [] { QCoreApplication::processEvents(); };

    settle();
    EXPECT_EQ(h.desktopCat.reloads, 0) << "the cat at the start is already shown";
    store.setActiveID(store.activeID());
    settle();
    EXPECT_EQ(h.desktopCat.reloads, 0);

    // A cat made on the service arrives while another one is on the desktop.
    store.install(remote("miso"), {}, [](auto) {});
    h.downloader.finish(0, catJson("miso"));
    settle();
    EXPECT_EQ(h.desktopCat.reloads, 0);

    store.setActiveID(QStringLiteral("miso"));
    EXPECT_EQ(h.desktopCat.reloads, 0) << "on a later turn of the event loop";
    settle();
    EXPECT_EQ(h.desktopCat.reloads, 1);

    // A fresh download of the cat on the desktop shows it anew, once.
    h.downloader.complete.clear();
    store.install(remote("miso"), {}, [](auto) {});
    h.downloader.finish(1, catJson("miso"));
    settle();
    EXPECT_EQ(h.desktopCat.reloads, 2);

    // Back and forth before the loop turns: each change reloads.
    store.setActiveID(QStringLiteral("vantel-cat"));
    store.setActiveID(QStringLiteral("miso"));
    settle();
    EXPECT_EQ(h.desktopCat.reloads, 4);
}

// A new cat that fails to be drawn leaves the cat shown on the desktop: the
// person is told in a toast, the cat shown is the active one again without
// being drawn anew, and the log says why. A cat drawn anew that fails (at
// another size), or one replaced by a later choice, changes nothing.
TEST(ActiveCatReloads, ANewCatThatFailsToBeDrawnLeavesTheCatShownActiveWithAToast)
{
    test::ModelHarness h;
    CatStore& store = *h.store;
    ActiveCatReloads reloads(store, h.desktopCat, h.toasts);
    const auto settle = [] { QCoreApplication::processEvents(); };
    store.install(remote("miso"), {}, [](auto) {});
    h.downloader.finish(0, catJson("miso"));
    const QString shown = store.activeID();

    const test::LogCapture log;
    store.setActiveID(QStringLiteral("miso"));
    settle();
    ASSERT_EQ(h.desktopCat.reloads, 1);
    h.desktopCat.lastReload(QStringLiteral("/cats/miso/Clips/idle-sit.mov: The clip can't be opened."));
    EXPECT_EQ(store.activeID(), shown);
    EXPECT_EQ(h.shownToast(), CatCopy::notAdopted(QStringLiteral("Miso")));
    settle();
    EXPECT_EQ(h.desktopCat.reloads, 1) << "the cat shown is not drawn again";
    EXPECT_EQ(log.lines("nemi.cats"),
        std::vector<QString>{QStringLiteral(
            "The cat \"miso\" stays off the desktop: /cats/miso/Clips/idle-sit.mov: The clip can't be opened.")});

    // Drawn: the new cat is the one shown, and a later redraw of it that
    // fails keeps it active.
    store.setActiveID(QStringLiteral("miso"));
    settle();
    h.desktopCat.lastReload(std::nullopt);
    h.desktopCat.lastReload(QStringLiteral("at another size"));
    EXPECT_EQ(store.activeID(), QStringLiteral("miso"));

    // Another choice came before the answer: it stands.
    store.setActiveID(shown);
    settle();
    const DesktopCatPort::Reloaded late = h.desktopCat.lastReload;
    store.setActiveID(QStringLiteral("miso"));
    late(QStringLiteral("failed"));
    EXPECT_EQ(store.activeID(), QStringLiteral("miso"));
    EXPECT_EQ(log.lines("nemi.cats").size(), 1u);
}

// The person is told a cat is on the desktop once it is drawn there: its
// name, whether it is there, and the answer to whoever adopted it; a choice
// made meanwhile ends the wait with nothing said.
TEST(ActiveCatReloads, TheModelNamesTheCatOnTheDesktopOnceItIsDrawnThere)
{
    test::ModelHarness h;
    AppModel& model = h.make();
    CatStore& store = *h.store;
    const QString before = store.activeID();
    const QString beforeName = model.activeCatName();
    store.install(remote("miso"), {}, [](auto) {});
    h.downloader.finish(0, catJson("miso"));
    const QObject asker;
    int adopted = 0;
    store.adopt(QStringLiteral("miso"), &asker, [&adopted] { ++adopted; }, {});
    EXPECT_EQ(store.activeID(), QStringLiteral("miso"));
    EXPECT_EQ(store.shownID(), before);
    EXPECT_EQ(model.activeCatName(), beforeName);
    EXPECT_TRUE(store.isAdopting(QStringLiteral("miso")));
    EXPECT_EQ(adopted, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(h.desktopCat.reloads, 1) << "the model follows the active cat";
    h.desktopCat.lastReload(std::nullopt);
    EXPECT_EQ(store.shownID(), QStringLiteral("miso"));
    EXPECT_EQ(model.activeCatName(), QStringLiteral("Miso"));
    EXPECT_FALSE(store.isAdopting(QStringLiteral("miso")));
    EXPECT_EQ(adopted, 1);

    // Back to the first cat, then another choice before it is drawn.
    store.adopt(before, &asker, [&adopted] { ++adopted; }, {});
    EXPECT_TRUE(store.isAdopting(before));
    store.setActiveID(QStringLiteral("miso"));
    EXPECT_FALSE(store.isAdopting(before));
    QCoreApplication::processEvents();
    h.desktopCat.lastReload(std::nullopt);
    EXPECT_EQ(adopted, 1);
    EXPECT_EQ(store.shownID(), QStringLiteral("miso"));
}

} // namespace
} // namespace nemi
