#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace nemi {

// The text of an approval card as the tool host writes it, one part a line:
// the user's request, the action ("trash_file path=…", or "use_computer " and
// the tool for computer use), the policy's reason and the consent sentence.
// The card's headline is read from the first line that is not the request,
// so the request is kept to one line: a service's intent must not be able to
// add a line that names another action.
namespace ApprovalPreview {

// "Your request: " and the intent on one line: every line break and other
// control character becomes a space (a run of them one space), and the
// characters that reorder text (bidirectional embeddings, overrides and
// isolates) are dropped.
QString requestLine(QStringView intent);

// The non-empty parts joined by line feeds.
QString join(const QStringList& parts);

// The third line of a consent card: the call needs the computer, or would
// only act at a file on the Desktop.
QString consentRequired();
QString consentOptional();
// The last line of a policy card that also asks for computer use.
QString consentOffer();

} // namespace ApprovalPreview
} // namespace nemi
