#pragma once

#include "core/system/OCRLinePicker.h"

#include <QImage>

#include <optional>
#include <vector>

namespace nemi {

// Reads the lines of text in a picture of the screen.
class TextRecognizer {
public:
    enum class Accuracy {
        fast, // for whole pages, where speed matters more than each word
        accurate, // for the few lines around a click
    };

    virtual ~TextRecognizer() = default;

    // The lines in the order they were recognised, each box normalised to the
    // image; empty when the picture holds no text it can read. None when the
    // recognizer itself failed (it broke, or took longer than it may), which
    // is not worth asking again at once. Blocks the calling thread.
    virtual std::optional<std::vector<OCRLine>> recognize(const QImage& image, Accuracy accuracy) = 0;
};

} // namespace nemi
