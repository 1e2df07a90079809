#include "core/chat/InlineMarkdown.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>

namespace nemi {

namespace {

// Link addresses and titles are looked for no further than this, so a reply
// full of brackets that open no link costs linear time, not quadratic.
constexpr qsizetype maximumLinkTail = 4096;
// Parentheses nested inside a bare link address.
constexpr int maximumParenthesisDepth = 32;

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

bool isPunctuation(QChar c)
{
    return isAsciiPunctuation(c) || c.isPunct() || c.isSymbol();
}

bool isEmphasisCharacter(QChar c)
{
    return c == u'*' || c == u'_' || c == u'~';
}

std::size_t emphasisIndex(QChar c)
{
    return c == u'*' ? 0 : c == u'_' ? 1 : 2;
}

// Where a link's tail `(address "title")` ends, and its address.
struct LinkTail {
    qsizetype end = 0;
    QString target;
};

class InlineParser {
public:
    explicit InlineParser(QStringView source)
        : source_(source)
    {
    }

    SpannedText run() &&
    {
        while (position_ < source_.size()) {
            step();
        }
        processEmphasis(0);
        return output();
    }

private:
    // Shown text in order. Markup pieces (delimiter runs, brackets, code and
    // autolinks) stay separate so that spans can point at their edges.
    struct Piece {
        QString text;
        bool markup = false;
    };

    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

    struct Delimiter {
        qsizetype piece = 0;
        QChar character;
        int count = 0;
        int original = 0;
        bool canOpen = false;
        bool canClose = false;
        std::size_t previous = none;
        std::size_t next = none;
    };

    struct Bracket {
        qsizetype piece = 0;
        std::size_t delimiterBottom = 0;
        bool active = true;
    };

    // A span between the start of piece `from` and the start of piece `to`.
    struct PieceSpan {
        StyledSpan::Style style;
        qsizetype from = 0;
        qsizetype to = 0;
        QString target;
    };

    QChar at(qsizetype index) const { return index < source_.size() ? source_.at(index) : QChar(); }

    void step()
    {
        const QChar c = source_.at(position_);
        if (c == u'\\') {
            escape();
        } else if (c == u'`') {
            codeSpan();
        } else if (isEmphasisCharacter(c)) {
            delimiterRun(c);
        } else if (c == u'[') {
            bracketOpen();
        } else if (c == u']') {
            bracketClose();
        } else if (c == u'<') {
            autolink();
        } else {
            qsizetype end = position_ + 1;
            while (end < source_.size() && !isMarkupCharacter(source_.at(end))) {
                ++end;
            }
            appendText(source_.sliced(position_, end - position_));
            position_ = end;
        }
    }

    static bool isMarkupCharacter(QChar c)
    {
        return c == u'\\' || c == u'`' || isEmphasisCharacter(c) || c == u'[' || c == u']' || c == u'<';
    }

    void appendText(QStringView text)
    {
        if (pieces_.empty() || pieces_.back().markup) {
            pieces_.push_back({text.toString(), false});
        } else {
            pieces_.back().text += text;
        }
    }

    qsizetype appendMarkup(const QString& text)
    {
        pieces_.push_back({text, true});
        return static_cast<qsizetype>(pieces_.size()) - 1;
    }

    void escape()
    {
        if (isAsciiPunctuation(at(position_ + 1))) {
            appendText(source_.sliced(position_ + 1, 1));
            position_ += 2;
        } else {
            appendText(u"\\");
            ++position_;
        }
    }

    qsizetype runLength(qsizetype from, QChar c) const
    {
        qsizetype end = from;
        while (end < source_.size() && source_.at(end) == c) {
            ++end;
        }
        return end - from;
    }

    void codeSpan()
    {
        const qsizetype length = runLength(position_, u'`');
        const qsizetype contentStart = position_ + length;
        if (const auto closing = closingRun(length, contentStart)) {
            const qsizetype piece = appendMarkup(source_.sliced(contentStart, *closing - contentStart).toString());
            spans_.push_back({StyledSpan::Style::code, piece, piece + 1, {}});
            position_ = *closing + length;
            return;
        }
        appendText(source_.sliced(position_, length));
        position_ = contentStart;
    }

    // The first backtick run of exactly this length at or after from. The
    // runs are found in one pass on first use, so no run is looked for by
    // scanning the rest of the text again.
    std::optional<qsizetype> closingRun(qsizetype length, qsizetype from)
    {
        if (!backtickRuns_) {
            backtickRuns_.emplace();
            for (qsizetype index = 0; index < source_.size();) {
                if (source_.at(index) != u'`') {
                    ++index;
                    continue;
                }
                const qsizetype run = runLength(index, u'`');
                (*backtickRuns_)[run].push_back(index);
                index += run;
            }
        }
        const auto runs = backtickRuns_->find(length);
        if (runs == backtickRuns_->end()) {
            return std::nullopt;
        }
        const auto next = std::lower_bound(runs->second.begin(), runs->second.end(), from);
        if (next == runs->second.end()) {
            return std::nullopt;
        }
        return *next;
    }

    void delimiterRun(QChar c)
    {
        const qsizetype length = runLength(position_, c);
        if (c == u'~' && length > 2) {
            appendText(source_.sliced(position_, length));
            position_ += length;
            return;
        }
        const QChar before = position_ > 0 ? source_.at(position_ - 1) : QChar(u' ');
        const QChar after = position_ + length < source_.size() ? source_.at(position_ + length) : QChar(u' ');
        const bool leftFlanking = !after.isSpace() && (!isPunctuation(after) || before.isSpace() || isPunctuation(before));
        const bool rightFlanking = !before.isSpace() && (!isPunctuation(before) || after.isSpace() || isPunctuation(after));
        Delimiter delimiter;
        delimiter.piece = appendMarkup(source_.sliced(position_, length).toString());
        delimiter.character = c;
        delimiter.count = delimiter.original = static_cast<int>(length);
        if (c == u'_') {
            // No emphasis inside a word with underscores (snake_case names).
            delimiter.canOpen = leftFlanking && (!rightFlanking || isPunctuation(before));
            delimiter.canClose = rightFlanking && (!leftFlanking || isPunctuation(after));
        } else {
            delimiter.canOpen = leftFlanking;
            delimiter.canClose = rightFlanking;
        }
        delimiter.previous = last_;
        delimiters_.push_back(delimiter);
        const std::size_t added = delimiters_.size() - 1;
        if (last_ != none) {
            delimiters_[last_].next = added;
        }
        last_ = added;
        position_ += length;
    }

    void bracketOpen()
    {
        brackets_.push_back({appendMarkup(QStringLiteral("[")), delimiters_.size(), true});
        ++position_;
    }

    void bracketClose()
    {
        if (brackets_.empty()) {
            appendText(u"]");
            ++position_;
            return;
        }
        const Bracket opener = brackets_.back();
        brackets_.pop_back();
        const std::optional<LinkTail> tail = opener.active ? linkTail(position_ + 1) : std::nullopt;
        if (!tail) {
            appendText(u"]");
            ++position_;
            return;
        }
        pieces_[static_cast<std::size_t>(opener.piece)].text.clear();
        const qsizetype closer = appendMarkup({});
        processEmphasis(opener.delimiterBottom);
        if (InlineMarkdown::isOpenableLink(tail->target)) {
            spans_.push_back({StyledSpan::Style::link, opener.piece + 1, closer, tail->target});
        }
        // A link holds no other link.
        for (Bracket& outer : brackets_) {
            outer.active = false;
        }
        position_ = tail->end;
    }

    void skipBlanks(qsizetype& index, qsizetype limit) const
    {
        while (index < limit && source_.at(index).isSpace()) {
            ++index;
        }
    }

    // The `(address "title")` after a link's text, read from index.
    std::optional<LinkTail> linkTail(qsizetype index) const
    {
        if (at(index) != u'(') {
            return std::nullopt;
        }
        const qsizetype limit = std::min(source_.size(), index + maximumLinkTail);
        qsizetype cursor = index + 1;
        skipBlanks(cursor, limit);
        LinkTail tail;
        if (at(cursor) == u'<') {
            ++cursor;
            while (cursor < limit && source_.at(cursor) != u'>') {
                const QChar c = source_.at(cursor);
                if (c == u'<' || c == u'\n' || c == u'\r') {
                    return std::nullopt;
                }
                cursor = takeEscaped(cursor, tail.target);
            }
            if (cursor >= limit) {
                return std::nullopt;
            }
            ++cursor;
        } else {
            int depth = 0;
            while (cursor < limit) {
                const QChar c = source_.at(cursor);
                if (c.isSpace() || c.category() == QChar::Other_Control) {
                    break;
                }
                if (c == u'(') {
                    if (++depth > maximumParenthesisDepth) {
                        return std::nullopt;
                    }
                } else if (c == u')') {
                    if (depth == 0) {
                        break;
                    }
                    --depth;
                }
                cursor = takeEscaped(cursor, tail.target);
            }
            if (depth != 0) {
                return std::nullopt;
            }
        }
        const qsizetype afterAddress = cursor;
        skipBlanks(cursor, limit);
        const QChar quote = at(cursor);
        if (cursor > afterAddress && (quote == u'"' || quote == u'\'' || quote == u'(')) {
            const QChar closing = quote == u'(' ? QChar(u')') : quote;
            ++cursor;
            QString title;
            while (cursor < limit && source_.at(cursor) != closing) {
                cursor = takeEscaped(cursor, title);
            }
            if (cursor >= limit) {
                return std::nullopt;
            }
            ++cursor;
            skipBlanks(cursor, limit);
        }
        if (cursor >= limit || source_.at(cursor) != u')') {
            return std::nullopt;
        }
        tail.end = cursor + 1;
        return tail;
    }

    // Appends the character at index to text, an escaped punctuation mark as
    // itself; gives the index after it.
    qsizetype takeEscaped(qsizetype index, QString& text) const
    {
        if (source_.at(index) == u'\\' && isAsciiPunctuation(at(index + 1))) {
            text += source_.at(index + 1);
            return index + 2;
        }
        text += source_.at(index);
        return index + 1;
    }

    void autolink()
    {
        const qsizetype limit = std::min(source_.size(), position_ + maximumLinkTail);
        qsizetype cursor = position_ + 1;
        while (cursor < limit) {
            const QChar c = source_.at(cursor);
            if (c == u'>' || c == u'<' || c.isSpace() || c.category() == QChar::Other_Control) {
                break;
            }
            ++cursor;
        }
        const QString address = source_.sliced(position_ + 1, cursor - position_ - 1).toString();
        if (at(cursor) != u'>' || !hasScheme(address) || !InlineMarkdown::isOpenableLink(address)) {
            appendText(u"<");
            ++position_;
            return;
        }
        const qsizetype piece = appendMarkup(address);
        spans_.push_back({StyledSpan::Style::link, piece, piece + 1, address});
        position_ = cursor + 1;
    }

    static bool hasScheme(const QString& address)
    {
        const qsizetype colon = address.indexOf(u':');
        if (colon < 2 || !address.at(0).isLetter() || address.at(0).unicode() > 0x7F) {
            return false;
        }
        return std::all_of(address.begin() + 1, address.begin() + colon, [](QChar c) {
            return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'+' || c == u'.' || c == u'-');
        });
    }

    // Pairs the delimiter runs from index bottom on into emphasis, strong
    // and strikethrough, innermost first, then lets the rest stand as text.
    // Runs are kept in a linked list so that paired and dropped runs are never
    // walked over again.
    void processEmphasis(std::size_t bottom)
    {
        // Per character, closer-can-open and original length modulo 3: the
        // lowest run an opener search still has to look at.
        std::array<std::array<std::array<std::size_t, 3>, 2>, 3> openersBottom{};
        for (auto& byOpen : openersBottom) {
            for (auto& byLength : byOpen) {
                byLength.fill(bottom);
            }
        }
        std::size_t current = firstLiveFrom(bottom);
        while (current != none) {
            Delimiter& closer = delimiters_[current];
            if (!closer.canClose) {
                current = closer.next;
                continue;
            }
            std::size_t& searchBottom = openersBottom[emphasisIndex(closer.character)][closer.canOpen ? 1 : 0]
                                                     [static_cast<std::size_t>(closer.original % 3)];
            const std::size_t opener = findOpener(current, std::max(bottom, searchBottom));
            if (opener == none) {
                searchBottom = current;
                const std::size_t next = closer.next;
                if (!closer.canOpen) {
                    remove(current);
                }
                current = next;
                continue;
            }
            Delimiter& open = delimiters_[opener];
            int used = 1;
            StyledSpan::Style style = StyledSpan::Style::emphasis;
            if (closer.character == u'~') {
                used = closer.count;
                style = StyledSpan::Style::strikethrough;
            } else if (open.count >= 2 && closer.count >= 2) {
                used = 2;
                style = StyledSpan::Style::strong;
            }
            spans_.push_back({style, open.piece + 1, closer.piece, {}});
            open.count -= used;
            closer.count -= used;
            for (std::size_t between = open.next; between != current;) {
                const std::size_t next = delimiters_[between].next;
                remove(between);
                between = next;
            }
            if (open.count == 0) {
                remove(opener);
            }
            if (closer.count == 0) {
                const std::size_t next = closer.next;
                remove(current);
                current = next;
            }
        }
        for (std::size_t index = firstLiveFrom(bottom); index != none;) {
            const std::size_t next = delimiters_[index].next;
            remove(index);
            index = next;
        }
    }

    // The first run still in the list at or after index bottom.
    std::size_t firstLiveFrom(std::size_t bottom) const
    {
        std::size_t first = none;
        for (std::size_t index = last_; index != none && index >= bottom; index = delimiters_[index].previous) {
            first = index;
        }
        return first;
    }

    void remove(std::size_t index)
    {
        Delimiter& delimiter = delimiters_[index];
        if (delimiter.previous != none) {
            delimiters_[delimiter.previous].next = delimiter.next;
        }
        if (delimiter.next != none) {
            delimiters_[delimiter.next].previous = delimiter.previous;
        }
        if (last_ == index) {
            last_ = delimiter.previous;
        }
        delimiter.previous = delimiter.next = none;
    }

    std::size_t findOpener(std::size_t closerIndex, std::size_t lowest) const
    {
        const Delimiter& closer = delimiters_[closerIndex];
        for (std::size_t index = closer.previous; index != none && index >= lowest;
             index = delimiters_[index].previous) {
            const Delimiter& open = delimiters_[index];
            if (!open.canOpen || open.character != closer.character) {
                continue;
            }
            if (closer.character == u'~') {
                if (open.count == closer.count) {
                    return index;
                }
                continue;
            }
            // A run that could both open and close pairs only with a run whose
            // length makes a sum that is no multiple of 3 (so "*a**b*" reads
            // as one emphasis), unless both are multiples of 3.
            const bool eitherBoth = open.canClose || closer.canOpen;
            const int sum = open.original + closer.original;
            if (eitherBoth && sum % 3 == 0 && !(open.original % 3 == 0 && closer.original % 3 == 0)) {
                continue;
            }
            return index;
        }
        return none;
    }

    SpannedText output()
    {
        for (const Delimiter& delimiter : delimiters_) {
            pieces_[static_cast<std::size_t>(delimiter.piece)].text = QString(delimiter.count, delimiter.character);
        }
        SpannedText result;
        std::vector<qsizetype> offsets;
        offsets.reserve(pieces_.size() + 1);
        for (const Piece& piece : pieces_) {
            offsets.push_back(result.text.size());
            result.text += piece.text;
        }
        offsets.push_back(result.text.size());
        for (const PieceSpan& span : spans_) {
            const qsizetype start = offsets[static_cast<std::size_t>(span.from)];
            const qsizetype end = offsets[static_cast<std::size_t>(span.to)];
            if (end > start) {
                result.spans.push_back({span.style, start, end - start, span.target});
            }
        }
        std::stable_sort(result.spans.begin(), result.spans.end(), [](const StyledSpan& a, const StyledSpan& b) {
            return a.start != b.start ? a.start < b.start : a.length > b.length;
        });
        return result;
    }

    QStringView source_;
    qsizetype position_ = 0;
    std::vector<Piece> pieces_;
    std::vector<Delimiter> delimiters_;
    // The last run still in the list.
    std::size_t last_ = none;
    std::vector<Bracket> brackets_;
    std::vector<PieceSpan> spans_;
    // Start of every backtick run, by run length, in text order.
    std::optional<std::map<qsizetype, std::vector<qsizetype>>> backtickRuns_;
};

} // namespace

SpannedText InlineMarkdown::parse(QStringView markdown)
{
    return InlineParser(markdown).run();
}

bool InlineMarkdown::isOpenableLink(const QString& target)
{
    const QUrl url(target);
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        return !url.host().isEmpty();
    }
    return scheme == u"mailto" && !url.path().isEmpty();
}

} // namespace nemi
