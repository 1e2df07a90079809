#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace nemi {

// A link of the app's "nemi" scheme, as the browser or a second launch hands
// it over. Scheme and host are compared exactly.
struct NemiLink {
    enum class Kind {
        // "nemi://auth?code=…": the end of a Google sign-in in the browser.
        auth,
        // "nemi://cat/<id>": a finished cat to install and show.
        cat,
    };

    Kind kind = Kind::auth;
    QUrl url;
    // For a cat link: the id, one safe folder name.
    QString catID;

    // None for anything else, and for a cat link whose id could step out of
    // its folder.
    static std::optional<NemiLink> parse(const QString& text);
};

} // namespace nemi
