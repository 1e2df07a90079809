#pragma once

#include <QCoreApplication>

namespace nemi::test {

// The application object that queued deliveries and D-Bus need, made on
// first use unless the test process has one already, and kept to its end.
inline QCoreApplication& coreApplication()
{
    static int argc = 1;
    static char name[] = "nemi_platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app
        = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

} // namespace nemi::test
