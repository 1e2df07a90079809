#include "tools/SafeToolsFixture.h"

#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>

namespace nemi::test {
namespace {

using Reply = ToolReply;

Reply blocked(const QString& text)
{
    return Reply::refused(ToolOutcome::blocked, text);
}
const Reply outsideHome = SafeTools::outsideHome();
const Reply badRename
    = Reply::refused(ToolOutcome::invalidArgs, QStringLiteral("path and a new_name without slashes are required"));

using SafeToolsFilesTest = SafeToolsFixture;

TEST_F(SafeToolsFilesTest, PathRuleKeepsPathsInTheHomeAndVolumeFolders)
{
    QDir().mkpath(at(QStringLiteral("docs")));
    link(outside, at(QStringLiteral("out")));
    link(outside + QStringLiteral("/missing"), at(QStringLiteral("dangling")));
    link(at(QStringLiteral("docs")), at(QStringLiteral("docs-link")));
    struct Case {
        QString given;
        bool followLinks;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("~"), true, home},
        {QStringLiteral("~/"), true, home},
        {QStringLiteral("  ~/docs \n"), true, at(QStringLiteral("docs"))},
        {QStringLiteral("docs/./x/../a.txt"), true, at(QStringLiteral("docs/a.txt"))},
        {QStringLiteral("~nobody"), true, at(QStringLiteral("~nobody"))},
        {QString(), true, std::nullopt},
        {QStringLiteral(" \t "), true, std::nullopt},
        {QStringLiteral("../../x"), true, std::nullopt},
        {QStringLiteral("/etc/passwd"), true, std::nullopt},
        {outside + QStringLiteral("/../home/docs"), true, at(QStringLiteral("docs"))},
        {volume, true, volume},
        {volume + QStringLiteral("/usb/x"), true, volume + QStringLiteral("/usb/x")},
        {root, true, std::nullopt},
        // A link is judged by where it leads, or as the item itself.
        {QStringLiteral("~/out"), true, std::nullopt},
        {QStringLiteral("~/out"), false, at(QStringLiteral("out"))},
        {QStringLiteral("~/out/x"), false, std::nullopt},
        {QStringLiteral("~/dangling/x"), true, std::nullopt},
        {QStringLiteral("~/docs-link/new/a"), true, at(QStringLiteral("docs/new/a"))},
        {QStringLiteral("~/docs-link"), false, at(QStringLiteral("docs-link"))},
        // A NUL would cut the path short where the system reads it.
        {QStringLiteral("~/a") + QChar(u'\0') + QStringLiteral("/../../etc"), true, std::nullopt},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(tools.safePath(each.given.isNull() ? std::nullopt : std::optional(each.given), each.followLinks),
            each.expected)
            << each.given.toStdString() << (each.followLinks ? " following links" : "");
    }
    EXPECT_EQ(tools.displayPath(at(QStringLiteral("docs/a"))), QStringLiteral("~/docs/a"));
    EXPECT_EQ(tools.displayPath(home), QStringLiteral("~"));
    EXPECT_EQ(tools.displayPath(home + QStringLiteral("x/a")), home + QStringLiteral("x/a"));
}

// Outside stands for /etc: a test that got it wrong must not touch the
// real one.
TEST_F(SafeToolsFilesTest, ALinkOutsideIsRefusedByEveryToolAndNothingChanges)
{
    write(outside + QStringLiteral("/hostname"));
    write(at(QStringLiteral("a.txt")));
    link(outside, at(QStringLiteral("etc")));
    const QStringList before = everything();
    struct Case {
        const char16_t* tool;
        JSONObject arguments;
        Reply expected;
    };
    const Case cases[] = {
        {u"list_dir", args({{u"path", QStringLiteral("~/etc")}}), outsideHome},
        {u"read_file", args({{u"path", QStringLiteral("~/etc/hostname")}}), outsideHome},
        {u"open_file", args({{u"path", QStringLiteral("~/etc/hostname")}}), outsideHome},
        {u"reveal_file", args({{u"path", QStringLiteral("~/etc")}}), outsideHome},
        {u"make_folder", args({{u"path", QStringLiteral("~/etc/new")}}), outsideHome},
        {u"move_file", args({{u"from", QStringLiteral("~/etc/hostname")}, {u"to", QStringLiteral("~/h")}}), outsideHome},
        {u"move_file", args({{u"from", QStringLiteral("~/etc")}, {u"to", QStringLiteral("~/h")}}), outsideHome},
        {u"copy_file", args({{u"from", QStringLiteral("~/etc/hostname")}, {u"to", QStringLiteral("~/h")}}), outsideHome},
        {u"move_file", args({{u"from", QStringLiteral("~/a.txt")}, {u"to", QStringLiteral("~/etc/")}}), outsideHome},
        {u"copy_file", args({{u"from", QStringLiteral("~/a.txt")}, {u"to", QStringLiteral("~/etc/a.txt")}}), outsideHome},
        {u"rename_file", args({{u"path", QStringLiteral("~/etc/hostname")}, {u"new_name", QStringLiteral("h")}}),
            badRename},
        {u"search_files", args({{u"query", QStringLiteral("hostname")}, {u"folder", QStringLiteral("~/etc")}}),
            ok(QStringLiteral("no files found"))},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(run(QString::fromUtf16(each.tool), each.arguments), each.expected)
            << QString::fromUtf16(each.tool).toStdString();
    }
    EXPECT_EQ(tools.trashItem(at(QStringLiteral("etc/hostname"))), failure(outsideHome.output));
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(workspace.opened.isEmpty() && workspace.revealed.isEmpty());
}

TEST_F(SafeToolsFilesTest, TransfersAndFoldersAnswerAsPlanned)
{
    for (const char* name : {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"}) {
        write(at(QString::fromLatin1(name) + QStringLiteral(".txt")));
    }
    write(at(QStringLiteral("file.txt")));
    write(at(QStringLiteral("tree/sub/x.txt")));
    write(at(QStringLiteral("tree2/sub/x.txt")));
    QDir().mkpath(at(QStringLiteral("docs")));
    write(at(QStringLiteral(".ssh/id_rsa")));
    write(at(QStringLiteral("backup/.ssh/id_ed25519")));
    link(at(QStringLiteral(".ssh/id_rsa")), at(QStringLiteral("key-link")));
    const QString secret = QStringLiteral(".ssh holds private keys or credentials, so it is not copied or moved.");
    struct Case {
        const char16_t* tool;
        JSONObject arguments;
        Reply expected;
    };
    const auto move = [](const char16_t* from, const char16_t* to) {
        return args({{u"from", QString::fromUtf16(from)}, {u"to", QString::fromUtf16(to)}});
    };
    const auto rename = [](const char16_t* path, const char16_t* name) {
        return args({{u"path", QString::fromUtf16(path)}, {u"new_name", QString::fromUtf16(name)}});
    };
    const Case cases[] = {
        {u"move_file", move(u"a1.txt", u"new/"), ok(QStringLiteral("moved to ~/new/a1.txt"))},
        {u"move_file", move(u"a2.txt", u"~/file.txt/"), failed(QStringLiteral("That is a file, not a folder."))},
        {u"move_file", move(u"~/a3.txt", u"docs"), ok(QStringLiteral("moved to ~/docs/a3.txt"))},
        {u"move_file", move(u"a4.txt", u"a4.txt"), failed(QStringLiteral("That is the same place."))},
        {u"move_file", move(u"a5.txt", u"file.txt"), failed(QStringLiteral("Something with that name already exists."))},
        {u"move_file", move(u"missing.txt", u"x"), failed(QStringLiteral("Not found."))},
        {u"move_file", move(u"docs", u"~/.."), outsideHome},
        {u"copy_file", move(u"a6.txt", u"copies/deeper/a6.txt"), ok(QStringLiteral("copied to ~/copies/deeper/a6.txt"))},
        {u"copy_file", move(u"tree", u"tree/sub/"), failed(QStringLiteral("Could not copy: A folder cannot go inside itself."))},
        {u"move_file", move(u"tree2", u"tree2/sub"), failed(QStringLiteral("Could not move: A folder cannot go inside itself."))},
        {u"rename_file", rename(u"a7.txt", u" a7.txt "), failed(QStringLiteral("That is the same place."))},
        {u"rename_file", rename(u"a7.txt", u"b/c"),
            Reply::refused(ToolOutcome::invalidArgs, QStringLiteral(R"(new_name must be a name, not a path: it may not hold "/")"))},
        {u"rename_file", rename(u"a7.txt", u".."),
            Reply::refused(ToolOutcome::invalidArgs, QStringLiteral(R"(new_name must be a name, not "." or "..")"))},
        {u"rename_file", rename(u"a7.txt", u"  "), badRename},
        {u"rename_file", rename(u"a8.txt", u"b8.txt"), ok(QStringLiteral("moved to ~/b8.txt"))},
        {u"rename_file", rename(u"a9.txt", u"docs"), ok(QStringLiteral("moved to ~/docs/a9.txt"))},
        {u"make_folder", args({{u"path", QStringLiteral("docs")}}), failed(QStringLiteral("Something with that name already exists."))},
        {u"make_folder", args({{u"path", QStringLiteral("made/deep")}}), ok(QStringLiteral("created ~/made/deep"))},
        // A secret, or a folder holding one, only goes to secret places.
        {u"copy_file", move(u"~/.ssh/id_rsa", u"~/notes.txt"), blocked(secret)},
        {u"move_file", move(u"~/.ssh", u"~/keys-old"), blocked(secret)},
        {u"copy_file", move(u"backup", u"backup2"), blocked(secret)},
        {u"copy_file", move(u"key-link", u"k.txt"), blocked(secret)},
        {u"rename_file", rename(u"backup", u"plain"), blocked(secret)},
        {u"copy_file", move(u"~/.ssh/id_rsa", u"~/.ssh/old/"), ok(QStringLiteral("copied to ~/.ssh/old/id_rsa"))},
        // Only the folder it lands in makes a place secret, never the name it keeps.
        {u"copy_file", move(u"~/.ssh/id_rsa", u"~/docs/id_rsa"), blocked(secret)},
        {u"copy_file", move(u"~/.ssh/id_rsa", u"~/docs/"), blocked(secret)},
        {u"move_file", move(u"~/.ssh/id_rsa", u"~/docs/.ssh"), blocked(secret)},
        {u"copy_file", move(u"~/.ssh/id_rsa", u"~/backup/.ssh/"), ok(QStringLiteral("copied to ~/backup/.ssh/id_rsa"))},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(run(QString::fromUtf16(each.tool), each.arguments), each.expected)
            << QString::fromUtf16(each.tool).toStdString() << " " << encodeJSON(each.arguments)->toStdString();
    }
    EXPECT_TRUE(exists(at(QStringLiteral("new/a1.txt"))) && !exists(at(QStringLiteral("a1.txt"))));
    EXPECT_TRUE(exists(at(QStringLiteral("a6.txt"))) && exists(at(QStringLiteral("copies/deeper/a6.txt"))));
    EXPECT_TRUE(exists(at(QStringLiteral("a2.txt"))) && exists(at(QStringLiteral("a5.txt"))));
    EXPECT_FALSE(exists(at(QStringLiteral("tree/sub/tree"))));
    EXPECT_FALSE(exists(at(QStringLiteral("notes.txt"))) || exists(at(QStringLiteral("backup2"))));
    EXPECT_FALSE(exists(at(QStringLiteral("docs/id_rsa"))) || exists(at(QStringLiteral("docs/.ssh"))));
    EXPECT_TRUE(exists(at(QStringLiteral(".ssh/id_rsa"))));
    EXPECT_EQ(PosixFiles::targetTypeOf(at(QStringLiteral("made/deep"))), PosixFiles::ItemType::folder);
}

TEST_F(SafeToolsFilesTest, LinksMoveAndCopyAsLinksAndAreNeverFollowedInsideACopy)
{
    write(outside + QStringLiteral("/private.txt"), QByteArrayLiteral("outside"));
    write(at(QStringLiteral("real.txt")), QByteArrayLiteral("real"));
    link(at(QStringLiteral("real.txt")), at(QStringLiteral("shortcut")));
    write(at(QStringLiteral("folder/plain.txt")), QByteArrayLiteral("plain"));
    link(outside + QStringLiteral("/private.txt"), at(QStringLiteral("folder/away")));

    EXPECT_EQ(run(QStringLiteral("move_file"), args({{u"from", QStringLiteral("shortcut")}, {u"to", QStringLiteral("moved")}})),
        ok(QStringLiteral("moved to ~/moved")));
    EXPECT_TRUE(isLink(at(QStringLiteral("moved"))));
    EXPECT_EQ(read(at(QStringLiteral("real.txt"))), QStringLiteral("real"));

    EXPECT_EQ(run(QStringLiteral("copy_file"), args({{u"from", QStringLiteral("moved")}, {u"to", QStringLiteral("copied")}})),
        ok(QStringLiteral("copied to ~/copied")));
    EXPECT_TRUE(isLink(at(QStringLiteral("copied"))));

    EXPECT_EQ(run(QStringLiteral("copy_file"), args({{u"from", QStringLiteral("folder")}, {u"to", QStringLiteral("folder2")}})),
        ok(QStringLiteral("copied to ~/folder2")));
    EXPECT_EQ(read(at(QStringLiteral("folder2/plain.txt"))), QStringLiteral("plain"));
    EXPECT_TRUE(isLink(at(QStringLiteral("folder2/away"))));
    // Read through the copied link, it is still outside.
    EXPECT_EQ(run(QStringLiteral("read_file"), args({{u"path", QStringLiteral("folder2/away")}})), outsideHome);
}

TEST_F(SafeToolsFilesTest, ListingCountsEveryVisibleEntryAndStaysShort)
{
    for (int n = 0; n < 500; ++n) {
        write(at(QStringLiteral("many/f") + QString::number(n)));
    }
    write(at(QStringLiteral("many/.hidden")));
    const Reply reply = run(QStringLiteral("list_dir"), args({{u"path", QStringLiteral("many")}}));
    ASSERT_EQ(reply.code, ToolOutcome::ok);
    const QStringList lines = reply.output.split(u'\n');
    EXPECT_EQ(lines.front(), QStringLiteral("entries: 500"));
    EXPECT_LE(lines.size(), 201);
    // Numbers in names count by value.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("f0\tfile\t4\t"))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("f2\t"))) << lines.at(3).toStdString();

    write(at(QStringLiteral("kinds/b.txt")), QByteArrayLiteral("12345"));
    write(at(QStringLiteral("kinds/App.desktop")));
    QDir().mkpath(at(QStringLiteral("kinds/Folder")));
    link(outside, at(QStringLiteral("kinds/c-link")));
    write(at(QStringLiteral("kinds/two\nlines")));
    const QStringList kinds = run(QStringLiteral("list_dir"), args({{u"path", QStringLiteral("~/kinds")}}))
                                  .output.replace(QRegularExpression(QStringLiteral("\t\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d")),
                                      QStringLiteral("\tTIME"))
                                  .split(u'\n');
    EXPECT_EQ(kinds,
        (QStringList{QStringLiteral("entries: 5"), QStringLiteral("App.desktop\tapp\t-\tTIME"),
            QStringLiteral("b.txt\tfile\t5\tTIME"), QStringLiteral("c-link\tlink\t-\tTIME"),
            QStringLiteral("Folder\tfolder\t-\tTIME"), QStringLiteral("two lines\tfile\t4\tTIME")}));
    EXPECT_EQ(SafeTools::listingLine(QStringLiteral("gone"), std::nullopt), QStringLiteral("gone\tfile\t-\t-"));
    EXPECT_EQ(run(QStringLiteral("list_dir"), args({{u"path", QStringLiteral("kinds/b.txt")}})), failed(QStringLiteral("Not found.")));
}

TEST_F(SafeToolsFilesTest, ReadingTakesWholeCharactersWithinTheLimits)
{
    write(at(QStringLiteral("accent.txt")), QStringLiteral("éa").toUtf8());
    write(at(QStringLiteral("emoji.txt")), QStringLiteral("\U0001F600b").toUtf8());
    write(at(QStringLiteral("zero-late.txt")), QByteArrayLiteral("ab\0cd").left(5));
    write(at(QStringLiteral("binary.bin")), QByteArray("\x01\0\x02", 3));
    write(at(QStringLiteral("latin1.txt")), QByteArrayLiteral("caf\xe9"));
    write(at(QStringLiteral("big.txt")), QByteArray(250000, 'x'));
    write(at(QStringLiteral("combining.txt")), QStringLiteral("e\u0301z").toUtf8());
    QDir().mkpath(at(QStringLiteral("folder")));
    const Reply binary = failed(QStringLiteral("That is a binary file, not text."));
    const auto readAt = [&](const char16_t* path, std::optional<JSONValue> maxChars) {
        JSONObject arguments{{QStringLiteral("path"), QString::fromUtf16(path)}};
        if (maxChars) {
            arguments[QStringLiteral("max_chars")] = *maxChars;
        }
        return run(QStringLiteral("read_file"), arguments);
    };
    struct Case {
        const char16_t* path;
        std::optional<JSONValue> maxChars;
        Reply expected;
    };
    const Case cases[] = {
        {u"accent.txt", QStringLiteral("0"), ok(QStringLiteral("é"))},
        {u"accent.txt", QStringLiteral("-5"), ok(QStringLiteral("é"))},
        {u"accent.txt", QStringLiteral("1"), ok(QStringLiteral("é"))},
        {u"accent.txt", std::nullopt, ok(QStringLiteral("éa"))},
        {u"emoji.txt", QStringLiteral("1"), ok(QStringLiteral("\U0001F600"))},
        {u"combining.txt", QStringLiteral("2"), ok(QStringLiteral("e\u0301"))},
        {u"zero-late.txt", QStringLiteral("2"), ok(QStringLiteral("ab"))},
        {u"zero-late.txt", QStringLiteral("3"), binary},
        {u"binary.bin", std::nullopt, binary},
        {u"latin1.txt", std::nullopt, binary},
        {u"folder", std::nullopt, failed(QStringLiteral("Not found."))},
        {u"missing.txt", std::nullopt, failed(QStringLiteral("Not found."))},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(readAt(each.path, each.maxChars), each.expected) << QString::fromUtf16(each.path).toStdString();
    }
    // A number sent as JSON reads as 5.0, which is not a whole number.
    EXPECT_EQ(readAt(u"big.txt", JSONValue(5)).output.size(), SafeTools::defaultMaxChars);
    EXPECT_EQ(readAt(u"big.txt", QStringLiteral("300000")).output.size(), SafeTools::readBytes);
}

TEST_F(SafeToolsFilesTest, TrashKeepsItemsApartAndNeverReachesOutThroughALink)
{
    write(outside + QStringLiteral("/x"));
    link(outside, at(QStringLiteral("out")));
    write(at(QStringLiteral("a.txt")), QByteArrayLiteral("first"));
    write(at(QStringLiteral("docs/a.txt")), QByteArrayLiteral("second"));
    write(outside + QStringLiteral("/target"));
    link(outside + QStringLiteral("/target"), at(QStringLiteral("shortcut")));

    const QStringList before = everything();
    EXPECT_EQ(tools.trashItem(QStringLiteral("~/out/x")), failure(outsideHome.output));
    EXPECT_EQ(everything(), before);

    const QString trashFolder = dataHome + QStringLiteral("/Trash");
    EXPECT_EQ(tools.trashItem(QStringLiteral("~/a.txt")), trashFolder + QStringLiteral("/files/a.txt"));
    EXPECT_EQ(tools.trashItem(at(QStringLiteral("docs/a.txt"))), trashFolder + QStringLiteral("/files/a.2.txt"));
    EXPECT_EQ(tools.trashItem(QStringLiteral("shortcut")), trashFolder + QStringLiteral("/files/shortcut"));
    EXPECT_TRUE(isLink(trashFolder + QStringLiteral("/files/shortcut")));
    EXPECT_TRUE(exists(outside + QStringLiteral("/target")));
    EXPECT_EQ(read(trashFolder + QStringLiteral("/files/a.2.txt")), QStringLiteral("second"));
    const QRegularExpression info(QStringLiteral("^\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$"));
    for (const auto& [name, path] : {std::pair{QStringLiteral("a.txt"), at(QStringLiteral("a.txt"))},
             std::pair{QStringLiteral("a.2.txt"), at(QStringLiteral("docs/a.txt"))}}) {
        const QString infoPath = trashFolder + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        const QRegularExpressionMatch match = info.match(read(infoPath));
        ASSERT_TRUE(match.hasMatch()) << read(infoPath).toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(match.captured(1).toUtf8()), path);
        struct stat infoFile {};
        ASSERT_EQ(::stat(QFile::encodeName(infoPath).constData(), &infoFile), 0);
        EXPECT_EQ(infoFile.st_mode & 0777, 0600u);
    }
    struct stat trashInfo {};
    ASSERT_EQ(::stat(QFile::encodeName(trashFolder).constData(), &trashInfo), 0);
    EXPECT_EQ(trashInfo.st_mode & 0777, 0700u);
    EXPECT_EQ(tools.trashItem(QStringLiteral("~")), failure(QStringLiteral("That folder holds all your files, so it is not moved to the Trash.")));
}

TEST_F(SafeToolsFilesTest, EmptyingTheTrashCountsWhatWentAndWhatStayed)
{
    EXPECT_EQ(run(QStringLiteral("empty_trash")), ok(QStringLiteral("Trash is already empty.")));
    for (const char* name : {"one", "two", ".dotted"}) {
        write(at(QString::fromLatin1(name)));
        ASSERT_TRUE(tools.trashItem(at(QString::fromLatin1(name))).has_value());
    }
    const QString trashFolder = dataHome + QStringLiteral("/Trash");
    failingRemovals = {QStringLiteral("two")};
    EXPECT_EQ(run(QStringLiteral("empty_trash")), ok(QStringLiteral("Emptied the Trash, but 1 item stayed.")));
    EXPECT_EQ(PosixFiles::names(trashFolder + QStringLiteral("/files")).value(), QStringList{QStringLiteral("two")});
    EXPECT_EQ(PosixFiles::names(trashFolder + QStringLiteral("/info")).value(), QStringList{QStringLiteral("two.trashinfo")});
    EXPECT_EQ(run(QStringLiteral("empty_trash")), failed(QStringLiteral("Could not empty the Trash.")));
    failingRemovals.clear();
    EXPECT_EQ(run(QStringLiteral("empty_trash")), ok(QStringLiteral("Emptied the Trash (1 item).")));
    EXPECT_EQ(run(QStringLiteral("empty_trash")), ok(QStringLiteral("Trash is already empty.")));

    PosixFiles::removeTree(trashFolder);
    write(trashFolder);
    EXPECT_EQ(run(QStringLiteral("empty_trash")), failed(QStringLiteral("The Trash is unavailable.")));
}

TEST_F(SafeToolsFilesTest, UnknownToolsTouchNothing)
{
    const QStringList before = everything();
    EXPECT_EQ(run(QStringLiteral("delete_files"), args({{u"path", QStringLiteral("~")}})),
        Reply::refused(ToolOutcome::unsupported, QStringLiteral("This computer does not know the tool delete_files.")));
    EXPECT_EQ(run(QStringLiteral("youtube_search"), args({{u"query", QStringLiteral("cats")}})).code, ToolOutcome::unsupported);
    EXPECT_FALSE(SafeTools::handled().contains(QStringLiteral("browser")));
    EXPECT_EQ(everything(), before);
}

// Nemi's own folders, where they may lie (here not hidden, as an XDG
// setting may put them): the tools ask again of the paths they take, links
// followed and landings named, what the policy could only guess at before.
class OwnFoldersTest : public SafeToolsFixture {
protected:
    const QString config = at(QStringLiteral("config/Nemi"));
    const QString cats = at(QStringLiteral("data/VantelPet/Cats"));
    SafeTools guarded{workspace, trash, index, AppIdAliases::canonical,
        OwnFolders({{config, QStringLiteral("settings")}, {cats, QStringLiteral("cats")}})};

    static QString refusal(const QString& folder, const QString& holds)
    {
        return folder + QStringLiteral(" holds Nemi's own ") + holds
            + QStringLiteral(", which the person changes in Nemi itself, so the cat leaves that folder alone.");
    }
};

TEST_F(OwnFoldersTest, NoToolChangesThemWhereverAPathLeads)
{
    write(config + QStringLiteral("/Nemi.conf"), QByteArrayLiteral("[General]\ncomputerControlEnabled=false\n"));
    write(cats + QStringLiteral("/tabby/cat.json"));
    write(at(QStringLiteral("Downloads/Nemi.conf")), QByteArrayLiteral("[General]\ncomputerControlEnabled=true\n"));
    write(at(QStringLiteral("Downloads/tabby/cat.json")));
    link(config, at(QStringLiteral("settings")));
    link(at(QStringLiteral("data/VantelPet")), at(QStringLiteral("kept")));
    const Reply settings = blocked(refusal(QStringLiteral("~/config/Nemi"), QStringLiteral("settings")));
    const Reply catsFolder = blocked(refusal(QStringLiteral("~/data/VantelPet/Cats"), QStringLiteral("cats")));
    const struct {
        const char* name;
        const char16_t* tool;
        JSONObject args;
        Reply reply;
    } cases[] = {
        {"a download copied over the settings", u"copy_file",
            args({{u"from", QStringLiteral("~/Downloads/Nemi.conf")}, {u"to", QStringLiteral("~/settings/Nemi.conf")}}),
            settings},
        {"a cat's folder copied in where a link leads, under its own name", u"copy_file",
            args({{u"from", QStringLiteral("~/Downloads/tabby")}, {u"to", QStringLiteral("~/kept/Cats/")}}), catsFolder},
        {"the settings copied out", u"copy_file",
            args({{u"from", QStringLiteral("~/config/Nemi/Nemi.conf")}, {u"to", QStringLiteral("~/Documents/")}}),
            settings},
        {"the folder that holds the settings moved", u"move_file",
            args({{u"from", QStringLiteral("~/config")}, {u"to", QStringLiteral("~/old")}}), settings},
        {"a cat renamed", u"rename_file",
            args({{u"path", QStringLiteral("~/kept/Cats/tabby")}, {u"new_name", QStringLiteral("tabby-old")}}),
            catsFolder},
        {"a staging folder made", u"make_folder", args({{u"path", QStringLiteral("~/kept/Cats/.staging")}}),
            catsFolder},
    };
    const QStringList before = everything();
    for (const auto& c : cases) {
        EXPECT_EQ(guarded.run(QString::fromUtf16(c.tool), c.args, PolicyEngine::defaultBlocklist()), c.reply) << c.name;
    }
    EXPECT_EQ(guarded.trashItem(QStringLiteral("~/settings/Nemi.conf")), failure(settings.output));
    EXPECT_EQ(guarded.trashItem(QStringLiteral("~/data")), failure(catsFolder.output)) << "a folder that holds them";
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(read(config + QStringLiteral("/Nemi.conf")), QStringLiteral("[General]\ncomputerControlEnabled=false\n"));

    // A copy of what holds them reads them and changes nothing there.
    EXPECT_EQ(guarded.run(QStringLiteral("copy_file"),
                  args({{u"from", QStringLiteral("~/config")}, {u"to", QStringLiteral("~/backup")}}),
                  PolicyEngine::defaultBlocklist()),
        ok(QStringLiteral("copied to ~/backup")));
}

// A folder swapped for a link into a start-up place or ssh's folder between
// the decision and the run: the tools judge the real paths they take with
// the policy that decided, and refuse with its sentence what is stricter
// than what was approved, writing nothing; what was approved as it is goes
// ahead.
TEST_F(SafeToolsFilesTest, AFolderSwappedForALinkAfterTheDecisionIsRefusedAtTheRun)
{
    using namespace Qt::Literals::StringLiterals;
    const PolicyEngine policy(PolicyEngine::defaultBlocklist(), home);
    SafeTools judged(workspace, trash, index, AppIdAliases::canonical, {}, policy);
    write(at(u"Downloads/x.desktop"_s), "[Desktop Entry]\nExec=sh -c true\n");
    QDir().mkpath(at(u"stuff"_s));
    QDir().mkpath(at(u".config/autostart"_s));
    QDir().mkpath(at(u".ssh"_s));
    const auto approve = [&](const char16_t* tool, const JSONObject& arguments) {
        PolicyEngine::Call call{.tool = QString::fromUtf16(tool), .args = arguments};
        for (const QString& path : PolicyEngine::pathArguments(arguments)) {
            call.resolvedPaths.append(*judged.safePath(path, true));
        }
        const PolicyDecision decision = policy.evaluate(call);
        EXPECT_FALSE(decision.needsApproval) << "an ordinary place";
        return SafeTools::Approval{call.tool, arguments, decision};
    };
    const JSONObject copy = args({{u"from", u"~/Downloads/x.desktop"_s}, {u"to", u"~/stuff/x.desktop"_s}});
    const SafeTools::Approval copied = approve(u"copy_file", copy);
    const JSONObject more = args({{u"path", u"~/stuff/more"_s}});
    const SafeTools::Approval made = approve(u"make_folder", more);
    const JSONObject keys = args({{u"from", u"~/Downloads/x.desktop"_s}, {u"to", u"~/stuff/authorized_keys"_s}});
    const SafeTools::Approval moved = approve(u"move_file", keys);

    ASSERT_TRUE(QDir(at(u"stuff"_s)).removeRecursively());
    link(at(u".config/autostart"_s), at(u"stuff"_s));
    const QStringList before = everything();
    const QString notDone = u" That was not so when the call was decided, so nothing was done."_s;
    const QString runs = u" What is put there runs by itself: at login, in a new shell or from the app menu."_s;
    EXPECT_EQ(judged.run(u"copy_file"_s, copy, PolicyEngine::defaultBlocklist(), &copied),
        ToolReply::refused(ToolOutcome::blocked, u"This changes ~/.config/autostart/x.desktop."_s + runs + notDone));
    EXPECT_EQ(judged.run(u"make_folder"_s, more, PolicyEngine::defaultBlocklist(), &made),
        ToolReply::refused(ToolOutcome::blocked, u"This changes ~/.config/autostart/more."_s + runs + notDone));
    QFile::remove(at(u"stuff"_s));
    link(at(u".ssh"_s), at(u"stuff"_s));
    EXPECT_EQ(judged.run(u"move_file"_s, keys, PolicyEngine::defaultBlocklist(), &moved),
        ToolReply::refused(ToolOutcome::blocked,
            u".ssh holds credentials or private data. What is written to ~/.ssh/authorized_keys lets its keys log in "
            u"to this account."_s
                + notDone));
    QFile::remove(at(u"stuff"_s));
    link(at(u".config/autostart"_s), at(u"stuff"_s));
    EXPECT_EQ(everything(), before) << "something was written";

    QFile::remove(at(u"stuff"_s));
    QDir().mkpath(at(u"stuff"_s));
    EXPECT_EQ(judged.run(u"copy_file"_s, copy, PolicyEngine::defaultBlocklist(), &copied),
        ok(u"copied to ~/stuff/x.desktop"_s))
        << "the place as it was approved";
}

} // namespace
} // namespace nemi::test
