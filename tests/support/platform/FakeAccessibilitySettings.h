#pragma once

#include "platform/AccessibilitySettings.h"

namespace nemi::test {

class FakeAccessibilitySettings final : public AccessibilitySettings {
public:
    bool reduces = false;
    bool contrast = false;
    bool transparencyReduced = false;
    bool screenReader = false;
    double scale = 1.0;
    // How many times the screen reader was asked about.
    mutable int screenReaderQuestions = 0;

    bool reducesMotion() const override { return reduces; }
    bool increasesContrast() const override { return contrast; }
    bool reducesTransparency() const override { return transparencyReduced; }
    bool screenReaderRunning() const override
    {
        ++screenReaderQuestions;
        return screenReader;
    }
    double textScale() const override { return scale; }
};

} // namespace nemi::test
