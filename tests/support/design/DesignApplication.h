#pragma once

#include <QApplication>

namespace nemi::test {

// The one application object widget tests need, on the offscreen platform
// CTest gives them; made on first use and kept for the test process.
inline QApplication& designApplication()
{
    static int argc = 1;
    static char name[] = "nemi_design_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace nemi::test
