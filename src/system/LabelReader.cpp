#include "system/LabelReader.h"

#include "core/system/LabelRegion.h"
#include "core/text/UnicodeScalars.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace nemi {

LabelReader::LabelReader(std::shared_ptr<ScreenSource> screen, std::shared_ptr<TextRecognizer> recognizer)
    : screen_(std::move(screen))
    , recognizer_(std::move(recognizer))
{
}

ScreenText LabelReader::read(GlobalPoint around, const DisplayInfo& display)
{
    const LabelRegion region = LabelRegion::around(around, display);
    CaptureRequest request;
    request.display = display.display;
    request.width = region.pixelWidth;
    request.height = region.pixelHeight;
    request.crop = region.source;
    // A label read follows a screenshot: the windows it left out still hold.
    request.fresh = false;
    const auto picture = screen_->capture(request);
    if (!picture) {
        return {};
    }
    return OCRLinePicker::pick(recognize(*picture, TextRecognizer::Accuracy::accurate), region.point);
}

QString LabelReader::readAll(const QImage& image)
{
    QStringList texts;
    for (const OCRLine& line : recognize(image, TextRecognizer::Accuracy::fast)) {
        texts.append(line.text);
    }
    return unicodeScalarPrefix(texts.join(u'\n'), maxPageText);
}

void LabelReader::forgetReadings()
{
    const std::lock_guard lock(lock_);
    readings_.clear();
}

void LabelReader::beginTask()
{
    const std::lock_guard lock(lock_);
    readings_.clear();
    failed_ = false;
}

std::vector<OCRLine> LabelReader::recognize(const QImage& picture, TextRecognizer::Accuracy accuracy)
{
    {
        const std::lock_guard lock(lock_);
        if (failed_) {
            return {};
        }
        const auto same = std::ranges::find_if(readings_,
            [&](const Reading& reading) { return reading.accuracy == accuracy && reading.picture == picture; });
        if (same != readings_.end()) {
            return same->lines;
        }
    }
    std::optional<std::vector<OCRLine>> lines = recognizer_->recognize(picture, accuracy);
    const std::lock_guard lock(lock_);
    if (!lines) {
        failed_ = true;
        return {};
    }
    readings_.push_back({picture, accuracy, *lines});
    return std::move(*lines);
}

} // namespace nemi
