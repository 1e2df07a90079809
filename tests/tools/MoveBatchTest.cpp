#include "tools/MoveBatch.h"
#include "tools/SafeToolsFixture.h"

namespace nemi::test {
namespace {

using MoveBatchTest = SafeToolsFixture;

JSONObject batch(const JSONArray& moves)
{
    return JSONObject{{QStringLiteral("moves"), moves}, {QStringLiteral("note"), QStringLiteral("kept")}};
}

JSONObject move(const QString& from, const JSONValue& to)
{
    return JSONObject{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
}

TEST_F(MoveBatchTest, ReadsOnlyWellFormedBatches)
{
    JSONArray sixtyOne(61, move(QStringLiteral("a"), QStringLiteral("b")));
    JSONArray sixty(60, move(QStringLiteral("a"), QStringLiteral("b")));
    JSONObject extra = move(QStringLiteral(" a "), QStringLiteral("b"));
    extra[QStringLiteral("why")] = 3;
    EXPECT_EQ(MoveBatch::moves(batch({extra})), (std::vector<MoveBatch::Move>{{QStringLiteral(" a "), QStringLiteral("b")}}));
    EXPECT_EQ(MoveBatch::moves(batch(sixty))->size(), 60u);
    for (const JSONObject& bad : {batch(sixtyOne), batch({}), batch({move(QStringLiteral("a"), 5)}),
             batch({move(QStringLiteral("a"), JSONValue())}), batch({JSONValue(QStringLiteral("a"))}), JSONObject{},
             JSONObject{{QStringLiteral("moves"), QStringLiteral("a")}}}) {
        EXPECT_EQ(MoveBatch::moves(bad), std::nullopt) << encodeJSON(bad)->toStdString();
    }
    EXPECT_EQ(MoveBatch::shapeRule(), QStringLiteral("moves must be a list of 1 to 60 moves, each with a from and a to path"));
}

TEST_F(MoveBatchTest, RefusesBlankOutsideAndSecretMovesAndAsksOnlyForTheRest)
{
    link(outside, at(QStringLiteral("out")));
    struct Case {
        QString from;
        QString to;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {QStringLiteral("~/Documents/a.txt"), QStringLiteral("~/Desktop"), std::nullopt},
        {QStringLiteral("  "), QStringLiteral("~/x"), QStringLiteral("The path of the file to move is blank.")},
        {QStringLiteral("~/Documents/a.txt"), QStringLiteral("   "), QStringLiteral("The path to move it to is blank.")},
        {QStringLiteral("~/out/a"), QStringLiteral("~/x"), QStringLiteral("Files outside the home folder are off limits.")},
        {QStringLiteral("~/a"), QStringLiteral("/etc"), QStringLiteral("Files outside the home folder are off limits.")},
        {QStringLiteral("~/a.txt"), QStringLiteral("~/.ssh"),
            QStringLiteral(".ssh holds private keys or credentials, so it is not moved with a batch.")},
        {QStringLiteral("~/id_rsa"), QStringLiteral("~/Desktop"),
            QStringLiteral("id_rsa holds private keys or credentials, so it is not moved with a batch.")},
        {QStringLiteral("~/a.txt"), QStringLiteral("~/.aws"), std::nullopt},
    };
    JSONArray all;
    JSONArray kept;
    for (const Case& each : cases) {
        EXPECT_EQ(MoveBatch::refusal({each.from, each.to}, tools), each.refusal) << each.from.toStdString();
        all.push_back(move(each.from, each.to));
        if (!each.refusal) {
            kept.push_back(move(each.from, each.to));
        }
    }
    EXPECT_EQ(MoveBatch::askable(batch(all), tools), batch(kept));
    const JSONObject unreadable{{QStringLiteral("moves"), 3}};
    EXPECT_EQ(MoveBatch::askable(unreadable, tools), unreadable);
}

TEST_F(MoveBatchTest, NamesAndAnswers)
{
    EXPECT_EQ(MoveBatch::name(QStringLiteral("  ~/Desktop/report.pdf ")), QStringLiteral("report.pdf"));
    EXPECT_EQ(MoveBatch::name(QStringLiteral("   ")), QStringLiteral("(blank)"));
    EXPECT_EQ(MoveBatch::name(QStringLiteral("~/Desktop/")), QStringLiteral("~/Desktop/"));

    using O = MoveBatch::Outcome;
    const O a = O::moved(QStringLiteral("a.txt"), QStringLiteral("~/Documents"));
    const O b = O::moved(QStringLiteral("b.txt"), QStringLiteral("~/Desktop"));
    const O c = O::failed(QStringLiteral("c.txt"), QStringLiteral("Not found."));
    struct Case {
        std::vector<O> outcomes;
        qsizetype total;
        bool stopped;
        ToolReply expected;
    };
    const Case cases[] = {
        {{a, b, a}, 3, false, ToolReply::ok(QStringLiteral("Moved a.txt to ~/Documents\nMoved b.txt to ~/Desktop\nMoved a.txt to ~/Documents"))},
        {{c, a}, 2, false, ToolReply::ok(QStringLiteral("Moved 1 of 2.\nCould not move c.txt: Not found.\nMoved a.txt to ~/Documents"))},
        {{c}, 1, false, ToolReply::failed(QStringLiteral("Moved 0 of 1.\nCould not move c.txt: Not found."))},
        {{a}, 3, true,
            ToolReply::refused(ToolOutcome::cancelled,
                QStringLiteral("Moved 1 of 3.\nStopped before the other 2, which were not moved.\nMoved a.txt to ~/Documents"))},
        {{a, b, a}, 3, true, ToolReply::ok(QStringLiteral("Moved a.txt to ~/Documents\nMoved b.txt to ~/Desktop\nMoved a.txt to ~/Documents"))},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(MoveBatch::answer(each.outcomes, each.total, each.stopped), each.expected);
    }
}

} // namespace
} // namespace nemi::test
