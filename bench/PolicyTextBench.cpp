// The text work of the safety rules, which runs before every typing step and
// on every label and line of screen text: secret detection over a 64 KB
// paste (ordinary prose, and hostile text built to make a detector rescan),
// beside decomposing the same prose alone, ours and Qt's, as the baselines;
// and folding a label or a line of screen text and matching it against the
// vocabularies: the context sets, the commit vocabulary, and a synthetic set
// of the commit vocabulary's size as its baseline.
#include "core/policy/CommitVocabulary.h"
#include "core/policy/ContextVocabulary.h"
#include "core/policy/TypedTextClassifier.h"
#include "core/text/Decomposition.h"
#include "core/text/UnicodeScalars.h"

#include <benchmark/benchmark.h>

#include <array>

namespace nemi {
namespace {

constexpr qsizetype pasteSize = 64 * 1024;

QString filled(const QString& piece)
{
    QString text;
    text.reserve(pasteSize + piece.size());
    while (text.size() < pasteSize) {
        text += piece;
    }
    text.truncate(pasteSize);
    return text;
}

QString prose()
{
    return filled(QString::fromUtf8(
        "The meeting moved to Thursday at 10:30 in room 4B; bring the draft (v1.2) and the notes from "
        "https://example.com/notes?id=42. Crème brûlée for dessert, naïve café talk, and a Straße map. "
        "Order 1234 ships on 2024-06-11 for $40 or 37 €, tracking 7 days; call +1 555 0100. "
        "Ein Passwort ist nicht nötig: the token for the bus is paper. Résumé: über alles! "));
}

// Every occurrence of "token" is followed by "=" and a value that runs to the
// end of the text: reading each value afresh would be quadratic.
QString tokenEquals()
{
    return filled(QStringLiteral("token="));
}

// Each walk from "://" and each card-number run could reach the end.
QString mixedHostile()
{
    return filled(QStringLiteral("://a:b") + QStringLiteral("1 ").repeated(40) + QStringLiteral("bearer ")
        + QStringLiteral("password is ") + QStringLiteral("aBc+").repeated(20) + QStringLiteral(" "));
}

// One letter under a run of combining marks of two classes in the wrong
// order: putting such a run in canonical order one mark at a time is
// quadratic (QString::normalized takes seconds on it).
QString markRun()
{
    return QStringLiteral("a") + filled(QString::fromUtf8("\u0301\u0316"));
}

void secretKindOf(benchmark::State& state, const QString& text)
{
    if (TypedTextClassifier::secretKind(text)) {
        state.SkipWithError("the sample holds a secret");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TypedTextClassifier::secretKind(text));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void decomposeProse(benchmark::State& state)
{
    const QString text = prose();
    for (auto _ : state) {
        benchmark::DoNotOptimize(decomposedScalars(text));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(decomposeProse)->Unit(benchmark::kMicrosecond);

void decomposeProseWithQt(benchmark::State& state)
{
    const QString text = prose();
    for (auto _ : state) {
        benchmark::DoNotOptimize(unicodeScalars(text.normalized(QString::NormalizationForm_KD)));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(decomposeProseWithQt)->Unit(benchmark::kMicrosecond);

void secretKindProse(benchmark::State& state)
{
    secretKindOf(state, prose());
}
BENCHMARK(secretKindProse)->Unit(benchmark::kMicrosecond);

void secretKindTokenEquals(benchmark::State& state)
{
    secretKindOf(state, tokenEquals());
}
BENCHMARK(secretKindTokenEquals)->Unit(benchmark::kMicrosecond);

void secretKindMixedHostile(benchmark::State& state)
{
    secretKindOf(state, mixedHostile());
}
BENCHMARK(secretKindMixedHostile)->Unit(benchmark::kMicrosecond);

void secretKindMarkRun(benchmark::State& state)
{
    secretKindOf(state, markRun());
}
BENCHMARK(secretKindMarkRun)->Unit(benchmark::kMicrosecond);

void foldLabel(benchmark::State& state)
{
    const QString label = QString::fromUtf8("Continuer vers le paiement sécurisé");
    for (auto _ : state) {
        benchmark::DoNotOptimize(FoldedText(label));
    }
}
BENCHMARK(foldLabel);

QString orderPageLine()
{
    return QString::fromUtf8(
        "Order summary — 2 items · Subtotal $84.00 · Shipping calculated at checkout · Place your order · "
        "By placing your order you agree to the terms. Payment method: Visa ending 4242. Billing address same "
        "as shipping. Need help? Contact us or return to cart.");
}

// One line of screen text asked of every context vocabulary, as the guard
// does for each line it reads.
void foldAndMatchContextSets(benchmark::State& state)
{
    const QString line = orderPageLine();
    const std::array sets = {&ContextVocabulary::denyPrompt(), &ContextVocabulary::permissionPrompt(),
        &ContextVocabulary::privilegedGrant(), &ContextVocabulary::credentialLabel(), &ContextVocabulary::paymentField(),
        &ContextVocabulary::checkoutPage(), &ContextVocabulary::affirmative(), &ContextVocabulary::benignControl(),
        &ContextVocabulary::searchField(), &ContextVocabulary::devToolsField(), &ContextVocabulary::trashName(),
        &ContextVocabulary::ownUI()};
    for (auto _ : state) {
        const FoldedText folded(line);
        int found = 0;
        for (const TermSet* set : sets) {
            found += set->matches(folded) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(ContextVocabulary::containsAmount(folded));
    }
}
BENCHMARK(foldAndMatchContextSets)->Unit(benchmark::kMicrosecond);

// A vocabulary the size of the commit vocabulary (about three thousand terms)
// asked for every matching term of a label, and of a spaced-out label, which
// tests every term.
void matchLargeVocabulary(benchmark::State& state, const QString& label)
{
    QStringList written;
    for (int i = 0; i < 3000; ++i) {
        switch (i % 4) {
        case 0:
            written << QStringLiteral("word%1").arg(i);
            break;
        case 1:
            written << QStringLiteral("word%1 now+").arg(i);
            break;
        case 2:
            written << QStringLiteral("=word%1 it").arg(i);
            break;
        default:
            written << QStringLiteral("pay%1*").arg(i);
            break;
        }
    }
    const TermSet set(written);
    const FoldedText folded(label);
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.matchingTerms(folded, false));
    }
}

void matchLargeVocabularyLabel(benchmark::State& state)
{
    matchLargeVocabulary(state, QStringLiteral("Send word12 now"));
}
BENCHMARK(matchLargeVocabularyLabel)->Unit(benchmark::kMicrosecond);

void matchLargeVocabularySpacedLabel(benchmark::State& state)
{
    matchLargeVocabulary(state, QStringLiteral("S E N D word12 now"));
}
BENCHMARK(matchLargeVocabularySpacedLabel)->Unit(benchmark::kMicrosecond);

// The commit vocabulary (2,978 terms in 26 languages) asked for the classes
// of an already folded text, as the guard asks of each label, title and
// dialog text: a button label, the same spaced out, a Chinese label (whose
// terms match as substrings) and the order page's line.
void commitClasses(benchmark::State& state, const QString& text)
{
    const FoldedText folded(text);
    benchmark::DoNotOptimize(CommitVocabulary::classes(folded)); // the first call builds the index
    for (auto _ : state) {
        benchmark::DoNotOptimize(CommitVocabulary::classes(folded));
    }
}

void commitClassesLabel(benchmark::State& state)
{
    commitClasses(state, QStringLiteral("Place your order"));
}
BENCHMARK(commitClassesLabel)->Unit(benchmark::kMicrosecond);

void commitClassesSpacedLabel(benchmark::State& state)
{
    commitClasses(state, QStringLiteral("P L A C E  O R D E R"));
}
BENCHMARK(commitClassesSpacedLabel)->Unit(benchmark::kMicrosecond);

void commitClassesChineseLabel(benchmark::State& state)
{
    commitClasses(state, QString::fromUtf8("\u7ACB\u5373\u8D2D\u4E70")); // 立即购买
}
BENCHMARK(commitClassesChineseLabel)->Unit(benchmark::kMicrosecond);

void commitClassesScreenLine(benchmark::State& state)
{
    commitClasses(state, orderPageLine());
}
BENCHMARK(commitClassesScreenLine)->Unit(benchmark::kMicrosecond);

// What the first use of the commit vocabulary costs: compiling its terms
// into one set.
void compileCommitTerms(benchmark::State& state)
{
    QStringList written;
    for (const CommitVocabulary::Row& row : CommitVocabulary::raw()) {
        written += row.terms;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TermSet(written));
    }
}
BENCHMARK(compileCommitTerms)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nemi

BENCHMARK_MAIN();
