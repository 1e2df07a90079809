#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace nemi::test {

// Small movies made at run time with the ffmpeg command, in a folder that
// lives as long as this object. Pictures come from FFmpeg's `geq` filter
// (expressions of the pixel's X, Y and frame number N), so every pixel of a
// fixture is known without depending on an encoder's rounding.
class TestMovies {
public:
    // Makes `name` from a lavfi source graph and encoder arguments; the empty
    // string when ffmpeg fails.
    QString make(const QString& name, const QString& graph, const QStringList& encoder)
    {
        return run(name, QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph} + encoder);
    }

    // Copies a movie's streams into `name` with extra muxer options, such as
    // track metadata that FFmpeg only writes when it does not encode.
    QString remux(const QString& name, const QString& source, const QStringList& options)
    {
        return run(name, QStringList{QStringLiteral("-i"), source, QStringLiteral("-c"), QStringLiteral("copy")} + options);
    }

    // A file with the given bytes, for things that are not movies.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return {};
        }
        return path;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Runs ffmpeg with these inputs and options into `name`; the empty string
    // when it fails.
    QString run(const QString& name, const QStringList& inputAndOptions)
    {
        const QString path = m_dir.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + inputAndOptions
                         + QStringList{path});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
            return {};
        }
        return path;
    }

private:
    QTemporaryDir m_dir;
};

// An RGBA picture of `w` × `h` at `fps` for `seconds`, with the given geq
// expressions for red, green, blue and alpha.
inline QString rgbaGraph(int w, int h, double fps, double seconds, const QString& r, const QString& g,
                         const QString& b, const QString& a)
{
    return QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4,format=rgba,geq=r='%5':g='%6':b='%7':a='%8'")
        .arg(w)
        .arg(h)
        .arg(fps)
        .arg(seconds)
        .arg(r, g, b, a);
}

// geq's test for a pixel inside the rectangle (x, y, w, h).
inline QString inBox(int x, int y, int w, int h)
{
    return QStringLiteral("between(X,%1,%2)*between(Y,%3,%4)").arg(x).arg(x + w - 1).arg(y).arg(y + h - 1);
}

// A stacked H.264 movie of w × h made by `movies`: the colour (200, 100, 50)
// on top and, below, a matte that is white in the box (50, 50, 100, 100) of
// the colour half.
inline QString stackedMovie(TestMovies& movies, const QString& name, int w, int h)
{
    const QString matte = QStringLiteral("if(%1,255,0)").arg(inBox(50, 50 + h / 2, 100, 100));
    const auto channel = [&](int top) { return QStringLiteral("if(lt(Y,%1),%2,%3)").arg(h / 2).arg(top).arg(matte); };
    return movies.make(name, rgbaGraph(w, h, 10, 0.2, channel(200), channel(100), channel(50), QStringLiteral("255")),
        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"), QStringLiteral("0"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

} // namespace nemi::test
