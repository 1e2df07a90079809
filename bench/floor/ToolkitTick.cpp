// What the toolkit's event loop costs on its own at a frame rate: a Qt GUI
// application on the X server, woken by a precise timer at the rate the
// overlay keeps for the state (30 a second resting, 60 walking), doing
// nothing else. Beside the bare floor it shows the share of the overlay's
// cost that any Qt program ticking at that rate pays before it draws.
//
//   nemi-toolkit-tick RATE [--ready-fd N]

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    int rate = 0;
    int readyFd = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ready-fd") == 0 && i + 1 < argc) {
            readyFd = std::atoi(argv[++i]);
        } else {
            rate = std::atoi(argv[i]);
        }
    }
    if (rate <= 0) {
        std::fputs("usage: nemi-toolkit-tick RATE [--ready-fd N]\n", stderr);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1000 / rate);
    tick.start();
    if (readyFd >= 0) {
        const char line[] = "ready\n";
        if (write(readyFd, line, sizeof line - 1) != sizeof line - 1) {
            std::fputs("the ready line cannot be written\n", stderr);
            return 1;
        }
        close(readyFd);
    }
    return app.exec();
}
