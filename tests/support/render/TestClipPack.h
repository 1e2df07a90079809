#pragma once

#include "cats/decoding/TestMovies.h"

#include <QColor>
#include <QFileInfo>
#include <QString>

namespace nemi::test {

// A tiny clip pack made at run time with ffmpeg: a cat that sits (an orange
// box standing on row 56 of a 64 × 64 frame), stands (a taller blue box on
// the same floor) and the transitions between, each a few frames with alpha.
class TestClipPack {
public:
    static QColor sitColour() { return QColor(220, 120, 20); }
    static QColor standColour() { return QColor(30, 60, 200); }

    TestClipPack()
    {
        const auto box = [&](const char* name, QColor colour, int x, int y, int w, int h, double seconds) {
            const QString graph = rgbaGraph(64, 64, 12, seconds, QString::number(colour.red()), QString::number(colour.green()),
                                            QString::number(colour.blue()), QStringLiteral("if(%1,255,0)").arg(inBox(x, y, w, h)));
            const QString path = m_movies.make(QString::fromUtf8(name), graph,
                                               {QStringLiteral("-c:v"), QStringLiteral("qtrle"), QStringLiteral("-pix_fmt"), QStringLiteral("argb")});
            m_ok = m_ok && !path.isEmpty();
        };
        box("idle-sit.mov", sitColour(), 20, 24, 24, 32, 0.5);
        box("idle-stand.mov", standColour(), 22, 8, 20, 48, 0.5);
        box("tr-sit-to-stand.mov", standColour(), 22, 16, 20, 40, 0.25);
        box("tr-stand-to-sit.mov", sitColour(), 20, 20, 24, 36, 0.25);
    }

    // False when ffmpeg could not make every movie.
    bool ok() const { return m_ok; }
    QString folder() const { return QFileInfo(m_movies.path(QStringLiteral("idle-sit.mov"))).absolutePath(); }

private:
    TestMovies m_movies;
    bool m_ok = true;
};

} // namespace nemi::test
