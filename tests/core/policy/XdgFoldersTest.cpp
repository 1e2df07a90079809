#include "core/policy/XdgFolders.h"

#include <QHash>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString home = u"/home/ann"_s;

XdgFolders foldersOf(const QHash<QString, QString>& variables)
{
    return XdgFolders::of([&](QStringView name) { return variables.value(name.toString()); }, home);
}

// As the desktop reads them: a value that is unset, empty or relative means
// the default, a relative entry of a list is left out, and "." and ".." are
// taken as written.
TEST(XdgFolders, FollowTheVariablesAsTheDesktopReadsThem)
{
    const XdgFolders byDefault{u"/home/ann/.config"_s, u"/home/ann/.local/share"_s, {u"/etc/xdg"_s},
        {u"/usr/local/share"_s, u"/usr/share"_s}};
    EXPECT_EQ(foldersOf({}), byDefault) << "unset";
    EXPECT_EQ(foldersOf({{u"XDG_CONFIG_HOME"_s, u""_s}, {u"XDG_DATA_HOME"_s, u""_s}, {u"XDG_CONFIG_DIRS"_s, u""_s},
                  {u"XDG_DATA_DIRS"_s, u""_s}}),
        byDefault)
        << "empty";
    EXPECT_EQ(foldersOf({{u"XDG_CONFIG_HOME"_s, u"cfg"_s}, {u"XDG_DATA_HOME"_s, u"~/data"_s}}), byDefault)
        << "relative";

    const XdgFolders set = foldersOf({{u"XDG_CONFIG_HOME"_s, u"/home/ann/cfg/"_s},
        {u"XDG_DATA_HOME"_s, u"/home/ann/x/../data"_s}, {u"XDG_CONFIG_DIRS"_s, u"/home/ann/sys:etc/xdg::/etc/xdg"_s},
        {u"XDG_DATA_DIRS"_s, u"share:/home/ann/share"_s}});
    EXPECT_EQ(set, (XdgFolders{u"/home/ann/cfg"_s, u"/home/ann/data"_s, {u"/home/ann/sys"_s, u"/etc/xdg"_s},
                       {u"/home/ann/share"_s}}));
    EXPECT_EQ(set.configFolders(home), (QStringList{u"/home/ann/cfg"_s, u"/home/ann/sys"_s}))
        << "the config dirs within the home folder only";
    EXPECT_EQ(set.dataFolders(home), (QStringList{u"/home/ann/data"_s, u"/home/ann/share"_s}));
    EXPECT_EQ(byDefault.configFolders(home), QStringList{u"/home/ann/.config"_s});
    EXPECT_EQ(foldersOf({{u"XDG_DATA_DIRS"_s, u"/home/ann/.local/share:/home/annex"_s}}).dataFolders(home),
        QStringList{u"/home/ann/.local/share"_s})
        << "each once, and a neighbour of the home folder is not in it";
}

} // namespace
} // namespace nemi
