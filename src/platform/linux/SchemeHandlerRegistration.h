#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace nemi {

// Makes this program the desktop's handler of "nemi" links, at every start
// and without an install step: writes its desktop entry into the user's
// applications folder when it is missing or says something else, and makes
// it the default handler with xdg-mime when no other handler is set.
class SchemeHandlerRegistration final : public QObject {
    Q_OBJECT

public:
    // $XDG_DATA_HOME/applications, ~/.local/share/applications by default.
    static QString applicationsFolder();

    SchemeHandlerRegistration(QString folder, QString programPath, QObject* parent = nullptr);
    // Lets a run of xdg-mime still under way end first (a second at most).
    ~SchemeHandlerRegistration() override;

    // Writes the entry at once and asks xdg-mime in the background; a problem
    // is said in one line on standard error.
    void start();

Q_SIGNALS:
    void finished();

private:
    bool writeEntry();
    void claimWhenUnclaimed();
    // Runs xdg-mime with the arguments; `done` gets its output, or none when
    // it did not run or failed.
    void runXdgMime(const QStringList& arguments, std::function<void(std::optional<QByteArray>)> done);
    void fail(const QString& why);

    QString folder_;
    QString programPath_;
};

} // namespace nemi
