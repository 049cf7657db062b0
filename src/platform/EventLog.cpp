#include "platform/EventLog.h"

#include <QFile>
#include <memory>

namespace sorvik {

void LogEvent(const QString& line) {
    static const std::unique_ptr<QFile> file = [] {
        const QString path = qEnvironmentVariable("SORVIK_LOG");
        if (path.isEmpty()) return std::unique_ptr<QFile>();
        auto f = std::make_unique<QFile>(path);
        if (!f->open(QIODevice::Append | QIODevice::Text)) return std::unique_ptr<QFile>();
        return f;
    }();
    if (!file) return;
    file->write(line.toUtf8() + '\n');
    file->flush();
}

}  // namespace sorvik
