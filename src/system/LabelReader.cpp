#include "system/LabelReader.h"

#include "core/system/LabelRegion.h"
#include "core/text/UnicodeScalars.h"

#include <QStringList>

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
    return OCRLinePicker::pick(recognizer_->recognize(*picture, TextRecognizer::Accuracy::accurate), region.point);
}

QString LabelReader::readAll(const QImage& image)
{
    QStringList texts;
    for (const OCRLine& line : recognizer_->recognize(image, TextRecognizer::Accuracy::fast)) {
        texts.append(line.text);
    }
    return unicodeScalarPrefix(texts.join(u'\n'), maxPageText);
}

} // namespace nemi
