#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/system/GlobalSpace.h"
#include "core/system/OCRLinePicker.h"
#include "platform/TextRecognizer.h"
#include "system/ScreenSource.h"

#include <QImage>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace nemi {

// Reads the screen where the accessibility tree names nothing: the line of
// text under a click's point with the text around it, and the plain text of
// a whole picture. Nothing fails: what cannot be read is empty. Blocks the
// calling thread for the capture and the recognition.
//
// A picture is recognised once until forgetReadings: the approval rounds of
// one step capture the screen afresh each round, and a capture that shows
// what an earlier one showed takes that one's lines instead of another
// recognition, which costs a tenth of a second or more. Once the recognizer
// fails (a text reader that hung until its deadline, or broke), the rest of
// the task reads nothing, at once: a task waits for one failure, not one for
// each picture or each step. Its steps are then all judged alike, as for a
// screen without text, rather than some with text and some without as a
// reader comes and goes; the next task asks the recognizer again.
class LabelReader {
public:
    // The most Unicode scalars readAll gives.
    static constexpr qsizetype maxPageText = 6000;

    LabelReader(std::shared_ptr<ScreenSource> screen, std::shared_ptr<TextRecognizer> recognizer);

    // point: global display points on the given display.
    ScreenText read(GlobalPoint around, const DisplayInfo& display);
    // Every line in recognition order, one per line, cut to maxPageText.
    QString readAll(const QImage& image);
    // Drops the pictures recognised so far; called when a step ends.
    void forgetReadings();
    // Forgets a failure of the recognizer too; called when a task begins.
    void beginTask();

private:
    struct Reading {
        QImage picture;
        TextRecognizer::Accuracy accuracy;
        std::vector<OCRLine> lines;
    };

    std::vector<OCRLine> recognize(const QImage& picture, TextRecognizer::Accuracy accuracy);

    std::shared_ptr<ScreenSource> screen_;
    std::shared_ptr<TextRecognizer> recognizer_;
    std::mutex lock_;
    std::vector<Reading> readings_;
    bool failed_ = false;
};

} // namespace nemi
