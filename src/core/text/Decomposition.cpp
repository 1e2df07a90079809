#include "core/text/Decomposition.h"

#include "core/text/UnicodeScalars.h"

#include <QChar>
#include <QString>

#include <array>
#include <numeric>
#include <unordered_map>

namespace nemi {

namespace {

// Below this no character decomposes or has a combining class.
constexpr char32_t firstDecomposable = 0xA0;
constexpr char32_t firstCombining = 0x300;

int combiningClass(char32_t scalar)
{
    return scalar < firstCombining ? 0 : QChar::combiningClass(scalar);
}

// QChar gives one level of a mapping; its parts may decompose further.
void appendFullDecomposition(char32_t scalar, std::u32string& out)
{
    if (scalar < firstDecomposable || QChar::decompositionTag(scalar) == QChar::NoDecomposition) {
        out.push_back(scalar);
        return;
    }
    for (const char32_t part : unicodeScalars(QChar::decomposition(scalar))) {
        appendFullDecomposition(part, out);
    }
}

} // namespace

std::u32string decomposedScalars(QStringView text)
{
    std::u32string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // The few distinct characters that decompose, looked up once each.
    std::unordered_map<char32_t, std::u32string> mappings;
    std::size_t marksFrom = std::u32string::npos; // start of the run of combining marks at the end of out
    // Canonical order sorts a run of marks by combining class, stably; a
    // counting sort keeps a hostile run of thousands of marks linear.
    std::u32string run;
    const auto orderMarks = [&]() {
        if (marksFrom == std::u32string::npos) {
            return;
        }
        const std::size_t first = marksFrom;
        marksFrom = std::u32string::npos;
        if (out.size() - first < 2) {
            return;
        }
        run.assign(out, first);
        std::array<std::size_t, 257> starts{};
        for (const char32_t mark : run) {
            ++starts[static_cast<std::size_t>(combiningClass(mark)) + 1];
        }
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (const char32_t mark : run) {
            out[first + starts[static_cast<std::size_t>(combiningClass(mark))]++] = mark;
        }
    };
    const auto push = [&](char32_t scalar) {
        if (combiningClass(scalar) == 0) {
            orderMarks();
        } else if (marksFrom == std::u32string::npos) {
            marksFrom = out.size();
        }
        out.push_back(scalar);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text.at(i).unicode();
        if (QChar::isHighSurrogate(scalar) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (scalar < firstDecomposable || QChar::decompositionTag(scalar) == QChar::NoDecomposition) {
            push(scalar);
            continue;
        }
        auto found = mappings.find(scalar);
        if (found == mappings.end()) {
            std::u32string mapping;
            appendFullDecomposition(scalar, mapping);
            found = mappings.emplace(scalar, std::move(mapping)).first;
        }
        for (const char32_t part : found->second) {
            push(part);
        }
    }
    orderMarks();
    return out;
}

} // namespace nemi
