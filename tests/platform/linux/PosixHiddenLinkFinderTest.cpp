#include "platform/linux/PosixHiddenLinkFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <unistd.h>

namespace nemi {

void PrintTo(const HiddenLink& link, std::ostream* out)
{
    *out << link.link.toStdString() << " ->";
    for (const QString& hop : link.leadsTo) {
        *out << " " << hop.toStdString();
    }
}

namespace {

using namespace Qt::Literals::StringLiterals;

// A home folder as dotfile managers leave it, on disk: links in hidden places
// to files and folders kept elsewhere, relative and absolute, a chain through
// a linked folder, a link that leads nowhere and two that lead round.
class PosixHiddenLinkFinderTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString home = QFileInfo(folder.path()).canonicalFilePath();

    QString at(const QString& relative) const { return home + u'/' + relative; }

    void file(const QString& relative)
    {
        QDir().mkpath(at(relative).section(u'/', 0, -2));
        QFile made(at(relative));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly)) << relative.toStdString();
    }

    void link(const QString& target, const QString& relative)
    {
        QDir().mkpath(at(relative).section(u'/', 0, -2));
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(relative)).constData()), 0)
            << relative.toStdString();
    }

    std::vector<HiddenLink> found(const std::vector<LinkFolder>& folders) const
    {
        std::vector<HiddenLink> links = PosixHiddenLinkFinder().find(folders);
        std::ranges::sort(links, {}, &HiddenLink::link);
        return links;
    }
};

TEST_F(PosixHiddenLinkFinderTest, FollowsEveryLinkOfTheHiddenPlacesToItsEnd)
{
    file(u"dotfiles/bashrc"_s);
    link(u"dotfiles/bashrc"_s, u".bashrc"_s);
    QDir().mkpath(at(u"dotfiles/nvim"_s));
    link(u"../dotfiles/nvim/"_s, u".config/nvim"_s);
    file(u"src/dots/zsh/zshrc"_s);
    link(u"src/dots"_s, u"dots"_s);
    link(u"zsh/zshrc"_s, u"src/dots/zshrc"_s);
    link(at(u"dots/zshrc"_s), u".zshrc"_s);
    link(at(u"tools/bin"_s), u".local/bin"_s);
    link(u"dotfiles/vimrc"_s, u".vimrc"_s);
    link(u".loop-b"_s, u".loop-a"_s);
    link(u".loop-a"_s, u".loop-b"_s);
    // Not hidden places: a link among the home folder's other entries, and
    // plain files.
    link(u"/tmp"_s, u"music"_s);
    file(u".config/plain.conf"_s);
    file(u".profile"_s);

    const std::vector<LinkFolder> folders{{home, true}, {at(u".config"_s), false}, {at(u".local"_s), false}};
    EXPECT_EQ(found(folders),
        (std::vector<HiddenLink>{
            {at(u".bashrc"_s), {at(u"dotfiles/bashrc"_s)}},
            {at(u".config/nvim"_s), {at(u"dotfiles/nvim"_s)}},
            {at(u".local/bin"_s), {at(u"tools/bin"_s)}},
            {at(u".loop-a"_s), {at(u".loop-b"_s), at(u".loop-a"_s)}},
            {at(u".loop-b"_s), {at(u".loop-a"_s), at(u".loop-b"_s)}},
            {at(u".vimrc"_s), {at(u"dotfiles/vimrc"_s)}},
            // Through ~/dots, a link itself: the hop as written, where it
            // lies on disk, and the next hop from there.
            {at(u".zshrc"_s), {at(u"dots/zshrc"_s), at(u"src/dots/zshrc"_s), at(u"src/dots/zsh/zshrc"_s)}},
        }));
    EXPECT_TRUE(found({{at(u"missing"_s), false}}).empty()) << "a folder that is not there";
}

// A folder given to descend is read one level further: links inside the
// hidden folders (~/.ssh/authorized_keys, ~/.config/nvim/init.lua) are found
// then, and not two levels down; a folder given twice is read once.
TEST_F(PosixHiddenLinkFinderTest, ADescendingFolderIsReadOneLevelFurther)
{
    file(u"dotfiles/ssh/authorized_keys"_s);
    file(u"dotfiles/nvim/init.lua"_s);
    link(u"../dotfiles/ssh/authorized_keys"_s, u".ssh/authorized_keys"_s);
    link(at(u"dotfiles/nvim/init.lua"_s), u".config/nvim/init.lua"_s);
    link(at(u"dotfiles/nvim/init.lua"_s), u".config/nvim/lua/deep.lua"_s);
    link(at(u"dotfiles/nvim/init.lua"_s), u"Documents/notes/x"_s);

    const std::vector<HiddenLink> inside{
        {at(u".config/nvim/init.lua"_s), {at(u"dotfiles/nvim/init.lua"_s)}},
        {at(u".ssh/authorized_keys"_s), {at(u"dotfiles/ssh/authorized_keys"_s)}},
    };
    EXPECT_EQ(found({{home, true, true}, {at(u".config"_s), false, true}, {at(u".config"_s), false, true}}), inside);
    EXPECT_TRUE(found({{home, true, false}, {at(u".config"_s), false, false}}).empty());
}

// What a folder holds is kept between readings of one finder, and read
// again once an entry is made, removed or replaced: a link made, a link
// pointed elsewhere and a link removed after a reading each count at the
// next.
TEST_F(PosixHiddenLinkFinderTest, AReadingSeesEveryLinkMadeOrChangedSinceTheLast)
{
    const PosixHiddenLinkFinder finder;
    const std::vector<LinkFolder> folders{{home, true, true}};
    QDir().mkpath(at(u".ssh"_s));
    EXPECT_TRUE(finder.find(folders).empty());
    link(u"../dotfiles/authorized_keys"_s, u".ssh/authorized_keys"_s);
    link(u"dotfiles/netrc"_s, u".netrc"_s);
    const auto sorted = [&] {
        std::vector<HiddenLink> links = finder.find(folders);
        std::ranges::sort(links, {}, &HiddenLink::link);
        return links;
    };
    EXPECT_EQ(sorted(),
        (std::vector<HiddenLink>{{at(u".netrc"_s), {at(u"dotfiles/netrc"_s)}},
            {at(u".ssh/authorized_keys"_s), {at(u"dotfiles/authorized_keys"_s)}}}));
    ASSERT_TRUE(QFile::remove(at(u".ssh/authorized_keys"_s)));
    link(u"../elsewhere/authorized_keys"_s, u".ssh/authorized_keys"_s);
    ASSERT_TRUE(QFile::remove(at(u".netrc"_s)));
    EXPECT_EQ(
        sorted(), (std::vector<HiddenLink>{{at(u".ssh/authorized_keys"_s), {at(u"elsewhere/authorized_keys"_s)}}}));
}

// ".." in a link is read from where the link's folder lies on disk: with
// ~/.config itself a link into ~/dotfiles, "../nvim" leads to
// ~/dotfiles/nvim, though its text says ~/nvim.
TEST_F(PosixHiddenLinkFinderTest, ReadsALinksDotDotFromWhereItsFolderLies)
{
    QDir().mkpath(at(u"dotfiles/config"_s));
    QDir().mkpath(at(u"dotfiles/nvim"_s));
    link(u"dotfiles/config"_s, u".config"_s);
    link(u"../nvim"_s, u"dotfiles/config/nvim"_s);

    EXPECT_EQ(found({{home, true}, {at(u".config"_s), false}}),
        (std::vector<HiddenLink>{
            {at(u".config"_s), {at(u"dotfiles/config"_s)}},
            {at(u".config/nvim"_s), {at(u"nvim"_s), at(u"dotfiles/nvim"_s)}},
        }));
}

} // namespace
} // namespace nemi
