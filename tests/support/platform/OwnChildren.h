#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace nemi {

// A child of this process as /proc tells it: the kernel's short name of its
// program (at most 15 characters) and its state ("Z" for one that ended and
// was never collected). Tests of helper processes count them to see that
// nothing is left running or uncollected.
struct OwnChild {
    qint64 pid = 0;
    QByteArray name;
    QByteArray state;
};

std::vector<OwnChild> ownChildren();
// The same of another process of this user's.
std::vector<OwnChild> childrenOf(qint64 parent);

} // namespace nemi
