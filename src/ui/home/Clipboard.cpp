#include "ui/home/Clipboard.h"

#include "model/ports/ToastPort.h"

#include <QClipboard>
#include <QGuiApplication>

namespace nemi {

void Clipboard::copy(const QString& text, ToastPort& toasts)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    NemiToastMessage message;
    message.text = QStringLiteral("Copied.");
    message.systemImage = QStringLiteral("doc.on.doc.fill");
    toasts.show(std::move(message));
}

} // namespace nemi
