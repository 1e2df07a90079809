#pragma once

#include "platform/TextRecognizer.h"

#include <QSize>

#include <optional>
#include <vector>

namespace nemi::test {

// Recognises the lines the test sets, whatever the picture, or fails while
// `fails` is set; records the size and accuracy of each picture it was given.
class FakeTextRecognizer : public TextRecognizer {
public:
    std::vector<OCRLine> lines;
    bool fails = false;
    std::vector<std::pair<QSize, Accuracy>> asked;

    std::optional<std::vector<OCRLine>> recognize(const QImage& image, Accuracy accuracy) override
    {
        asked.emplace_back(image.size(), accuracy);
        if (fails) {
            return std::nullopt;
        }
        return lines;
    }
};

} // namespace nemi::test
