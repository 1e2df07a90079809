#include "core/chat/ChatBlocks.h"

#include "core/text/TextEdges.h"

#include <QStringList>

namespace nemi {

namespace {

class BlockCutter {
public:
    void take(QStringView line)
    {
        const QString bare = trimmedSpacesAndTabs(line);
        if (bare.startsWith(fence)) {
            if (fenceOpen_) {
                closeFence();
            } else {
                flushProse();
                const QString language = trimmedSpacesAndTabs(QStringView(bare).sliced(fence.size()));
                language_ = language.isEmpty() ? std::nullopt : std::optional(language);
                fenceOpen_ = true;
            }
        } else if (fenceOpen_) {
            code_.append(line.toString());
        } else {
            prose_.append(line.toString());
        }
    }

    std::vector<ChatBlock> finish() &&
    {
        if (fenceOpen_) {
            closeFence();
        } else {
            flushProse();
        }
        return std::move(blocks_);
    }

private:
    static constexpr QStringView fence = u"```";

    void closeFence()
    {
        blocks_.emplace_back(ChatCodeBlock{language_, code_.join(u'\n')});
        code_.clear();
        language_.reset();
        fenceOpen_ = false;
    }

    void flushProse()
    {
        const QString text = prose_.join(u'\n').trimmed();
        if (!text.isEmpty()) {
            blocks_.emplace_back(ChatTextBlock{text});
        }
        prose_.clear();
    }

    std::vector<ChatBlock> blocks_;
    QStringList prose_;
    QStringList code_;
    std::optional<QString> language_;
    bool fenceOpen_ = false;
};

} // namespace

std::vector<ChatBlock> ChatBlocks::parse(QStringView text)
{
    BlockCutter cutter;
    for (const QStringView line : text.split(u'\n')) {
        cutter.take(line);
    }
    return std::move(cutter).finish();
}

std::vector<QString> ChatBlocks::paragraphs(QStringView text)
{
    std::vector<QString> result;
    for (const QStringView piece : text.split(u"\n\n")) {
        QString paragraph = trimmedLineBreaks(piece);
        if (!paragraph.isEmpty()) {
            result.push_back(std::move(paragraph));
        }
    }
    if (result.empty()) {
        result.push_back(text.toString());
    }
    return result;
}

SpannedText ChatBlocks::attributed(QStringView text)
{
    return InlineMarkdown::parse(text);
}

} // namespace nemi
