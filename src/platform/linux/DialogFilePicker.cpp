#include "platform/linux/DialogFilePicker.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStringList>

namespace nemi {

void DialogFilePicker::pickPicture(QWidget& over, Picked picked)
{
    auto* dialog = new QFileDialog(&over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // One filter of every picture type the decoders read, and nothing else.
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    }
    dialog->setNameFilter(QStringLiteral("Pictures (%1)").arg(patterns.join(u' ')));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, picked = std::move(picked)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty()) {
            picked(files.first());
        } else {
            picked(std::nullopt);
        }
    });
    dialog->open();
}

} // namespace nemi
