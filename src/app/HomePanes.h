#pragma once

#include "platform/linux/DialogFilePicker.h"
#include "platform/linux/NetworkImageLoader.h"
#include "ui/cats/CatLooks.h"
#include "ui/livecat/LiveCatStage.h"

#include <QString>

class QWidget;

namespace nemi {

class Announcer;
class AppModel;
class CatPictures;
class CatReadyNotifier;
class CatStore;
class ClipPackLoader;
class ConversationStore;
class DesignContext;
class FilePicker;
class ImageLoader;
class LiveCatEnvironment;
class NemiToastCenter;
class SettingsStore;

// The home window's panes as the program makes them: the Chats, Cats,
// Create and Settings tabs and the first-run card, each built over the
// program's model, stores and design when the window first needs it. Besides
// what it is given, which outlives every pane, it holds the photo dialog and
// the loader of the drawn poses' previews, which only the panes use; GUI
// thread.
class HomePanes {
public:
    struct Parts {
        AppModel& model;
        ConversationStore& conversations;
        NemiToastCenter& toasts;
        CatStore& store;
        const ClipPackLoader& clips;
        // The cats' card pictures the Cats tab shows.
        CatPictures& pictures;
        const DesignContext& design;
        Announcer& announcer;
        // What the panes' live cats stand on.
        const LiveCatEnvironment& cats;
        CatReadyNotifier& catReady;
        // The open dialog for a photo; the desktop's own when none.
        FilePicker* files = nullptr;
        SettingsStore& settings;
        // Shown after the version; none when empty.
        QString build;
    };

    explicit HomePanes(Parts parts);
    HomePanes(const HomePanes&) = delete;
    HomePanes& operator=(const HomePanes&) = delete;

    // The home window's content, with every pane's maker.
    QWidget* makeView(QWidget& window);
    // The live stages of the panes.
    CatStageFactory stages() const;
    // What the Cats tab shows of each cat: its picture and its abilities.
    CatLooks looks() const;

private:
    Parts parts_;
    DialogFilePicker dialogPicker_;
    FilePicker& files_;
    // The drawn poses' previews, fetched without the service's headers.
    NetworkImageLoader previews_;
};

} // namespace nemi
