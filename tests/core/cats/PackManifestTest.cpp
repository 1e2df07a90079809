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
        {"./Clips/", true},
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
        // Only the folder itself: no file to put there.
        {".", false},
        {"./", false},
        {".//.", false},
        {"Clips/\xEF\xBB\xBF/a.mov", false},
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
    const PackManifest::Sorted sorted
        = PackManifest::sort({file("cat.json"), file("../escape"), file("Clips/b.mov"), file(""), file("a//b")});
    EXPECT_EQ(sorted.unsafe, (QStringList{QStringLiteral("../escape"), QString()}));
    EXPECT_EQ(sorted.sameFile, std::nullopt);
    const QByteArray text = PackManifest::write(sorted.accepted);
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

TEST(PackManifest, TwoPathsThatNameOneFileAreFoundWhateverSpellsThemApart)
{
    const auto files = [](std::initializer_list<QString> paths) {
        std::vector<RemoteCat::File> listed;
        for (const QString& path : paths) {
            listed.push_back(RemoteCat::File{path, QUrl(QStringLiteral("https://cdn.test/x"))});
        }
        return listed;
    };
    const QString lone = QString(QChar(0xD800));
    const struct {
        std::vector<RemoteCat::File> files;
        std::optional<QString> sameFile;
    } cases[] = {
        {files({QStringLiteral("Clips/idle-sit.mov"), QStringLiteral("cat.json"), QStringLiteral("Clips/walk.mov")}),
            std::nullopt},
        // A leading U+FEFF is read back as a byte order mark and lost.
        {files({QStringLiteral("\uFEFFClips/idle-sit.mov"), QStringLiteral("Clips/idle-sit.mov")}),
            QStringLiteral("Clips/idle-sit.mov")},
        {files({QStringLiteral("cat.json"), QStringLiteral("Clips/a.mov"), QStringLiteral("\uFEFFcat.json")}),
            QStringLiteral("\uFEFFcat.json")},
        {files({QStringLiteral("Clips/\uFEFFa.mov"), QStringLiteral("Clips/a.mov")}), QStringLiteral("Clips/a.mov")},
        // Inside a name it is a character like any other.
        {files({QStringLiteral("a\uFEFF.mov"), QStringLiteral("a.mov")}), std::nullopt},
        {files({QStringLiteral("a//b"), QStringLiteral("./a/./b/")}), QStringLiteral("./a/./b/")},
        // Lone surrogates all become U+FFFD on disk.
        {files({QStringLiteral("x") + lone, QStringLiteral("x") + QChar(0xDC00)}), QStringLiteral("x") + QChar(0xDC00)},
        // Composed and decomposed spellings of one name.
        {files({QStringLiteral("caf\u00E9.mov"), QStringLiteral("cafe\u0301.mov")}), QStringLiteral("cafe\u0301.mov")},
        // Names differ in case on Linux; an unsafe path is no clash.
        {files({QStringLiteral("A.mov"), QStringLiteral("a.mov"), QStringLiteral("../a.mov")}), std::nullopt},
        // The first clash is named, after the files that made it.
        {files({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("./a"), QStringLiteral("./b")}),
            QStringLiteral("./a")},
    };
    for (const auto& c : cases) {
        const PackManifest::Sorted sorted = PackManifest::sort(c.files);
        EXPECT_EQ(sorted.sameFile, c.sameFile) << c.files.front().path.toStdString();
        EXPECT_TRUE(sorted.unsafe.size() + sorted.accepted.size() == c.files.size());
    }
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
