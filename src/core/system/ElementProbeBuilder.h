#pragma once

#include "core/policy/GuardFacts.h"
#include "core/system/AXNodeInfo.h"

#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// Folds the chain of nodes from an element up through its ancestors into the
// facts the safety rules judge a step by.
namespace ElementProbeBuilder {

// The longest text a label or a sheet's text keeps, in Unicode scalars.
inline constexpr qsizetype maxTextLength = 4000;

// Pieces of a control rather than controls: a click on one is judged as a
// click on the control around it.
bool isPartRole(const std::optional<QString>& role);
// Roles whose label is the title of their selected row.
bool isListRole(const std::optional<QString>& role);

// The first of title, description, placeholder, help and static value that
// is not blank, trimmed and cut to maxTextLength.
std::optional<QString> ownLabel(const AXNodeInfo& node);

// chain: the element first, then each parent in turn; none when empty.
std::optional<ElementProbe> make(const std::vector<AXNodeInfo>& chain);

} // namespace ElementProbeBuilder
} // namespace nemi
