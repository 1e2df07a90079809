#pragma once

#include "core/policy/CommitClass.h"
#include "core/policy/FoldedText.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>
#include <vector>

namespace nemi {

// The words that name a committing action (send, pay, delete, install, ...)
// in 26 languages, and the question the safety rules ask of a label, a title
// or a dialog text: which commit classes does it name? Every term of every
// language is tried on every text, so a Spanish label on an English page is
// still read. The table is compiled once, on first use, into one term set;
// every function may be called from any thread.
namespace CommitVocabulary {

// The languages of the table, in its order.
inline constexpr std::array<std::u16string_view, 26> languages = {u"en", u"es", u"fr", u"de", u"pt", u"it", u"nl",
    u"tr", u"ru", u"ja", u"zh", u"ko", u"hi", u"ar", u"pl", u"sv", u"id", u"vi", u"th", u"uk", u"he", u"el", u"cs",
    u"fi", u"ro", u"hu"};

// One row of the table: the terms of one language that name one class, as
// written (markers included).
struct Row {
    QString language;
    CommitClass commitClass;
    QStringList terms;

    bool operator==(const Row&) const = default;
};

// The table, language by language in the order of `languages`, classes in
// declaration order within each.
const std::vector<Row>& raw();

// The classes the text names, each once, in declaration order; none for a
// blank text.
std::vector<CommitClass> classes(const FoldedText& text);

// One term found in a text and the row it stands in.
struct Match {
    QString language;
    CommitClass commitClass;
    QString term;

    bool operator==(const Match&) const = default;
};

// Every term found in the text, in table order: what `classes` answers from,
// for trying out rows.
std::vector<Match> matches(const FoldedText& text);

} // namespace CommitVocabulary
} // namespace nemi
