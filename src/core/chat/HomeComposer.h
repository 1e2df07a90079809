#pragma once

#include <QString>

namespace nemi {

// The Chats tab's composer: when it may send and what its empty field says.
struct HomeComposer {
    static bool canSend(bool signedIn, bool busy, const QString& text);
    static QString placeholder(const QString& catName, bool signedIn, bool busy);
};

} // namespace nemi
