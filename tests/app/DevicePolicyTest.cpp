// The tool policy as the program and nemi-tool put it together, over a home
// folder on disk and an environment of the test's own: the XDG homes named
// without dots, the settings file and what a settings reader would fall
// back to, and the links that hidden places hold, found on disk at each
// call.

#include "app/DevicePolicy.h"

#include "support/platform/FakeHiddenLinkFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace nemi::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class DevicePolicyTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString home = QFileInfo(folder.path()).canonicalFilePath();

    QString at(const QString& relative) const { return home + u'/' + relative; }

    // The environment of a desktop whose config and data homes have no dot,
    // and whose config dirs take in one in the home folder.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment;
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_CONFIG_HOME"_s, at(u"cfg"_s));
        environment.insert(u"XDG_DATA_HOME"_s, at(u"data"_s));
        environment.insert(u"XDG_CONFIG_DIRS"_s, at(u"sys"_s) + u":/etc/xdg"_s);
        return environment;
    }

    static PolicyDecision copyTo(const PolicyEngine& engine, const QString& to)
    {
        return engine.evaluate({.tool = u"copy_file"_s,
            .args = {{u"from"_s, JSONValue(u"~/Downloads/x"_s)}, {u"to"_s, JSONValue(to)}}});
    }
};

TEST_F(DevicePolicyTest, TheXdgHomesWithoutDotsAreNemisOwnAndStartUpPlacesAsTheDesktopReadsThem)
{
    const DevicePolicy policy({.environment = environment()});
    EXPECT_EQ(policy.home(), home);
    EXPECT_EQ(policy.settingsFile(), at(u"cfg/Nemi/Nemi.conf"_s));
    const PolicyEngine engine = policy.engine(at(u"data/Trash"_s));

    const auto own = [](const char* place, const char* kind) {
        return PolicyDecision{RiskTier::t3, false, false, false,
            QString::fromUtf8(place) + u" holds Nemi's own settings, which the person changes in Nemi itself, so the "
                                       u"cat leaves that "_s
                + QString::fromUtf8(kind) + u" alone."_s};
    };
    EXPECT_EQ(copyTo(engine, u"~/cfg/Nemi.conf"_s), own("~/cfg/Nemi.conf", "file"));
    EXPECT_EQ(copyTo(engine, u"~/cfg/Nemi/Nemi.conf"_s), own("~/cfg/Nemi", "folder"));
    EXPECT_EQ(copyTo(engine, u"~/sys/Nemi.conf"_s), own("~/sys/Nemi.conf", "file"));
    EXPECT_EQ(copyTo(engine, u"~/sys/Nemi/Nemi.conf"_s), own("~/sys/Nemi", "folder"));

    const auto launcher = [](const char* place) {
        return PolicyDecision{RiskTier::t2, true, true, false,
            u"This changes "_s + QString::fromUtf8(place)
                + u". What is put there runs by itself: at login, in a new shell or from the app menu."_s};
    };
    EXPECT_EQ(copyTo(engine, u"~/cfg/autostart/x.desktop"_s), launcher("~/cfg/autostart/x.desktop"));
    EXPECT_EQ(copyTo(engine, u"~/data/applications/x.desktop"_s), launcher("~/data/applications/x.desktop"));
    EXPECT_EQ(copyTo(engine, u"~/sys/autostart/x.desktop"_s), launcher("~/sys/autostart/x.desktop"));
    EXPECT_EQ(copyTo(engine, u"~/Documents/x.desktop"_s), (PolicyDecision{RiskTier::t1, true, false, false, {}}));
}

// The links are read from the disk at each call: one made after the policy
// was put together counts at once, through any hop of its chain.
TEST_F(DevicePolicyTest, ALinkMadeOnDiskLeadsTheNextChangeToItsHiddenPlace)
{
    const DevicePolicy policy({.environment = environment()});
    const PolicyEngine engine = policy.engine(at(u"data/Trash"_s));
    QDir().mkpath(at(u"dotfiles/nvim"_s));
    QDir().mkpath(at(u"cfg"_s));
    EXPECT_EQ(copyTo(engine, u"~/dotfiles/bashrc"_s), (PolicyDecision{RiskTier::t1, true, false, false, {}}))
        << "no link yet";

    ASSERT_EQ(::symlink("dotfiles/bashrc", QFile::encodeName(at(u".bashrc"_s)).constData()), 0);
    ASSERT_EQ(::symlink("../dotfiles/nvim", QFile::encodeName(at(u"cfg/nvim"_s)).constData()), 0);
    EXPECT_EQ(copyTo(engine, u"~/dotfiles/bashrc"_s),
        (PolicyDecision{RiskTier::t2, true, true, false,
            u"This changes ~/dotfiles/bashrc, where ~/.bashrc leads by a link. What is put there runs by itself: at "
            u"login, in a new shell or from the app menu."_s}));
    EXPECT_EQ(engine.evaluate({.tool = u"trash_file"_s, .args = {{u"path"_s, JSONValue(u"~/dotfiles/nvim/init.lua"_s)}}}),
        (PolicyDecision{RiskTier::t2, true, true, false,
            u"This changes ~/dotfiles/nvim/init.lua in ~/dotfiles/nvim, where ~/cfg/nvim leads by a link. What is put "
            u"there runs by itself: at login, in a new shell or from the app menu."_s}))
        << "a link in the config home, whose name has no dot";
}

// The links come from the finder the policy was given, asked once for each
// call that reads or changes files: a read of where a link leads is judged
// as the place it leads from.
TEST_F(DevicePolicyTest, TheFinderGivenIsAskedOncePerCallThatNamesFiles)
{
    const auto finder = std::make_shared<FakeHiddenLinkFinder>(
        std::vector<HiddenLink>{{at(u".zshrc"_s), {at(u"dots/zshrc"_s)}}});
    const PolicyEngine engine = DevicePolicy({.environment = environment(), .links = finder}).engine({});
    EXPECT_EQ(copyTo(engine, u"~/dots/zshrc"_s).needsApproval, true);
    EXPECT_EQ(
        engine.evaluate({.tool = u"read_file"_s, .args = {{u"path"_s, JSONValue(u"~/dots/zshrc"_s)}}}).needsApproval,
        true);
    EXPECT_EQ(engine.evaluate({.tool = u"open_url"_s, .args = {{u"url"_s, JSONValue(u"https://example.com"_s)}}})
                  .needsApproval,
        false);
    EXPECT_EQ(finder->asked(), 2);
}

} // namespace
} // namespace nemi::test
