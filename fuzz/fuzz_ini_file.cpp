// libFuzzer target: any bytes as the contents of chat.ini and of the statistics file info.mv,
// read through the real INI reader the way the client reads them (the quick phrases, the bill
// of a game), then a bill saved into that same file and read back. The file is written to a
// temporary folder made once. Besides the sanitizers, the check that the bill read back is
// the bill saved, whatever the file held before.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "results/core/Records.h"
#include "session/core/IniFile.h"

using namespace sorvik;

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "ini-file: %s\n", what);
    std::abort();
}

// In memory where there is a tmpfs: saving a bill syncs the file to its disk, which on a
// real disk would cost more than everything else here.
const QString& FilePath() {
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/sorvik-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/sorvik-fuzz-XXXXXX"));
    if (!dir.isValid()) std::abort();
    static const QString path = dir.filePath(QStringLiteral("info.mv"));
    return path;  // the folder goes when the run ends normally
}

// A bill as a game leaves it: the four positions' lines, then their last lines.
Bill SavedBill() {
    Bill bill;
    bill.State[0] = {QStringLiteral("张三 赢 +1200"), QStringLiteral("第2局")};
    bill.State[1] = {QStringLiteral("alice -400")};
    bill.State[3] = {QStringLiteral("x=y"), QStringLiteral("[juNum:3]"), QStringLiteral("; not a comment")};
    bill.State[4] = {QStringLiteral("+1200")};
    bill.State[7] = {QStringLiteral("-400")};
    return bill;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& path = FilePath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    // chat.ini as the phrase window reads it: a count per page, then that many phrases (the
    // window takes at most 1000; a few are enough to reach every kind of line here).
    const classIniFile phrases(path);
    for (const char* page : {"Phrase1", "Phrase2"}) {
        const QString section = QString::fromLatin1(page);
        const int num = phrases.GetIniKey(section, QStringLiteral("num")).toInt();
        for (int i = 1; i <= num && i <= 8; ++i) (void)phrases.GetIniKey(section, QString::number(i));
    }

    // info.mv as the record window reads it: a game's bill.
    const StatisticsFile records(path);
    for (int n = 0; n <= 2; ++n) {
        Bill bill;
        records.Load(n, bill);
    }

    // A bill saved into whatever the file holds is read back as it was saved.
    const Bill saved = SavedBill();
    records.Save(3, saved);
    Bill back;
    records.Load(3, back);
    Check(back.State == saved.State, "the bill read back is not the bill saved");
    return 0;
}
