#include "core/cats/PackManifest.h"

#include <gtest/gtest.h>

#include <string_view>

namespace nemi {
namespace {

TEST(PackManifest, OnlyPathsThatStayInsideTheCatsFolderAreAccepted)
{
    using namespace std::string_view_literals;
    const struct {
        std::string_view path;
        bool accepted;
    } cases[] = {
        {"cat.json", true},
        {"Clips/idle-sit.mov", true},
        // Empty pieces and "." name the same place inside the folder.
        {"a//b", true},
        {"./a", true},
        {"Clips/./b.mov", true},
        {"a..b/c...mov", true},
        {".hidden", true},
        {"", false},
        {"/x", false},
        {"//etc/passwd", false},
        {"..", false},
        {"../other-cat/cat.json", false},
        {"a/../b", false},
        {"a/..", false},
        {"a/../../..", false},
        {"a\0b"sv, false},
        // Listed, it would read back as "a" and "..": the cat would never
        // look complete.
        {"a\n..", false},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path.data(), static_cast<qsizetype>(c.path.size()));
        EXPECT_EQ(PackManifest::isSafePath(path), c.accepted) << path.toStdString();
    }
}

TEST(PackManifest, WritesTheAcceptedPathsInOrderOneALineAndReadsThemBack)
{
    const auto file = [](const char* path) {
        return RemoteCat::File{QString::fromUtf8(path), QUrl(QStringLiteral("https://cdn.test/x"))};
    };
    const auto accepted
        = PackManifest::accepted({file("cat.json"), file("../escape"), file("Clips/b.mov"), file(""), file("a//b")});
    const QByteArray text = PackManifest::write(accepted);
    EXPECT_EQ(text, QByteArray("cat.json\nClips/b.mov\na//b"));
    EXPECT_EQ(PackManifest::read(text), (QStringList{QStringLiteral("cat.json"), QStringLiteral("Clips/b.mov"), QStringLiteral("a//b")}));

    EXPECT_EQ(PackManifest::write({}), QByteArray());
    EXPECT_EQ(PackManifest::read("\n\ncat.json\n\n"), QStringList{QStringLiteral("cat.json")}) << "empty lines skipped";
    EXPECT_EQ(PackManifest::read(QByteArray()), QStringList());
    EXPECT_EQ(PackManifest::read("cat.json\n\xff\xfe"), std::nullopt) << "not UTF-8";

    // A first path that begins with U+FEFF is read with it, not as a byte
    // order mark: without it, the file listed would never be found.
    const QString marked = QStringLiteral("\uFEFFcat.json");
    EXPECT_EQ(PackManifest::read(PackManifest::write({RemoteCat::File{marked, QUrl()}})), QStringList{marked});
}

TEST(PackManifest, StagingFoldersAreHiddenAndKnownByTheirEnding)
{
    const QString name = PackManifest::stagingName(QStringLiteral("miso"), QStringLiteral("0f4e"));
    EXPECT_EQ(name, QStringLiteral(".miso.0f4e.partial"));
    EXPECT_TRUE(PackManifest::isStagingName(name));
    EXPECT_FALSE(PackManifest::isStagingName(QStringLiteral("miso.partial")));
    EXPECT_FALSE(PackManifest::isStagingName(QStringLiteral(".files")));
}

} // namespace
} // namespace nemi
