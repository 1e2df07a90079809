#pragma once

#include "platform/Accessibility.h"
#include "platform/DesktopInspection.h"
#include "platform/linux/AXReaderWire.h"
#include "platform/linux/HelperProcess.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/types.h>

namespace nemi {

// The accessibility tree of an X11 desktop through AT-SPI 2, read by a
// process of the program's own (nemi-ax-reader). libatspi is not
// thread-safe, and it handles the messages of every connection it opens
// wherever GLib's default main context runs, which here is Qt's GUI thread:
// in the program it would run on that thread while another was inside it.
// The reader calls libatspi on its one thread and runs no other loop.
// - The reader starts on the first question, as a child holding one end of a
//   socket pair; nothing else can reach it.
// - Questions go one at a time. A reader that does not answer within the
//   deadline is killed, and the question answers cannotComplete; one that
//   died is started again on the next question. Elements of an earlier
//   reader are absent.
// - The window list names the process under a point and the app in front;
//   the reader finds the element there. Without an accessibility bus, with
//   accessibility switched off, or without a reader, every question answers
//   apiDisabled.
class AtspiAccessibility final : public Accessibility {
public:
    // Long enough for a walk of a big window (a second) and a question an
    // app lets time out.
    static constexpr std::chrono::milliseconds replyDeadline{5000};

    // One running reader.
    using Reader = Helper;
    // Null when no reader can be started.
    using StartReader = std::function<std::unique_ptr<Reader>()>;

    // The reader program, given the number of its socket.
    static StartReader spawning(QString program);
    // Where the reader is installed: beside the program.
    static QString readerBesideProgram();

    // isEnabled: whether the desktop has accessibility switched on.
    AtspiAccessibility(std::shared_ptr<DesktopInspection> desktop, std::function<bool()> isEnabled,
        StartReader start = spawning(readerBesideProgram()), std::chrono::milliseconds deadline = replyDeadline);
    ~AtspiAccessibility() override;
    AtspiAccessibility(const AtspiAccessibility&) = delete;
    AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

    AXAnswer<AXElement> elementAt(GlobalPoint point) override;
    AXAnswer<AXElement> focusedElement() override;
    AXAnswer<AXElement> application(std::int32_t pid) override;
    AXAnswer<QString> text(const AXElement& element, AXText attribute) override;
    AXAnswer<AXElement> related(const AXElement& element, AXRelation relation) override;
    AXAnswer<std::vector<AXElement>> relatedAll(const AXElement& element, AXRelations relation) override;
    AXAnswer<std::int32_t> pid(const AXElement& element) override;
    AXAnswer<GlobalRect> frame(const AXElement& element) override;
    AXAnswer<void> press(const AXElement& element) override;

    // The elements the program has let go of, shared with every element.
    struct Releases;

private:
    AXAnswer<axreader::Reply> ask(axreader::Request request);
    // About an element: absent for one of an earlier reader.
    AXAnswer<axreader::Reply> askAbout(const AXElement& element, axreader::Request request);
    AXAnswer<AXElement> element(const AXAnswer<axreader::Reply>& reply);
    void endReader();

    std::shared_ptr<DesktopInspection> desktop_;
    std::function<bool()> isEnabled_;
    StartReader start_;
    std::chrono::milliseconds deadline_;
    std::shared_ptr<Releases> releases_;
    // Held for a whole question: one at a time.
    std::mutex lock_;
    std::unique_ptr<Reader> reader_;
    std::uint64_t generation_ = 0;
    bool warned_ = false;
};

} // namespace nemi
