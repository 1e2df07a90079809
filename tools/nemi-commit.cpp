// nemi-commit TEXT...: shows how the commit vocabulary reads each text (its
// folded form, the commit classes it names and the terms that name them), to
// try rows of the vocabulary while writing them.

#include "commit/CommitReport.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Usage: nemi-commit TEXT...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            std::printf("\n");
        }
        const QString report = nemi::commit::commitReport(QString::fromLocal8Bit(argv[i]));
        std::fputs(report.toUtf8().constData(), stdout);
    }
    return 0;
}
