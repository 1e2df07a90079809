#include "tools/ActionLog.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace nemi {

ActionLog::ActionLog(std::optional<QString> directory, std::int64_t maxBytes, std::int64_t maxEntries)
    : m_rows(maxEntries)
{
    if (directory) {
        m_files.emplace(*directory, maxBytes);
        for (const QByteArray& line : m_files->readLines()) {
            if (auto entry = ActionLogEntry::fromJsonLine(line)) {
                m_rows.merge(std::move(*entry));
            }
        }
    }
}

ActionLog::~ActionLog() = default;

std::optional<QString> ActionLog::standardDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return std::nullopt;
    }
    return QDir(data).filePath(QStringLiteral("VantelPet"));
}

QString ActionLog::newRowId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void ActionLog::append(ActionLogEntry entry)
{
    const std::lock_guard lock(m_lock);
    appendLocked(std::move(entry));
}

void ActionLog::holdBefore(ActionLogEntry before)
{
    const std::lock_guard lock(m_lock);
    if (!before.call) {
        appendLocked(std::move(before));
        return;
    }
    releaseHeld(*before.call);
    m_held.push_back(std::move(before));
}

void ActionLog::nameApp(const QString& call, std::optional<QString> app)
{
    const std::lock_guard lock(m_lock);
    if (std::optional<ActionLogEntry> held = takeHeld(call)) {
        held->app = std::move(app);
        appendLocked(std::move(*held));
    }
}

void ActionLog::appendLocked(ActionLogEntry entry)
{
    if (entry.call) {
        releaseHeld(*entry.call);
    }
    // Posting under the lock keeps the file in the order of the merges, so
    // reading the file back gives the rows memory had.
    if (m_files) {
        m_writer.post([this, entry] {
            if (const auto line = entry.jsonLine()) {
                m_files->append(*line + '\n');
            }
        });
    }
    m_rows.merge(std::move(entry));
}

std::optional<ActionLogEntry> ActionLog::takeHeld(const QString& call)
{
    const auto held = std::ranges::find(m_held, std::optional(call), &ActionLogEntry::call);
    if (held == m_held.end()) {
        return std::nullopt;
    }
    ActionLogEntry taken = std::move(*held);
    m_held.erase(held);
    return taken;
}

void ActionLog::releaseHeld(const QString& call)
{
    if (std::optional<ActionLogEntry> held = takeHeld(call)) {
        appendLocked(std::move(*held));
    }
}

void ActionLog::recordOutcome(
    const QString& call, const QString& tool, ToolOutcome outcome, std::optional<double> seconds)
{
    std::optional<ActionLogEntry> before;
    {
        const std::lock_guard lock(m_lock);
        // The after-row repeats its before-row, which stands from now on.
        releaseHeld(call);
        if (const ActionLogEntry* row = m_rows.rowOfCall(call)) {
            before = *row;
        }
    }
    append(ActionLogEntry::finished(before ? &*before : nullptr, newRowId(), QDateTime::currentDateTimeUtc(), call,
        tool, outcome, seconds));
}

void ActionLog::clear()
{
    const std::lock_guard lock(m_lock);
    m_rows.clear();
    m_held.clear();
    if (m_files) {
        m_writer.post([this] { m_files->removeAll(); });
    }
}

std::vector<ActionLogEntry> ActionLog::rows() const
{
    const std::lock_guard lock(m_lock);
    return m_rows.rows();
}

} // namespace nemi
