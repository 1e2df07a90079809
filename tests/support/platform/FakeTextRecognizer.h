#pragma once

#include "platform/TextRecognizer.h"

#include <QSize>

#include <vector>

namespace nemi::test {

// Recognises the lines the test sets, whatever the picture; records the size
// and accuracy of each picture it was given.
class FakeTextRecognizer : public TextRecognizer {
public:
    std::vector<OCRLine> lines;
    std::vector<std::pair<QSize, Accuracy>> asked;

    std::vector<OCRLine> recognize(const QImage& image, Accuracy accuracy) override
    {
        asked.emplace_back(image.size(), accuracy);
        return lines;
    }
};

} // namespace nemi::test
