#pragma once

#include "core/policy/GuardFacts.h"
#include "core/policy/TaskLease.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace nemi {

// Which sensitive things a screenshot or a file shows a task. Pure and
// callable from any thread.
namespace TaintRules {

// Recognised screen text is searched for secrets on its first this many
// scalars.
inline constexpr qsizetype screenTextLength = 6000;

// In this order: the app in front when it is a password manager, terminal,
// code runner, system settings, password prompt, chat or notes app; the
// browser's page host when it is a sensitive site; a secret in the screen
// text.
std::vector<TaintSource> sources(const std::optional<AppContext>& app, const std::optional<QString>& ocrText);

// sensitiveFile for a path the sensitive-path rules rate sensitive or secret.
std::optional<TaintSource> source(QStringView path, QStringView home);

} // namespace TaintRules
} // namespace nemi
