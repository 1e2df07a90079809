#include "platform/linux/tesseract/TesseractRecognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <optional>
#include <string>
#include <vector>

namespace nemi {

namespace {

// How much larger an accurate read sees the picture.
constexpr int accurateScale = 2;
// What a screen shows text at, for Tesseract's size estimates.
constexpr int screenResolution = 96;

} // namespace

TesseractRecognizer::TesseractRecognizer() = default;

TesseractRecognizer::~TesseractRecognizer()
{
    if (engine_) {
        engine_->End();
    }
}

tesseract::TessBaseAPI* TesseractRecognizer::engine()
{
    if (engine_ || failed_) {
        return engine_.get();
    }
    auto made = std::make_unique<tesseract::TessBaseAPI>();
    // The word lists would bend what is read toward dictionary words. The
    // LSTM model loads its own only with its language named, which
    // lstm_use_matrix off withholds; the other two are the older engine's.
    const std::vector<std::string> names = {"lstm_use_matrix", "load_system_dawg", "load_freq_dawg"};
    const std::vector<std::string> values = {"0", "0", "0"};
    if (made->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
        failed_ = true;
        return nullptr;
    }
    made->SetPageSegMode(tesseract::PSM_AUTO);
    engine_ = std::move(made);
    return engine_.get();
}

std::optional<std::vector<OCRLine>> TesseractRecognizer::recognize(const QImage& image, Accuracy accuracy)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        return std::vector<OCRLine>();
    }
    const int scale = accuracy == Accuracy::accurate ? accurateScale : 1;
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (scale != 1) {
        grey = grey.scaled(grey.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const std::lock_guard lock(lock_);
    tesseract::TessBaseAPI* api = engine();
    if (!api) {
        return std::nullopt;
    }
    // Tesseract splits its work over OpenMP threads whose waits spin. For
    // the small pictures read here that costs more than it gains, and on a
    // busy machine far more: each split waits for its slowest thread to get
    // a core. It names its own thread counts, so splitting is turned off
    // outright, for the calling thread only.
    omp_set_max_active_levels(0);
    api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    api->SetSourceResolution(screenResolution * scale);
    std::vector<OCRLine> lines;
    if (api->Recognize(nullptr) != 0) {
        api->Clear();
        return std::nullopt;
    }
    const std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    const double width = grey.width();
    const double height = grey.height();
    constexpr auto level = tesseract::RIL_TEXTLINE;
    if (it) {
        do {
            const std::unique_ptr<char[]> text(it->GetUTF8Text(level));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(level, &left, &top, &right, &bottom)) {
                continue;
            }
            QString line = QString::fromUtf8(text.get());
            while (line.endsWith(u'\n')) {
                line.chop(1);
            }
            lines.push_back({line, {left / width, top / height, (right - left) / width, (bottom - top) / height}});
        } while (it->Next(level));
    }
    api->Clear();
    return lines;
}

} // namespace nemi
