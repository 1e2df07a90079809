#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace nemi {

// The rules a state breaks, one sentence each, for the validate() of a
// state that many steps change. The words are put together only for a rule
// that is broken: whole states are checked after every step of long runs.
class BrokenRules {
public:
    template <typename Words>
    void expect(bool holds, Words otherwise)
    {
        if (!holds)
            m_broken << otherwise();
    }
    // A time left, spent or long, which never runs below zero.
    void notNegative(double seconds, QLatin1StringView what)
    {
        expect(seconds >= 0, [&] { return what + QStringLiteral(" is ") + number(seconds) + QStringLiteral(" s"); });
    }
    // The rules a part of the state breaks.
    void add(const QStringList& broken) { m_broken << broken; }

    const QStringList& list() const { return m_broken; }

    static QString number(double value) { return QString::number(value, 'g', 9); }

private:
    QStringList m_broken;
};

} // namespace nemi
