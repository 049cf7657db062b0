#include "platform/EventLog.h"

#include <QFile>
#include <memory>

namespace sorvik {

// The file follows SORVIK_LOG as it is when an event comes (events are rare: a few a hand).
void LogEvent(const QString& line) {
    static std::unique_ptr<QFile> file;
    static QString openPath;
    const QString path = qEnvironmentVariable("SORVIK_LOG");
    if (path != openPath) {
        file.reset();
        openPath = path;
        if (!path.isEmpty()) {
            file = std::make_unique<QFile>(path);
            if (!file->open(QIODevice::Append | QIODevice::Text)) file.reset();
        }
    }
    if (!file) return;
    file->write(line.toUtf8() + '\n');
    file->flush();
}

}  // namespace sorvik
