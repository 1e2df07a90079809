#include "CatClips.h"
#include "PackWriter.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

// Draws the built-in cat and writes its clip pack; with --sheets, also
// contact sheets of its poses and clips for looking at the art.
int main(int argc, char** argv)
{
    // Drawing needs no screen; build machines have none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the built-in cat Nemi into a clip pack."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The cat's folder to write (replaced whole)."));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QStringLiteral("Movies encoded at once."), QStringLiteral("count"),
                                  QString::number(std::min(QThread::idealThreadCount(), 4)));
    const QCommandLineOption sheets(QStringLiteral("sheets"), QStringLiteral("Also write contact sheets into this folder."),
                                    QStringLiteral("folder"));
    parser.addOption(jobs);
    parser.addOption(sheets);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }

    QElapsedTimer clock;
    clock.start();
    const std::vector<nemi::catgen::ClipSpec> clips = nemi::catgen::packClips();
    if (parser.isSet(sheets)) {
        if (const auto failure = nemi::catgen::writeSheets(parser.value(sheets), clips)) {
            std::fprintf(stderr, "%s\n", qPrintable(*failure));
            return 1;
        }
    }
    const nemi::catgen::PackResult result =
        nemi::catgen::writePack(parser.positionalArguments().front(), clips, parser.value(jobs).toInt());
    if (!result.summary) {
        std::fprintf(stderr, "%s\n", qPrintable(result.failure));
        return 1;
    }
    std::printf("Drew Nemi: %d movies, %d frames, %.1f MB in %.1f s.\n", result.summary->movies, result.summary->frames,
                double(result.summary->bytes) / 1e6, double(clock.elapsed()) / 1000);
    return 0;
}
