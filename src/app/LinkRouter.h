#pragma once

#include <QPointer>
#include <QString>

namespace nemi {

class AppModel;
class HomeWindowPort;

// Where a "nemi" link goes: a sign-in callback to the account's waiting
// Google sign-in, a finished cat to the cat studio and the home window's
// Cats tab. Anything else is ignored without a word.
class LinkRouter {
public:
    // The home window outlives this object.
    LinkRouter(AppModel& model, HomeWindowPort& home);

    void open(const QString& link);

private:
    QPointer<AppModel> model_;
    HomeWindowPort& home_;
};

} // namespace nemi
