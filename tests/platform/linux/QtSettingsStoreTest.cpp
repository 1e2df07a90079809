#include "platform/linux/QtSettingsStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(QtSettingsStore, KeepsValuesAcrossInstancesAndSignalsChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        QtSettingsStore store(std::make_unique<QSettings>(file, QSettings::IniFormat));
        EXPECT_FALSE(store.value(QStringLiteral("activeCatID")).isValid());
        QSignalSpy changes(&store, &SettingsStore::changed);
        store.setValue(QStringLiteral("activeCatID"), QStringLiteral("miso"));
        store.setValue(QStringLiteral("roams"), true);
        store.remove(QStringLiteral("roams"));
        ASSERT_EQ(changes.size(), 3);
        EXPECT_EQ(changes.at(2).at(0).toString(), QStringLiteral("roams"));
    }
    QtSettingsStore reopened(std::make_unique<QSettings>(file, QSettings::IniFormat));
    EXPECT_EQ(reopened.value(QStringLiteral("activeCatID")).toString(), QStringLiteral("miso"));
    EXPECT_FALSE(reopened.value(QStringLiteral("roams")).isValid());
}

} // namespace
} // namespace nemi
