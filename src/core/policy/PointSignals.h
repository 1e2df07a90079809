#pragma once

#include "core/policy/CommitClass.h"
#include "core/policy/FoldedText.h"
#include "core/policy/GuardFacts.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// What one point a step acts on shows, read from the element's label, the
// text recognised at the point and the text around it: the committing
// actions it names, prompts, checkout pages, secret and card fields, file
// names, the Trash, refusing and accepting buttons, and the subject an
// approval card names. Every flag only ever turns on, so the order in which
// the texts are read does not matter.
struct PointSignals {
    // The label, the recognised text and the text around the point are each
    // judged on their beginning.
    static constexpr qsizetype labelLength = 2000;
    static constexpr qsizetype contextLength = 6000;

    explicit PointSignals(const PointContext& context);

    // Named by the label or the recognised text, each once, in declaration order.
    std::vector<CommitClass> commit;
    bool permissionText = false;
    bool checkoutText = false;
    bool amount = false;
    bool privileged = false;
    bool ownUI = false;
    bool executable = false;
    bool downloadFile = false;
    bool trashName = false;
    // Only for an element that can take text (or no element at all): the same
    // word on a button names no field.
    bool credential = false;
    bool paymentField = false;
    bool deny = false;
    // A pressable control whose whole label is longer than labelLength.
    bool oversized = false;
    bool isBlankToAXAndOCR = true;
    bool affirmative = false;
    bool hasLabel = false;
    bool benign = false;
    // Named by the text around the point.
    std::vector<CommitClass> contextCommit;
    // The cleaned label, else the cleaned recognised text.
    std::optional<QString> subject;

    // The committing actions a text counts as naming. Text that is not the
    // label of a pressable control names none once it is long (a label of
    // more than six words, a recognised line of more than eight): a sentence
    // that mentions deleting is not a Delete button. A refusing text names no
    // allow or grant ("Don't Allow").
    static std::vector<CommitClass> commitClasses(const FoldedText& text, bool actionable, bool isLabel);
};

// The guard's reading of the text recognised on the screen in front: the
// committing actions its lines name and whether it shows an amount or
// checkout wording. Only the first lines, each on its beginning, are read,
// so a page of any size costs a bounded amount of work.
struct PageReading {
    static constexpr qsizetype lineLimit = 300;
    static constexpr qsizetype lineLength = 300;

    explicit PageReading(const std::optional<QString>& screenText);

    // Each once, in declaration order.
    std::vector<CommitClass> commit;
    bool amount = false;
    bool checkoutText = false;
};

} // namespace nemi
