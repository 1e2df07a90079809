// A program of its own that shows controls for the accessibility tests: a
// test that asked its own GUI thread through AT-SPI would wait on itself.
// Usage: nemi-ax-fixture FD; it writes "ready" to FD once its windows show.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    const int readyFd = std::atoi(argv[1]);
    QApplication app(argc, argv);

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

    QTimer::singleShot(0, [readyFd] {
        const char ready[] = "ready\n";
        if (::write(readyFd, ready, sizeof ready - 1) < 0) {
            std::exit(3);
        }
    });
    return app.exec();
}
