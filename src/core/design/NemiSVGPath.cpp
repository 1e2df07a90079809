#include "core/design/NemiSVGPath.h"

#include <QLocale>

#include <variant>

namespace nemi::NemiSVGPath {

namespace {

using Token = std::variant<QChar, double>;

bool isSeparator(QChar c)
{
    return c == u' ' || c == u',' || c == u'\n' || c == u'\t';
}

// Numbers have no exponent and no plus sign; a minus sign or a full stop
// begins a new number right after another ("10-20", "1.5.5").
std::optional<std::vector<Token>> tokenize(QStringView text)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const auto digits = [&] {
        while (i < text.size() && text[i].isNumber()) {
            ++i;
        }
    };
    while (i < text.size()) {
        const QChar c = text[i];
        if (isSeparator(c)) {
            ++i;
        } else if (c.isLetter()) {
            tokens.emplace_back(c);
            ++i;
        } else if (c == u'-' || c == u'.' || c.isNumber()) {
            const qsizetype start = i;
            if (c == u'-') {
                ++i;
            }
            digits();
            if (i < text.size() && text[i] == u'.') {
                ++i;
                digits();
            }
            bool ok = false;
            const double value = QLocale::c().toDouble(text.sliced(start, i - start), &ok);
            if (!ok) {
                return std::nullopt;
            }
            tokens.emplace_back(value);
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

int arity(QChar command)
{
    switch (command.unicode()) {
    case u'M':
    case u'L':
        return 2;
    case u'Q':
        return 4;
    case u'C':
        return 6;
    default:
        return 0;
    }
}

} // namespace

std::optional<NemiPathData> parse(QStringView data)
{
    const auto tokens = tokenize(data);
    if (!tokens) {
        return std::nullopt;
    }
    NemiPathData path;
    std::optional<QChar> current;
    std::size_t i = 0;
    while (i < tokens->size()) {
        if (const QChar* command = std::get_if<QChar>(&(*tokens)[i])) {
            if (!QStringView(u"MLQCZ").contains(*command)) {
                return std::nullopt;
            }
            current = *command;
            ++i;
            if (*command == u'Z') {
                path.push_back({NemiPathElement::Kind::close, {}});
                continue;
            }
        } else if (!current || *current == u'Z') {
            return std::nullopt;
        }
        const auto count = static_cast<std::size_t>(arity(*current));
        if (i + count > tokens->size()) {
            return std::nullopt;
        }
        double args[6] = {};
        for (std::size_t k = 0; k < count; ++k) {
            const double* number = std::get_if<double>(&(*tokens)[i + k]);
            if (!number) {
                return std::nullopt;
            }
            args[k] = *number;
        }
        i += count;
        const auto point = [&](int n) { return QPointF(args[2 * n], args[2 * n + 1]); };
        switch (current->unicode()) {
        case u'M':
            path.push_back({NemiPathElement::Kind::move, {point(0)}});
            // Further pairs after a move draw lines.
            current = u'L';
            break;
        case u'L':
            path.push_back({NemiPathElement::Kind::line, {point(0)}});
            break;
        case u'Q':
            path.push_back({NemiPathElement::Kind::quad, {point(0), point(1)}});
            break;
        default:
            path.push_back({NemiPathElement::Kind::cubic, {point(0), point(1), point(2)}});
            break;
        }
    }
    return path;
}

NemiPathData parseOrEmpty(QStringView data)
{
    return parse(data).value_or(NemiPathData{});
}

} // namespace nemi::NemiSVGPath
