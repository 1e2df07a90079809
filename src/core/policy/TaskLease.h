#pragma once

#include "core/policy/GuardDecision.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace nemi {

// Something sensitive a task has seen.
class TaintSource {
public:
    enum class Kind { sensitiveApp, sensitiveHost, secretOnScreen, sensitiveFile };

    // A lower-cased app id.
    static TaintSource sensitiveApp(QString bundleID) { return {Kind::sensitiveApp, std::move(bundleID)}; }
    // A normalised host.
    static TaintSource sensitiveHost(QString host) { return {Kind::sensitiveHost, std::move(host)}; }
    static TaintSource secretOnScreen() { return {Kind::secretOnScreen, {}}; }
    static TaintSource sensitiveFile() { return {Kind::sensitiveFile, {}}; }

    Kind kind() const { return m_kind; }
    // The app id or host; empty for the other kinds.
    const QString& name() const { return m_name; }

    bool operator==(const TaintSource&) const = default;

private:
    TaintSource(Kind kind, QString name)
        : m_kind(kind)
        , m_name(std::move(name))
    {
    }

    Kind m_kind;
    QString m_name;
};

// The sensitive things a task has seen, in the order first seen, each once.
class TaintState {
public:
    const std::vector<TaintSource>& sources() const { return m_sources; }
    bool isTainted() const { return !m_sources.empty(); }

    void record(const TaintSource& source);
    void record(std::span<const TaintSource> sources);

    bool operator==(const TaintState&) const = default;

private:
    std::vector<TaintSource> m_sources;
};

// The apps and hosts a computer-use task may work in without asking again,
// what it recently typed and where, and what sensitive things it has seen.
// The user grants it on the task's first approval card and each later
// approval widens it; the computer session keeps one per task.
class TaskLease {
public:
    static constexpr qsizetype typedTailLimit = 160;

    // Active, with the given apps and hosts, and the hosts the goal names:
    // a task whose goal names a site may work there from the start.
    TaskLease(QString task, const QStringList& bundles, const QStringList& hosts, const std::optional<QString>& goal);

    const QString& task() const { return m_task; }
    // Lower-cased app ids or lease keys.
    const QSet<QString>& bundles() const { return m_bundles; }
    // Normalised hosts.
    const QSet<QString>& hosts() const { return m_hosts; }
    // The hosts the task started with.
    const QSet<QString>& originHosts() const { return m_originHosts; }
    // Apps in which the user approved a first press on an unlabelled control.
    const QSet<QString>& unlabelledApps() const { return m_unlabelledApps; }
    bool isActive() const { return m_isActive; }
    // The latest run of typed text, at most typedTailLimit scalars.
    const QString& typedTail() const { return m_typedTail; }
    // The compose contexts (a chat or mail window) the agent typed in.
    const QSet<QString>& composing() const { return m_composing; }
    const TaintState& taint() const { return m_taint; }
    TaintState& taint() { return m_taint; }

    // An ended lease covers and expects nothing.
    bool coversBundle(QStringView bundle) const;
    bool coversHost(QStringView host) const;
    bool expectsHost(QStringView host) const;

    // The typed tail when text runs straight on from it (neither the tail's
    // end nor the text's start is whitespace), so text typed in several steps
    // is judged as one; empty otherwise.
    QString contiguous(QStringView text) const;

    void grantBundle(QStringView bundle);
    void grantHost(QStringView host);
    void noteFirstClick(QStringView appKey);
    // Appends to the tail when the text runs straight on from it, else starts
    // it over; keeps the last typedTailLimit scalars.
    void noteTyped(const QString& text);
    void noteComposing(const QString& key);
    // Records an approval: an app, a host or a first click widens the lease;
    // the other scopes change nothing.
    void apply(const GuardScope& scope);
    // Forgets every grant and what was typed; the task and its taint stay.
    void end();

    bool operator==(const TaskLease&) const = default;

private:
    QString m_task;
    QSet<QString> m_bundles;
    QSet<QString> m_hosts;
    QSet<QString> m_originHosts;
    QSet<QString> m_unlabelledApps;
    bool m_isActive = true;
    QString m_typedTail;
    QSet<QString> m_composing;
    TaintState m_taint;
};

} // namespace nemi
