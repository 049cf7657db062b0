#include "results/core/Records.h"

#include <QFile>
#include <utility>
#include <vector>

#include "session/core/IniFile.h"

namespace sorvik {
namespace {

QString CountKey(int i) { return QStringLiteral("count( %1 )").arg(i); }
QString LineKey(int i, int j) { return CountKey(i) + QStringLiteral("( %1 )").arg(j); }
QString Section(int n) { return QStringLiteral("juNum:%1").arg(n); }

}  // namespace

void StatisticsFile::Save(int n, const Bill& bill) const {
    // The whole record in one atomic write: a crash never leaves half a bill.
    std::vector<std::pair<QString, QString>> keys;
    for (int i = 0; i < 8; ++i) {
        const QStringList& lines = bill.State[i];
        keys.emplace_back(CountKey(i), QString::number(lines.size()));
        for (int j = 0; j < lines.size(); ++j) keys.emplace_back(LineKey(i, j), lines[j]);
    }
    classIniFile(path_).WriteIniKeys(Section(n), keys);
}

void StatisticsFile::Load(int n, Bill& bill) const {
    if (n == 0) return;
    const classIniFile file(path_);
    for (int i = 0; i < 8; ++i) {
        const QString count = file.GetIniKey(Section(n), CountKey(i));
        if (count.isEmpty()) return;  // this list and the following keep what they hold
        // A count that no saved record can have (the file may have been edited) reads as 0.
        const double c = count.toDouble();
        const int m = c >= 0 && c <= kMaxRecordLines ? static_cast<int>(c) : 0;
        QStringList& list = bill.State[i];
        while (list.size() < m) list << QStringLiteral(" ");
        while (list.size() > m) list.removeLast();
        for (int j = 0; j < m; ++j) {
            const QString v = file.GetIniKey(Section(n), LineKey(i, j));
            list[j] = v.isEmpty() ? QStringLiteral(" ") : v;
        }
    }
}

void StatisticsFile::Remove() const { QFile::remove(path_); }

}  // namespace sorvik
