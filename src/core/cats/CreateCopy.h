#pragma once

#include <QString>

#include <map>

namespace nemi {

// The Create tab's words: friendly pose and clip names, the watch step's
// headline, the two sentences raw failures become, and the sign-in prompt
// the home window and the settings share.
struct CreateCopy {
    CreateCopy() = delete;

    static QString networkSentence() { return QStringLiteral("Can't reach Nemi right now. Try again in a moment?"); }
    static QString technicalSentence() { return QStringLiteral("Something went wrong. Try again in a moment?"); }

    // The pose tiles' names, by still name.
    static const std::map<QString, QString>& poses();
    // The table's name for the whole clip name; otherwise the name without
    // its "idle-", "loop-" and "tr-" prefixes, in words, capitalised.
    static QString clipName(const QString& clip);
    // A pose's or clip's own name in words: dashes and underscores become
    // spaces, spaces and tabs at the ends go, the first letter is upper-cased.
    static QString inWords(const QString& name);
    // Downloading the finished cat wins over the stage.
    static QString watchTitle(const QString& name, const QString& stage, bool downloading);
    // System and decoding failures become one of two fixed sentences; the
    // service's own sentences come back as they are.
    static QString friendlyError(const QString& failure);
    static QString signInToChat(const QString& cat, bool creationOpen);
};

} // namespace nemi
