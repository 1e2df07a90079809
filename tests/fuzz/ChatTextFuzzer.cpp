// Feeds arbitrary text to the readers of what the service and the model write
// into the chat: the block cutter and the inline markdown reader must cover
// the text with blocks and in-bounds spans, links only to web and mail
// addresses, and the wording readers must answer without failing.
#include "core/agent/ApprovalSummary.h"
#include "core/chat/ChatBlocks.h"
#include "core/chat/ChatToolPhrases.h"
#include "core/chat/InlineMarkdown.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const SpannedText styled = InlineMarkdown::parse(text);
    require(styled.text.size() <= text.size());
    qsizetype lastStart = 0;
    for (const StyledSpan& span : styled.spans) {
        require(span.start >= lastStart && span.length > 0 && span.start + span.length <= styled.text.size());
        require(span.style != StyledSpan::Style::link || InlineMarkdown::isOpenableLink(span.target));
        lastStart = span.start;
    }

    for (const ChatBlock& block : ChatBlocks::parse(text)) {
        if (const auto* prose = std::get_if<ChatTextBlock>(&block)) {
            require(!prose->text.isEmpty() && prose->text == prose->text.trimmed());
            require(!ChatBlocks::paragraphs(prose->text).empty());
        }
    }

    (void)ApprovalSummary::sentence(text);
    (void)ChatToolPhrases::phrase(QStringLiteral("move_files"), text);
    (void)ChatToolPhrases::phrase(QStringLiteral("open_url"), text);
    return 0;
}
