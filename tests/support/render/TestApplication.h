#pragma once

#include <QApplication>

namespace nemi::test {

// The one application object the renderer's widgets and queued results
// need; made on first use and kept for the test process.
inline QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "nemi_render_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace nemi::test
