#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nemi {

// An application the desktop can start.
struct InstalledApp {
    QString id; // how the desktop names it (a desktop-entry id without ".desktop")
    QString path; // the file that starts it
    QString fileName; // the file's name, as an app folder is searched by it
    QString name; // the name people see
    QString folder; // the app folder it was found in

    bool operator==(const InstalledApp&) const = default;
};

// The desktop's side of the device tools: where the user's files may be, the
// apps it knows, and asking it to open things. Opening answers true only when
// the desktop took the request within a few seconds; what the opened program
// does afterwards is not waited for. Called on the executor queue.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The user's home folder, with its links resolved.
    virtual QString home() const = 0;
    // Where removable volumes are mounted for the user; those that exist.
    virtual QStringList volumeRoots() const = 0;
    // Every application the desktop offers, in the order its app folders
    // are searched; an id is listed once, from the first folder holding it.
    virtual std::vector<InstalledApp> applications() const = 0;

    // The id the safety rules know the app by that opens web links; none
    // when the desktop names none.
    virtual std::optional<QString> defaultBrowser() const = 0;

    // A link or a file's URI, with its default handler.
    virtual bool open(const QString& uri) = 0;
    // An application from its entry's path.
    virtual bool launch(const QString& appPath) = 0;
    // Shows the item selected in the file manager, else its folder.
    virtual bool reveal(const QString& path) = 0;
};

} // namespace nemi
