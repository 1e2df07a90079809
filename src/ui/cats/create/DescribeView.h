#pragma once

#include "ui/cats/create/PhotoIntake.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QMimeData;

namespace nemi {

class AppModel;
class DesignContext;
class FilePicker;
class NemiChip;
class NemiDisabled;
class NemiPillButton;
class NemiPillField;
class NemiText;
class PhotoWell;

// The Create tab's first step: the new cat's name, what it looks like (or a
// chip with an idea to start from) and an optional photo, then "Show me the
// poses", which hands them to the studio. What is typed goes into the
// model's draft as it changes and comes back from it when the step shows
// again. A photo, dropped or chosen, is read and made into the studio's
// small JPEG on another thread while the well shows a spinner; the last to
// finish decides, and one that is no picture leaves the earlier photo and
// says so in a toast.
class DescribeView final : public QWidget {
    Q_OBJECT

public:
    // Runs a chore on a thread other than the GUI thread.
    using Elsewhere = std::function<void(std::function<void()>)>;

    struct Parts {
        const DesignContext& design;
        // Its draft, studio and toasts.
        AppModel& model;
        FilePicker& files;
        Elsewhere elsewhere;
    };

    static const std::array<QString, 5>& ideas();

    // Everything given outlives the view.
    DescribeView(Parts parts, QWidget* parent = nullptr);
    ~DescribeView() override;

    // A description that is more than spaces and tabs, or a photo.
    bool canStart() const;
    // Sends the name (trimmed, "New cat" when blank), the description as
    // typed and the photo to the studio.
    void start();
    // Opens the dialog; a chosen file is taken in.
    void choosePhoto();
    // What a drop on the well carries; false refuses a drop without
    // anything it could use.
    bool drop(const QMimeData& mime);
    // Keeps the JPEG as the photo, or says that what came was no photo.
    void accept(const std::optional<QByteArray>& jpeg);

    NemiPillField& nameField() const { return *name_; }
    NemiPillField& descriptionField() const { return *description_; }
    const std::vector<NemiChip*>& ideaChips() const { return chips_; }
    PhotoWell& photoWell() const { return *well_; }
    NemiPillButton& startButton() const { return *startButton_; }
    NemiDisabled& startGate() const { return *startGate_; }
    NemiText& busyText() const { return *busy_; }
    bool isSideBySide() const;
    // Intakes still being read or converted.
    int takingPhotos() const { return taking_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildFields();
    QWidget* buildFooter();
    void take(PhotoIntake::Source source);
    void setPhoto(std::optional<QByteArray> jpeg);
    void refreshStart();
    void arrange();

    Parts p_;
    QBoxLayout* sides_;
    QBoxLayout* footer_;
    QWidget* estimate_;
    QWidget* startPill_;
    NemiPillField* name_;
    NemiPillField* description_;
    std::vector<NemiChip*> chips_;
    PhotoWell* well_;
    NemiText* busy_;
    NemiPillButton* startButton_;
    NemiDisabled* startGate_;
    int taking_ = 0;
};

} // namespace nemi
