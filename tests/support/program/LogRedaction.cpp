#include "support/program/LogRedaction.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>

namespace nemi::test {

namespace {

// Shorter runs (a "y", an arrow's text) would match by chance.
constexpr qsizetype shortestSecret = 3;

LogRedaction*& active()
{
    static LogRedaction* redaction = nullptr;
    return redaction;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

// Whether `line` holds `secret` with no word character right before or after it.
bool holdsWord(const QString& line, const QString& secret)
{
    for (qsizetype at = line.indexOf(secret); at >= 0; at = line.indexOf(secret, at + 1)) {
        const qsizetype end = at + secret.size();
        const bool startsWord = at == 0 || !isWordCharacter(line[at - 1]);
        const bool endsWord = end == line.size() || !isWordCharacter(line[end]);
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

// What Qt's painting says when a widget or a picture is painted amiss.
bool isPaintingWarning(QtMsgType type, const QString& message)
{
    static const char* const starts[] = {"QPainter", "QPaintDevice", "QPaintEngine", "QBackingStore", "QWidget::repaint",
        "QWidget::paintEngine", "QPixmap::", "QImage::"};
    return (type == QtWarningMsg || type == QtCriticalMsg)
        && std::ranges::any_of(starts, [&](const char* start) { return message.startsWith(QLatin1String(start)); });
}

bool isPrintable(const QString& text)
{
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c.isPrint(); });
}

} // namespace

LogRedaction::LogRedaction()
{
    QLoggingCategory::setFilterRules(QStringLiteral("nemi.*.debug=true"));
    active() = this;
    previous_ = qInstallMessageHandler(&LogRedaction::keep);
}

LogRedaction::~LogRedaction()
{
    qInstallMessageHandler(previous_);
    active() = nullptr;
    QLoggingCategory::setFilterRules(QString());
    if (watching_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void LogRedaction::keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogRedaction* redaction = active();
    {
        const std::lock_guard lock(redaction->lock_);
        redaction->lines_.push_back(Line{type, QByteArray(context.category), message});
    }
    if (redaction->previous_) {
        redaction->previous_(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

void LogRedaction::keepOut(const QString& secret)
{
    if (secret.size() >= shortestSecret && std::ranges::find(secrets_, secret) == secrets_.end()) {
        secrets_.push_back(secret);
    }
}

void LogRedaction::watchKeys()
{
    if (!watching_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        watching_ = true;
    }
}

bool LogRedaction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (isPrintable(text)) {
            runs_[watched] += text;
        } else {
            endRun(watched);
        }
    }
    return false;
}

void LogRedaction::endRun(QObject* receiver)
{
    if (const auto run = runs_.extract(receiver)) {
        keepOut(run.mapped());
    }
}

std::vector<QString> LogRedaction::leaks()
{
    while (!runs_.empty()) {
        endRun(runs_.begin()->first);
    }
    std::vector<QString> found;
    const std::lock_guard lock(lock_);
    for (const auto& [type, category, line] : lines_) {
        for (const QString& secret : secrets_) {
            if (holdsWord(line, secret)) {
                found.push_back(QStringLiteral("\"%1\" in: %2").arg(secret, line));
            }
        }
    }
    return found;
}

std::vector<QString> LogRedaction::takePaintingWarnings()
{
    std::vector<QString> found;
    const std::lock_guard lock(lock_);
    for (; paintingTaken_ < lines_.size(); ++paintingTaken_) {
        const Line& line = lines_[paintingTaken_];
        if (isPaintingWarning(line.type, line.message)) {
            found.push_back(line.message);
        }
    }
    return found;
}

std::vector<QString> LogRedaction::lines(const char* category) const
{
    std::vector<QString> found;
    const std::lock_guard lock(lock_);
    for (const Line& line : lines_) {
        if (line.category == category) {
            found.push_back(line.message);
        }
    }
    return found;
}

} // namespace nemi::test
