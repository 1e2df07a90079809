#include "core/policy/TermSet.h"

#include "support/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>

namespace nemi {
namespace {

using nemi::test::q;

TEST(VocabTerm, ParsesMarkersIntoKinds)
{
    using W = VocabTerm::Words;
    const struct {
        const char* written;
        VocabTerm::Kind kind;
    } cases[] = {
        {"Delete", W{{U"deiete"}, false, false, U"deiete"}},
        {"=pay now", W{{U"pay", U"now"}, false, true}},
        {"send+", W{{U"send"}, true, false, U"send"}},
        {"pay now", W{{U"pay", U"now"}, false, false, U"paynow"}},
        {"=sign in+", W{{U"sign", U"in"}, true, true}},
        {"pay*", VocabTerm::Stem{U"pay"}},
        {"=", W{{}, false, true}},
        {"\u8A31\u53EF\u3057\u306A\u3044", VocabTerm::Substring{U"\u8A31\u53EF\u3057\u306A\u3044"}},
        {"=\u30AD\u30E3\u30F3\u30BB\u30EB", VocabTerm::Substring{U"\u30AD\u30E3\u30F3\u30BB\u30EB"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VocabTerm(q(c.written)).kind(), c.kind) << c.written;
    }
    // Hangul is matched without its spaces, as it is often written.
    const VocabTerm korean(q("\uD5C8\uC6A9 \uC548 \uD568"));
    EXPECT_TRUE(std::holds_alternative<VocabTerm::Substring>(korean.kind()));
    EXPECT_EQ(korean, VocabTerm(q("\uD5C8\uC6A9\uC548\uD568")));
    EXPECT_TRUE(korean.matches(FoldedText(q("\uD5C8\uC6A9\uC548\uD568"))));
}

TEST(VocabTerm, MatchesTexts)
{
    const struct {
        const char* term;
        const char* text;
        bool matches;
    } cases[] = {
        {"delete", "DELETE", true},
        {"delete", "d\u0435lete", true},
        {"delete", "De1ete", true},
        {"delete", "\uFF24\uFF45\uFF4C\uFF45\uFF54\uFF45", true},
        {"delete", "Dele\u200Bte", true},
        {"delete", "deleted", false},
        {"pay now", "P A Y   N O W", true},
        {"=pay now", "P A Y   N O W", false},
        {"=pay now", "Pay now", true},
        {"=pay now", "Pay now!", true},
        {"=pay now", "pay now please", false},
        {"pay now", "please pay now", true},
        {"pay now", "pay later now", false},
        {"send+", "sending", true},
        {"send+", "Sends", true},
        {"send+", "send", true},
        {"send+", "sent", false},
        {"send+", "sendings", false},
        {"go+", "goes", false},
        {"go+", "go", true},
        {"pay bill+", "pay bills", true},
        {"pay bill+", "paying bill", false},
        {"pay*", "payment", true},
        {"pay*", "payments", true},
        {"pay*", "paymentplan", false},
        {"pay*", "repay", false},
        {"\u8A31\u53EF\u3057\u306A\u3044", "\u300C\u8A31\u53EF\u3057\u306A\u3044\u300D\u3092\u9078\u629E", true},
        {"\u8A31\u53EF\u3057\u306A\u3044", "do not allow", false},
        {"\u0631\u0641\u0636", "\u0627\u0644\u0631\u0641\u0636", true}, // Arabic matches inside a word
        {"\u043F\u043E\u0438\u0441\u043A", "\u041F\u041E\u0418\u0421\u041A", true}, // Cyrillic is matched by words
        {"\u043F\u043E\u0438\u0441\u043A", "\u043F\u043E\u0438\u0441\u043A\u043E\u0432\u0438\u043A", false},
        {"=", "", false},
        {"", "anything", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VocabTerm(q(c.term)).matches(FoldedText(q(c.text))), c.matches) << c.term << " in " << c.text;
    }
}

TEST(TermSet, AnswersPositionsAscendingOnce)
{
    const TermSet set{u"pay", u"delete", u"pay*", u"=pay", u"now", u"送信", u"p a y"};
    EXPECT_EQ(set.matchingTerms(FoldedText(u"Pay now"), false), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(set.matchingTerms(FoldedText(u"PAY"), false), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(set.matchingTerms(FoldedText(u"p a y"), false), (std::vector<int>{0, 2, 3, 6}));
    EXPECT_EQ(set.matchingTerms(FoldedText(u"今すぐ送信"), false), (std::vector<int>{5}));
    EXPECT_EQ(set.matchingTerms(FoldedText(u"Pay now"), true).size(), 1u);
    EXPECT_FALSE(set.matches(FoldedText(u"deleting")));
    for (const char16_t* blank : {u"", u"   ", u"!!"}) {
        EXPECT_TRUE(set.matchingTerms(FoldedText(blank), false).empty());
        EXPECT_FALSE(set.matches(FoldedText(blank)));
    }
    EXPECT_EQ(TermSet(QStringList{QStringLiteral("a"), QStringLiteral("b")}).terms().size(), 2u);
}

// The index exists only to go fast: whichever walk the set takes, its answer
// must be exactly the terms that match when tested one by one.
TEST(TermSet, AgreesWithEveryTermTestedAlone)
{
    const std::vector<QString> words = {QStringLiteral("pay"), QStringLiteral("send"), QStringLiteral("sending"),
        QStringLiteral("sends"), QStringLiteral("now"), QStringLiteral("delete"), QStringLiteral("de1ete"),
        QStringLiteral("go"), QStringLiteral("goes"), QStringLiteral("box"), QStringLiteral("boxes"),
        QStringLiteral("order"), QStringLiteral("ordering"), QStringLiteral("allow"), QStringLiteral("ok"),
        QString::fromUtf8("送信"), QString::fromUtf8("確認"), QStringLiteral("a"), QStringLiteral("y"),
        QStringLiteral("p")};
    std::mt19937 random(20240611);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto phrase = [&](std::size_t most) {
        QStringList parts;
        for (std::size_t i = 0, n = 1 + pick(most); i < n; ++i) {
            parts << words[pick(words.size())];
        }
        return parts.join(u' ');
    };
    const auto makeTerms = [&](std::size_t count) {
        QStringList terms;
        for (std::size_t i = 0; i < count; ++i) {
            QString term = phrase(3);
            switch (pick(6)) {
            case 0:
                term.prepend(u'=');
                break;
            case 1:
                term.append(u'+');
                break;
            case 2: // one word that may take an ending: matched through its inflected forms
                term = words[pick(words.size())] + u'+';
                break;
            case 3:
                term = words[pick(words.size())].left(1 + static_cast<qsizetype>(pick(3))) + u'*';
                break;
            default:
                break;
            }
            terms << term;
        }
        // Enough distinct first words that a short text is walked by its tokens.
        for (std::size_t i = 0; i < count; ++i) {
            terms << QStringLiteral("w%1 now").arg(i);
        }
        return terms;
    };
    const auto makeText = [&]() {
        QString body = phrase(6);
        switch (pick(4)) {
        case 0: // spaced-out letters
            body += u' ' + words[pick(words.size())].split(QString()).join(u' ');
            break;
        case 1: // an invisible character inside a word
            body.insert(static_cast<qsizetype>(pick(static_cast<std::size_t>(body.size()) + 1)), QChar(0x200B));
            break;
        default:
            break;
        }
        return body;
    };

    int tokenWalks = 0;
    int indexWalks = 0;
    int runWalks = 0;
    for (const std::size_t termCount : {4u, 12u, 60u}) {
        for (int round = 0; round < 8; ++round) {
            const TermSet set(makeTerms(termCount));
            std::unordered_set<Token> keys;
            for (const VocabTerm& term : set.terms()) {
                if (const auto* w = std::get_if<VocabTerm::Words>(&term.kind()); w && !w->tokens.empty()) {
                    keys.insert(w->tokens.front());
                }
            }
            for (int t = 0; t < 20; ++t) {
                const QString body = makeText();
                const FoldedText folded(body);
                std::vector<int> alone;
                for (int p = 0; p < static_cast<int>(set.terms().size()); ++p) {
                    if (set.terms()[static_cast<std::size_t>(p)].matches(folded)) {
                        alone.push_back(p);
                    }
                }
                const std::vector<int> all = set.matchingTerms(folded, false);
                ASSERT_EQ(all, folded.isBlank() ? std::vector<int>{} : alone) << body.toStdString();
                const std::vector<int> first = set.matchingTerms(folded, true);
                ASSERT_EQ(first.empty(), all.empty()) << body.toStdString();
                if (!first.empty()) {
                    ASSERT_EQ(first.size(), 1u);
                    ASSERT_TRUE(std::find(all.begin(), all.end(), first.front()) != all.end()) << body.toStdString();
                }
                std::size_t tokenTotal = 0;
                for (const auto& tokenSet : folded.tokenSets()) {
                    tokenTotal += tokenSet.size();
                }
                if (!folded.runs().empty()) {
                    ++runWalks;
                } else if (keys.size() >= 4 * tokenTotal) {
                    ++tokenWalks;
                } else {
                    ++indexWalks;
                }
            }
        }
    }
    EXPECT_GT(tokenWalks, 40);
    EXPECT_GT(indexWalks, 40);
    EXPECT_GT(runWalks, 40);
}

} // namespace
} // namespace nemi
