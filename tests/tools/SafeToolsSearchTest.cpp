#include "tools/SafeToolsFixture.h"

namespace nemi::test {
namespace {

// An index that answers from a script and remembers what it was asked.
class ScriptedIndex final : public FileIndex {
public:
    std::optional<QStringList> find(
        const FileQuery& query, const QString& folder, std::chrono::milliseconds time, int limit) override
    {
        asked.push_back(query);
        folders.append(folder);
        EXPECT_EQ(time, SafeTools::searchTime);
        EXPECT_EQ(limit, SafeTools::searchResults);
        if (answers.empty()) {
            return QStringList();
        }
        std::optional<QStringList> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::vector<std::optional<QStringList>> answers;
    std::vector<FileQuery> asked;
    QStringList folders;
};

class SafeToolsSearchTest : public SafeToolsFixture {
protected:
    ToolReply search(const JSONObject& arguments) { return scripted.run(QStringLiteral("search_files"), arguments, {}); }

    ScriptedIndex index;
    SafeTools scripted{workspace, trash, index};
};

TEST_F(SafeToolsSearchTest, QueriesGetLooserUntilOneFindsSomething)
{
    const FileQuery whole{{QStringLiteral("tax report")}, false, QStringLiteral("tax report"), std::nullopt};
    const FileQuery all{{QStringLiteral("tax"), QStringLiteral("report")}, false, QStringLiteral("tax report"), std::nullopt};
    const FileQuery any{{QStringLiteral("tax"), QStringLiteral("report")}, true, QStringLiteral("tax report"), std::nullopt};

    EXPECT_EQ(search(args({{u"query", QStringLiteral("  tax report \n")}})), ToolReply::ok(QStringLiteral("no files found")));
    EXPECT_EQ(index.asked, (std::vector<FileQuery>{whole, all, any}));

    index.asked.clear();
    index.answers = {QStringList(), QStringList{at(QStringLiteral("t/tax-report.pdf"))}};
    EXPECT_EQ(search(args({{u"query", QStringLiteral("tax report")}})), ToolReply::ok(QStringLiteral("~/t/tax-report.pdf")));
    EXPECT_EQ(index.asked, (std::vector<FileQuery>{whole, all}));

    index.asked.clear();
    index.answers = {std::nullopt};
    EXPECT_EQ(search(args({{u"query", QStringLiteral("tax report")}})),
        ToolReply::failed(QStringLiteral("File search is not available right now.")));
    EXPECT_EQ(index.asked.size(), 1u);

    index.asked.clear();
    EXPECT_EQ(search(args({{u"query", QStringLiteral("*.pdf")}, {u"kind", QStringLiteral("PDF")}})).output,
        QStringLiteral("no files found"));
    EXPECT_EQ(index.asked, (std::vector<FileQuery>{{{QStringLiteral(".pdf")}, false, QStringLiteral(".pdf"), FileKind::pdf}}));

    index.asked.clear();
    search(args({{u"query", QStringLiteral("x")}, {u"kind", QStringLiteral("video")}}));
    EXPECT_EQ(index.asked.front().kind, std::nullopt);

    EXPECT_EQ(search(args({{u"query", QStringLiteral(" \n")}})),
        ToolReply::refused(ToolOutcome::invalidArgs, QStringLiteral("query is required")));
}

TEST_F(SafeToolsSearchTest, ResultsStayInTheHomeOutOfHiddenPlacesAndAreFew)
{
    QDir().mkpath(at(QStringLiteral("docs")));
    index.folders.clear();
    search(args({{u"query", QStringLiteral("x")}, {u"folder", QStringLiteral("/etc")}}));
    search(args({{u"query", QStringLiteral("x")}, {u"folder", QStringLiteral("docs")}}));
    EXPECT_EQ(index.folders, (QStringList{home, at(QStringLiteral("docs"))}));

    QStringList found{QStringLiteral("/etc/passwd"), at(QStringLiteral(".cache/x")), at(QStringLiteral("a/.git/x")),
        outside + QStringLiteral("/x"), volume + QStringLiteral("/usb/x")};
    for (int n = 0; n < 50; ++n) {
        found.append(at(QStringLiteral("r") + QString::number(n)));
    }
    index.answers = {found};
    const QStringList lines = search(args({{u"query", QStringLiteral("x")}})).output.split(u'\n');
    ASSERT_EQ(lines.size(), SafeTools::searchResults);
    EXPECT_EQ(lines.front(), volume + QStringLiteral("/usb/x"));
    EXPECT_EQ(lines.at(1), QStringLiteral("~/r0"));
    EXPECT_EQ(lines.back(), QStringLiteral("~/r28"));
}

// The real walk under the same rules.
TEST_F(SafeToolsSearchTest, TheWalkFindsNamesAndTextIgnoringCaseAndAccents)
{
    write(at(QStringLiteral("Résumé 2024.txt")), QByteArrayLiteral("plain"));
    write(at(QStringLiteral("deep/er/notes.md")), QStringLiteral("Meeting about the CAFÉ budget").toUtf8());
    write(at(QStringLiteral("deep/big.txt")), QByteArray(WalkFileIndex::maxTextBytes + 1, 'x') + "cafe budget");
    write(at(QStringLiteral(".cache/resume.txt")));
    write(at(QStringLiteral("deep/.resume-hidden")));
    write(at(QStringLiteral("pics/resume.png")), QByteArray("\x89PNG\r\n\x1a\n", 8));
    write(at(QStringLiteral("pics/data.bin")), QByteArray("\0\1cafe budget", 13));
    write(outside + QStringLiteral("/resume.txt"));
    link(outside, at(QStringLiteral("linked")));
    const auto find = [&](const char16_t* query, const char16_t* kind = nullptr) {
        JSONObject arguments{{QStringLiteral("query"), QString::fromUtf16(query)}};
        if (kind) {
            arguments[QStringLiteral("kind")] = QString::fromUtf16(kind);
        }
        return tools.run(QStringLiteral("search_files"), arguments, {}).output;
    };
    EXPECT_EQ(find(u"RESUME"), QStringLiteral("~/Résumé 2024.txt\n~/pics/resume.png"));
    EXPECT_EQ(find(u"resume", u"image"), QStringLiteral("~/pics/resume.png"));
    EXPECT_EQ(find(u"resume", u"document"), QStringLiteral("~/Résumé 2024.txt"));
    EXPECT_EQ(find(u"café budget"), QStringLiteral("~/deep/er/notes.md"));
    EXPECT_EQ(find(u"pics", u"folder"), QStringLiteral("~/pics"));
    EXPECT_EQ(find(u"2024 résumé"), QStringLiteral("~/Résumé 2024.txt"));
    EXPECT_EQ(find(u"nothing-like-this"), QStringLiteral("no files found"));
}

} // namespace
} // namespace nemi::test
