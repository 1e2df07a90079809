#include "platform/linux/QtSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;

void write(const QString& path, const char* text)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

TEST(QtSettingsStore, KeepsValuesAcrossInstancesAndSignalsChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        QtSettingsStore store(file);
        EXPECT_FALSE(store.value(QStringLiteral("activeCatID")).isValid());
        QSignalSpy changes(&store, &SettingsStore::changed);
        store.setValue(QStringLiteral("activeCatID"), QStringLiteral("miso"));
        store.setValue(QStringLiteral("roams"), true);
        store.remove(QStringLiteral("roams"));
        ASSERT_EQ(changes.size(), 3);
        EXPECT_EQ(changes.at(2).at(0).toString(), QStringLiteral("roams"));
    }
    QtSettingsStore reopened(file);
    EXPECT_EQ(reopened.value(QStringLiteral("activeCatID")).toString(), QStringLiteral("miso"));
    EXPECT_FALSE(reopened.value(QStringLiteral("roams")).isValid());
    EXPECT_EQ(QtSettingsStore::valueIn(file, QStringLiteral("activeCatID")).toString(), QStringLiteral("miso"));
}

// The program's file is "Nemi/Nemi.conf" in the config home, and a key it
// lacks is not read from the organisation's "Nemi.conf" beside its folder,
// which a settings reader with fallbacks would read (and another program
// could write).
TEST(QtSettingsStore, ReadsTheProgramsFileAloneAndNothingBesideIt)
{
    QTemporaryDir dir;
    const QString configHome = dir.filePath(u"cfg"_s);
    const QString file = QtSettingsStore::programFile({.configHome = configHome});
    EXPECT_EQ(file, configHome + u"/Nemi/Nemi.conf"_s);
    write(configHome + u"/Nemi.conf"_s, "[General]\ncomputerControlEnabled=true\nhopAround=true\n");
    write(file, "[General]\nhopAround=false\n");

    {
        QtSettingsStore store(file);
        EXPECT_FALSE(store.value(u"computerControlEnabled"_s).isValid());
        EXPECT_FALSE(QtSettingsStore::valueIn(file, u"computerControlEnabled"_s).isValid());
        EXPECT_FALSE(store.value(u"hopAround"_s).toBool());
        store.setValue(u"tossCat"_s, true);
    }
    EXPECT_TRUE(QtSettingsStore::valueIn(file, u"tossCat"_s).toBool());
    QFile beside(configHome + u"/Nemi.conf"_s);
    ASSERT_TRUE(beside.open(QIODevice::ReadOnly));
    EXPECT_FALSE(beside.readAll().contains("tossCat")) << "nothing is written beside it either";
}

} // namespace
} // namespace nemi
