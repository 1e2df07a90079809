#include "platform/linux/DialogFilePicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QStringList>

namespace nemi {

namespace {

// Where a person keeps pictures: the desktop's pictures folder when there is
// one, else the home folder; never the folder Nemi happened to start in.
QString startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

} // namespace

void DialogFilePicker::pickPicture(QWidget& over, Picked picked)
{
    auto* dialog = new QFileDialog(&over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The toolkit's own dialog, which takes the app's palette in the design's
    // scheme; the desktop's would stay in the desktop's own.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(startFolder());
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
