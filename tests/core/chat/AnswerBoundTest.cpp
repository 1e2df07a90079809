#include "core/chat/AnswerBound.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

constexpr qsizetype answerMost = AnswerBound::mostLength;

// The answer as the session keeps it from what the bound lets through.
struct Answer {
    AnswerBound bound;
    QString text;
    int cuts = 0;

    bool take(const std::optional<QString>& whole, const std::optional<QString>& delta)
    {
        const std::optional<AnswerBound::Kept> kept = bound.take(text, whole, delta);
        if (!kept) {
            return false;
        }
        cuts += kept->cut ? 1 : 0;
        text = kept->text ? *kept->text : text + kept->delta.value_or(QString());
        return true;
    }
};

// Pieces within the bound are kept as they come; the piece that passes it
// is kept up to the bound and closed with the sentence, once, and nothing
// after it is kept, a whole text included, until a new answer starts.
TEST(AnswerBound, AnAnswerIsKeptUpToItsBoundAndThenClosedOnce)
{
    Answer answer;
    const QString piece(answerMost / 3, u'a');
    EXPECT_TRUE(answer.take(std::nullopt, piece));
    EXPECT_TRUE(answer.take(std::nullopt, piece));
    EXPECT_EQ(answer.text.size(), 2 * piece.size());
    EXPECT_TRUE(answer.take(std::nullopt, piece + piece));
    EXPECT_EQ(answer.cuts, 1);
    EXPECT_EQ(answer.text, QString(answerMost, u'a') + QStringLiteral("\n\n") + AnswerBound::cutSentence());
    EXPECT_FALSE(answer.take(std::nullopt, QStringLiteral("more")));
    EXPECT_FALSE(answer.take(QStringLiteral("a short whole"), std::nullopt));
    EXPECT_EQ(answer.cuts, 1);

    answer.bound.restart();
    answer.text.clear();
    EXPECT_TRUE(answer.take(QStringLiteral("a new answer"), std::nullopt));
    EXPECT_EQ(answer.text, QStringLiteral("a new answer"));
}

// Where the cut falls: never between the halves of a surrogate pair, and
// inside a code block the fence is closed first so the sentence reads as
// prose; a whole text past the bound is cut the same way.
TEST(AnswerBound, TheCutKeepsCodePointsWholeAndClosesAnOpenFence)
{
    const QString sentence = QStringLiteral("\n\n") + AnswerBound::cutSentence();
    const QString face = QStringLiteral("\U0001F600");
    const struct {
        const char* name;
        QString before;
        QString piece;
        QString kept;
    } cases[] = {
        {"a pair across the bound", QString(answerMost - 1, u'a'), face + face, QString(answerMost - 1, u'a') + sentence},
        {"inside a code block", QStringLiteral("```sh\n") + QString(answerMost, u'x').first(answerMost - 10),
            QString(20, u'y'), QStringLiteral("```sh\n") + QString(answerMost - 10, u'x') + QString(4, u'y') + QStringLiteral("\n```") + sentence},
        {"after a closed code block", QStringLiteral("```\ncode\n```\n") + QString(answerMost - 13, u'p'), QStringLiteral("more"),
            QStringLiteral("```\ncode\n```\n") + QString(answerMost - 13, u'p') + sentence},
    };
    for (const auto& c : cases) {
        Answer streamed;
        ASSERT_TRUE(streamed.take(std::nullopt, c.before)) << c.name;
        ASSERT_TRUE(streamed.take(std::nullopt, c.piece)) << c.name;
        EXPECT_EQ(streamed.text, c.kept) << c.name;
        EXPECT_TRUE(streamed.text.isValidUtf16()) << c.name;

        Answer whole;
        ASSERT_TRUE(whole.take(c.before + c.piece, std::nullopt)) << c.name;
        EXPECT_EQ(whole.text, c.kept) << c.name;
        EXPECT_EQ(whole.cuts, 1) << c.name;
    }
}

} // namespace
} // namespace nemi
