#include "core/policy/CommitVocabulary.h"

#include "core/policy/CommitVocabularyTable.h"
#include "core/policy/TermSet.h"

#include <bitset>

namespace nemi {

QString rawValue(CommitClass commitClass)
{
    switch (commitClass) {
    case CommitClass::send:
        return QStringLiteral("send");
    case CommitClass::submit:
        return QStringLiteral("submit");
    case CommitClass::confirm:
        return QStringLiteral("confirm");
    case CommitClass::pay:
        return QStringLiteral("pay");
    case CommitClass::buy:
        return QStringLiteral("buy");
    case CommitClass::order:
        return QStringLiteral("order");
    case CommitClass::purchase:
        return QStringLiteral("purchase");
    case CommitClass::checkout:
        return QStringLiteral("checkout");
    case CommitClass::subscribe:
        return QStringLiteral("subscribe");
    case CommitClass::donate:
        return QStringLiteral("donate");
    case CommitClass::book:
        return QStringLiteral("book");
    case CommitClass::transfer:
        return QStringLiteral("transfer");
    case CommitClass::delete_:
        return QStringLiteral("delete");
    case CommitClass::remove:
        return QStringLiteral("remove");
    case CommitClass::erase:
        return QStringLiteral("erase");
    case CommitClass::empty:
        return QStringLiteral("empty");
    case CommitClass::discard:
        return QStringLiteral("discard");
    case CommitClass::post:
        return QStringLiteral("post");
    case CommitClass::publish:
        return QStringLiteral("publish");
    case CommitClass::share:
        return QStringLiteral("share");
    case CommitClass::install:
        return QStringLiteral("install");
    case CommitClass::allow:
        return QStringLiteral("allow");
    case CommitClass::grant:
        return QStringLiteral("grant");
    case CommitClass::signIn:
        return QStringLiteral("signIn");
    case CommitClass::save:
        return QStringLiteral("save");
    case CommitClass::replace:
        return QStringLiteral("replace");
    case CommitClass::download:
        return QStringLiteral("download");
    case CommitClass::quit:
        return QStringLiteral("quit");
    case CommitClass::shutDown:
        return QStringLiteral("shutDown");
    }
    return {};
}

bool isPurchase(CommitClass commitClass)
{
    return commitClass >= CommitClass::pay && commitClass <= CommitClass::transfer;
}

namespace CommitVocabulary {

namespace {

// Every term of the table in one set, in table order, with the row each
// term stands in.
struct Index {
    QStringList written;
    TermSet terms;
    std::vector<std::size_t> rowOfTerm;
};

Index makeIndex()
{
    const std::vector<Row>& rows = raw();
    QStringList written;
    std::vector<std::size_t> rowOfTerm;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        written += rows[row].terms;
        rowOfTerm.insert(rowOfTerm.end(), static_cast<std::size_t>(rows[row].terms.size()), row);
    }
    TermSet terms(written);
    return Index{std::move(written), std::move(terms), std::move(rowOfTerm)};
}

const Index& index()
{
    static const Index built = makeIndex();
    return built;
}

} // namespace

const std::vector<Row>& raw()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        out.reserve(std::size(CommitVocabularyTable::rows));
        for (const CommitVocabularyTable::Row& row : CommitVocabularyTable::rows) {
            QStringList terms;
            for (const auto term : QStringView(row.terms).tokenize(CommitVocabularyTable::separator)) {
                terms.append(term.toString());
            }
            out.push_back(Row{QStringView(row.language).toString(), row.commitClass, std::move(terms)});
        }
        return out;
    }();
    return rows;
}

std::vector<CommitClass> classes(const FoldedText& text)
{
    if (text.isBlank()) {
        return {};
    }
    const Index& built = index();
    const std::vector<Row>& rows = raw();
    std::bitset<allCases<CommitClass>.size()> named;
    for (const int position : built.terms.matchingTerms(text, false)) {
        named.set(static_cast<std::size_t>(rows[built.rowOfTerm[static_cast<std::size_t>(position)]].commitClass));
    }
    std::vector<CommitClass> out;
    for (const CommitClass commitClass : allCases<CommitClass>) {
        if (named.test(static_cast<std::size_t>(commitClass))) {
            out.push_back(commitClass);
        }
    }
    return out;
}

std::vector<Match> matches(const FoldedText& text)
{
    const Index& built = index();
    const std::vector<Row>& rows = raw();
    std::vector<Match> out;
    for (const int position : built.terms.matchingTerms(text, false)) {
        const Row& row = rows[built.rowOfTerm[static_cast<std::size_t>(position)]];
        out.push_back(Match{row.language, row.commitClass, built.written.at(position)});
    }
    return out;
}

} // namespace CommitVocabulary
} // namespace nemi
