#include "standin/ChatScript.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace nemi::standin {
namespace {

TEST(ChatScript, TheSampleReadsAndTheFirstRuleWhoseWordsThePromptHoldsWins)
{
    QFile sample(QStringLiteral(NEMI_TEST_DATA_DIR "/../../tools/standin/sample.script"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const Result<ChatScript> script = ChatScript::parse(QString::fromUtf8(sample.readAll()));
    ASSERT_TRUE(script.has_value()) << script.error().message.toStdString();

    const ChatRule* folder = script->match(QStringLiteral("What is in my FOLDER?"));
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->steps.size(), 3u);
    const ChatStep& call = folder->steps[1];
    EXPECT_EQ(call.kind, ChatStep::Kind::call);
    EXPECT_EQ(call.tool, QStringLiteral("list_dir"));
    EXPECT_EQ(call.risk, QStringLiteral("t0"));
    EXPECT_EQ(call.args, (QJsonObject{{QStringLiteral("path"), QStringLiteral("~")}}));
    // "Make a folder" holds both words: the earlier rule wins.
    EXPECT_EQ(script->match(QStringLiteral("make a folder")), folder);
    const ChatRule* any = script->match(QStringLiteral("hello"));
    ASSERT_NE(any, nullptr);
    EXPECT_TRUE(any->words.isEmpty());
}

TEST(ChatScript, ArgumentsKeepTheirSpacesAndAScriptWithoutACatchAllMatchesNothingElse)
{
    const Result<ChatScript> script = ChatScript::parse(QStringLiteral(
        "\n  # comment\nwhen  open it\n\tsay   Opening.\ncall open_file   t2  {\"path\": \"~/a  b.txt\"}\n"));
    ASSERT_TRUE(script.has_value()) << script.error().message.toStdString();
    ASSERT_EQ(script->rules().size(), 1u);
    const ChatRule& rule = script->rules()[0];
    EXPECT_EQ(rule.words, QStringLiteral("open it"));
    EXPECT_EQ(rule.steps[0], (ChatStep{.kind = ChatStep::Kind::say, .text = QStringLiteral("Opening.")}));
    EXPECT_EQ(rule.steps[1].args.value(u"path").toString(), QStringLiteral("~/a  b.txt"));
    EXPECT_EQ(script->match(QStringLiteral("please open it")), &rule);
    EXPECT_EQ(script->match(QStringLiteral("close it")), nullptr);
}

// A computer-use step carries its number, so the session's opening road
// (a link or an app opened as a step) can be tried against the stand-in.
TEST(ChatScript, ACallMayNameTheTasksStep)
{
    const Result<ChatScript> script = ChatScript::parse(QStringLiteral(
        "when video\ncall open_url t1 step=1 {\"url\":\"https://example.com\"}\n"
        "call computer t0  step=12  {\"action\":\"screenshot\"}\ncall list_dir t0 {\"path\":\"step=3\"}\n"));
    ASSERT_TRUE(script.has_value()) << script.error().message.toStdString();
    const std::vector<ChatStep>& steps = script->rules()[0].steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].tool, QStringLiteral("open_url"));
    EXPECT_EQ(steps[0].step, 1);
    EXPECT_EQ(steps[0].args.value(u"url").toString(), QStringLiteral("https://example.com"));
    EXPECT_EQ(steps[1].step, 12);
    EXPECT_EQ(steps[1].args.value(u"action").toString(), QStringLiteral("screenshot"));
    EXPECT_EQ(steps[2].step, std::nullopt) << "a plain tool's call names no step";
}

TEST(ChatScript, AFaultNamesItsLine)
{
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"", "the script has no \"when\" line"},
        {"# only a comment\n", "the script has no \"when\" line"},
        {"say Hello.\n", "line 1: \"say\" comes before the first \"when\""},
        {"when hi\nsya Hello.\n", "line 2: \"sya\" is not a line's first word (when, say or call)"},
        {"when\n", "line 1: \"when\" needs the words a prompt holds, or *"},
        {"when hi\nsay\n", "line 2: \"say\" needs a text"},
        {"when hi\n\nwhen *\nsay Hello.\n", "line 1: the rule has no \"say\" or \"call\" line"},
        {"when hi\nsay Hello.\nwhen *\n", "line 3: the rule has no \"say\" or \"call\" line"},
        {"when hi\ncall list_dir t0\n",
            "line 2: \"call\" needs a tool, a risk (t0, t1, t2 or t3) and a JSON object of arguments"},
        {"when hi\ncall list_dir t4 {}\n", "line 2: the risk \"t4\" is none of t0, t1, t2 and t3"},
        {"when hi\ncall list_dir t0 {\"path\":}\n", "line 2: the arguments are not a JSON object"},
        {"when hi\ncall list_dir t0 [1]\n", "line 2: the arguments are not a JSON object"},
        {"when hi\ncall computer t0 step=0 {}\n", "line 2: the step \"0\" is not a whole number from 1"},
        {"when hi\ncall computer t0 step=two {}\n", "line 2: the step \"two\" is not a whole number from 1"},
        {"when hi\ncall computer t0 step= {}\n", "line 2: the step \"\" is not a whole number from 1"},
        {"when hi\ncall computer t0 step=1\n", "line 2: the arguments are not a JSON object"},
    };
    for (const Case& c : cases) {
        const Result<ChatScript> script = ChatScript::parse(QString::fromUtf8(c.script));
        ASSERT_FALSE(script.has_value()) << c.script;
        EXPECT_EQ(script.error().message, QString::fromUtf8(c.error)) << c.script;
    }
}

} // namespace
} // namespace nemi::standin
