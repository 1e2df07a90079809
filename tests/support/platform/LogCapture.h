#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>
#include <mutex>
#include <vector>

namespace nemi::test {

// The messages logged, on any thread and category, while it lives; one at a
// time. The categories it is given log their debug lines meanwhile too.
class LogCapture {
public:
    explicit LogCapture(std::initializer_list<const char*> debugged = {})
    {
        QStringList rules;
        for (const char* category : debugged) {
            rules.append(QString::fromLatin1(category) + QStringLiteral(".debug=true"));
        }
        if (!rules.isEmpty()) {
            QLoggingCategory::setFilterRules(rules.join(u'\n'));
            debugs_ = true;
        }
        active() = this;
        previous_ = qInstallMessageHandler(&LogCapture::keep);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        active() = nullptr;
        if (debugs_) {
            QLoggingCategory::setFilterRules(QString());
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<QString> lines() const
    {
        const std::lock_guard lock(lock_);
        std::vector<QString> messages;
        for (const Line& line : lines_) {
            messages.push_back(line.message);
        }
        return messages;
    }

    // The messages of one category ("nemi.service").
    std::vector<QString> lines(const char* category) const
    {
        const std::lock_guard lock(lock_);
        std::vector<QString> messages;
        for (const Line& line : lines_) {
            if (line.category == category) {
                messages.push_back(line.message);
            }
        }
        return messages;
    }

private:
    struct Line {
        QByteArray category;
        QString message;
    };

    static LogCapture*& active()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void keep(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        LogCapture* capture = active();
        const std::lock_guard lock(capture->lock_);
        capture->lines_.push_back(Line{QByteArray(context.category), message});
    }

    QtMessageHandler previous_ = nullptr;
    bool debugs_ = false;
    mutable std::mutex lock_;
    std::vector<Line> lines_;
};

} // namespace nemi::test
