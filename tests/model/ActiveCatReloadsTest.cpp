#include "model/ActiveCatReloads.h"

#include "support/app/ModelHarness.h"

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
    ActiveCatReloads reloads(store, h.desktopCat);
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

TEST(ActiveCatReloads, TheModelNamesTheActiveCat)
{
    test::ModelHarness h;
    AppModel& model = h.make();
    h.store->install(remote("miso"), {}, [](auto) {});
    h.downloader.finish(0, catJson("miso"));
    h.store->setActiveID(QStringLiteral("miso"));
    EXPECT_EQ(model.activeCatName(), QStringLiteral("Miso"));
    QCoreApplication::processEvents();
    EXPECT_EQ(h.desktopCat.reloads, 1) << "the model follows the active cat";
}

} // namespace
} // namespace nemi
