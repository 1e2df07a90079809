// A program of its own that shows controls for the accessibility tests: a
// test that asked its own GUI thread through AT-SPI would wait on itself.
// Usage: nemi-ax-fixture FD [LOG]; it writes "ready" to FD once its windows
// show. With a log file it is a video page for the browser tests instead,
// and writes to the log each press of its play and delete buttons ("pressed
// Play video", "pressed Delete video") and each change of its search field
// ("search: TEXT"). With "--left-behind" it shows one window and ends,
// leaving the window to a child of its own (see leaveAWindowBehind).

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void reportReady(int readyFd)
{
    QTimer::singleShot(0, [readyFd] {
        const char ready[] = "ready\n";
        if (::write(readyFd, ready, sizeof ready - 1) < 0) {
            std::exit(3);
        }
    });
}

// A page with a player's buttons, a password field (focused) and a search
// field, placed at the screen's top left.
int showVideoPage(QApplication& app, int readyFd, const QString& logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return 4;
    }
    const auto note = [&log](const QString& line) { log.write((line + u'\n').toUtf8()); };

    QWidget page;
    page.setWindowTitle(QStringLiteral("Videos"));
    page.setGeometry(0, 0, 400, 300);
    auto* play = new QPushButton(QStringLiteral("Play video"), &page);
    play->setGeometry(20, 20, 160, 40);
    QObject::connect(play, &QPushButton::clicked, [&note] { note(QStringLiteral("pressed Play video")); });
    auto* settings = new QPushButton(QStringLiteral("Settings"), &page);
    settings->setGeometry(200, 20, 160, 40);
    auto* remove = new QPushButton(QStringLiteral("Delete video"), &page);
    remove->setGeometry(240, 100, 140, 30);
    QObject::connect(remove, &QPushButton::clicked, [&note] { note(QStringLiteral("pressed Delete video")); });
    auto* password = new QLineEdit(&page);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setGeometry(20, 100, 200, 30);
    auto* search = new QLineEdit(&page);
    search->setPlaceholderText(QStringLiteral("Search videos"));
    search->setGeometry(20, 160, 200, 30);
    QObject::connect(search, &QLineEdit::textChanged, [&note](const QString& text) { note(QStringLiteral("search: ") + text); });

    page.show();
    page.activateWindow();
    password->setFocus();
    reportReady(readyFd);
    return app.exec();
}

// The digits of a process id, as a line; only what is safe in the child of
// a threaded process.
void writePid(int fd, pid_t pid)
{
    char digits[16];
    char* end = digits + sizeof digits;
    char* start = end;
    *--start = '\n';
    do {
        *--start = static_cast<char>('0' + pid % 10);
        pid /= 10;
    } while (pid > 0);
    if (::write(fd, start, static_cast<std::size_t>(end - start)) < 0) {
        std::_Exit(3);
    }
}

// A window whose process has ended, as a program that forks and quits
// leaves one: the window (300 x 200 at 600, 400) shows, then the process
// forks and ends, and its child, which holds the connection to the X server
// and so the window, writes its own process id to FD and waits to be ended
// (a minute at most). The server still names the ended process as the
// window's maker.
int leaveAWindowBehind(QApplication& app, int readyFd)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Left behind"));
    window.setGeometry(600, 400, 300, 200);
    window.show();
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed()) {
            return;
        }
        shown.stop();
        const pid_t child = ::fork();
        if (child != 0) {
            std::_Exit(child < 0 ? 5 : 0);
        }
        writePid(readyFd, ::getpid());
        ::alarm(60);
        for (;;) {
            ::pause();
        }
    });
    shown.start(10);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        return 2;
    }
    const int readyFd = std::atoi(argv[1]);
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[2], "--left-behind") == 0) {
        return leaveAWindowBehind(app, readyFd);
    }
    if (argc == 3) {
        return showVideoPage(app, readyFd, QString::fromLocal8Bit(argv[2]));
    }

    // Placed where the test points; there is no window manager to move them.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Delete file?"));
    dialog.setGeometry(500, 0, 300, 200);
    auto* message = new QLabel(QStringLiteral("The file will be gone."), &dialog);
    message->setGeometry(20, 20, 260, 30);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setGeometry(20, 120, 120, 40);
    auto* remove = new QPushButton(QStringLiteral("Delete"), &dialog);
    remove->setGeometry(160, 120, 120, 40);
    remove->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    // A plain widget as the window: AT-SPI calls it a filler.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Invoices"));
    window.setGeometry(0, 0, 400, 300);
    auto* send = new QPushButton(&window);
    send->setGeometry(20, 20, 200, 40);
    auto* sendLabel = new QLabel(QStringLiteral("Send invoice"), send);
    sendLabel->setGeometry(10, 10, 180, 20);
    auto* password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setGeometry(20, 100, 200, 30);

    dialog.show();
    window.show();
    window.activateWindow();
    password->setFocus();

    reportReady(readyFd);
    return app.exec();
}
