#pragma once

#include <functional>

class QCoreApplication;

namespace nemi {

// The application object that Qt networking needs; made once per test
// process and kept to its end.
QCoreApplication& testApplication();

// Runs the event loop until done() holds or the time is up; says whether it holds.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the event loop for a while (to show that something does not happen).
void spinFor(int milliseconds);

} // namespace nemi
