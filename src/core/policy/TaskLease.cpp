#include "core/policy/TaskLease.h"

#include "core/policy/HostRules.h"
#include "core/text/UnicodeScalars.h"

#include <QChar>

#include <algorithm>

namespace nemi {

namespace {

bool isWhitespace(char32_t scalar)
{
    return QChar::isSpace(scalar);
}

// The tail and the text meet without whitespace between them.
bool runsOn(QStringView tail, QStringView text)
{
    if (tail.isEmpty() || text.isEmpty()) {
        return false;
    }
    // Two UTF-16 units hold the scalar at either edge, paired or not.
    const char32_t last = unicodeScalars(tail.last(std::min<qsizetype>(tail.size(), 2))).back();
    const char32_t first = unicodeScalars(text.first(std::min<qsizetype>(text.size(), 2))).front();
    return !isWhitespace(last) && !isWhitespace(first);
}

} // namespace

void TaintState::record(const TaintSource& source)
{
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) {
        m_sources.push_back(source);
    }
}

void TaintState::record(std::span<const TaintSource> sources)
{
    for (const TaintSource& source : sources) {
        record(source);
    }
}

TaskLease::TaskLease(
    QString task, const QStringList& bundles, const QStringList& hosts, const std::optional<QString>& goal)
    : m_task(std::move(task))
{
    for (const QString& bundle : bundles) {
        m_bundles.insert(bundle.toLower());
    }
    for (const QString& host : hosts) {
        m_hosts.insert(HostRules::normalize(host));
    }
    if (goal) {
        m_hosts.unite(HostRules::namedHosts(*goal));
    }
    m_originHosts = m_hosts;
}

bool TaskLease::coversBundle(QStringView bundle) const
{
    return m_isActive && m_bundles.contains(bundle.toString().toLower());
}

bool TaskLease::coversHost(QStringView host) const
{
    return m_isActive && m_hosts.contains(HostRules::normalize(host));
}

bool TaskLease::expectsHost(QStringView host) const
{
    return m_isActive && m_originHosts.contains(HostRules::normalize(host));
}

QString TaskLease::contiguous(QStringView text) const
{
    return runsOn(m_typedTail, text) ? m_typedTail : QString();
}

void TaskLease::grantBundle(QStringView bundle)
{
    m_bundles.insert(bundle.toString().toLower());
}

void TaskLease::grantHost(QStringView host)
{
    m_hosts.insert(HostRules::normalize(host));
}

void TaskLease::noteFirstClick(QStringView appKey)
{
    m_unlabelledApps.insert(appKey.toString().toLower());
}

void TaskLease::noteTyped(const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    QString tail = runsOn(m_typedTail, text) ? m_typedTail + text : text;
    const qsizetype length = unicodeScalarCount(tail);
    if (length > typedTailLimit) {
        std::u32string scalars = unicodeScalars(tail);
        tail = fromUnicodeScalars(std::u32string_view(scalars).substr(scalars.size() - typedTailLimit));
    }
    m_typedTail = std::move(tail);
}

void TaskLease::noteComposing(const QString& key)
{
    m_composing.insert(key);
}

void TaskLease::apply(const GuardScope& scope)
{
    switch (scope.kind()) {
    case GuardScope::Kind::app:
        grantBundle(scope.subject());
        break;
    case GuardScope::Kind::host:
        grantHost(scope.subject());
        break;
    case GuardScope::Kind::firstClick:
        noteFirstClick(scope.subject());
        break;
    case GuardScope::Kind::none:
    case GuardScope::Kind::lease:
    case GuardScope::Kind::once:
        break;
    }
}

void TaskLease::end()
{
    m_isActive = false;
    m_bundles.clear();
    m_hosts.clear();
    m_originHosts.clear();
    m_unlabelledApps.clear();
    m_typedTail.clear();
    m_composing.clear();
}

} // namespace nemi
