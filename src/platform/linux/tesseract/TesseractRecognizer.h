#pragma once

#include "platform/TextRecognizer.h"

#include <memory>
#include <mutex>

namespace tesseract {
class TessBaseAPI;
}

namespace nemi {

// Text recognition with Tesseract's English model (LSTM), its dictionaries
// off so that names and codes are read as written, not as nearby words.
// - accurate: the picture is read at twice its size, which Tesseract needs
//   for the 12 to 16 pixel text of controls;
// - fast: the picture as it is.
// Lines are Tesseract's text lines in its reading order, their boxes
// normalised to the picture. The engine is made on first use (it loads its
// model then) and is shared: one recognition at a time.
class TesseractRecognizer final : public TextRecognizer {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;
    TesseractRecognizer(const TesseractRecognizer&) = delete;
    TesseractRecognizer& operator=(const TesseractRecognizer&) = delete;

    std::optional<std::vector<OCRLine>> recognize(const QImage& image, Accuracy accuracy) override;

private:
    // None when the model could not be loaded. Called with the lock held.
    tesseract::TessBaseAPI* engine();

    std::mutex lock_;
    std::unique_ptr<tesseract::TessBaseAPI> engine_;
    bool failed_ = false;
};

} // namespace nemi
