#pragma once

#include "core/Result.h"
#include "core/policy/GuardDecision.h"
#include "core/policy/GuardInput.h"

#include <QByteArray>
#include <QString>

namespace nemi {

// A GuardInput written as JSON, with the model's field names ("frontmost",
// "targets", "focused", "secureEventInput", ...); the step is
// {"tool": ..., "arguments": {...}} as the service calls it, and the lease
// {"task", "bundles", "hosts", "isActive", "unlabelledApps", "typedTail",
// "composing", "taint"}. The first fault is named with its path.
Result<GuardInput> readGuardInput(const QByteArray& json);

// The decision on the step as lines of "field: value", the reason by its
// wire name, and the sentence the model is told for a block.
QString describeDecision(const GuardDecision& decision, const GuardedAction& step);

} // namespace nemi
