#pragma once
// Where the lobby keeps login keys between runs: the desktop's secret store (through
// QtKeychain), or, where no secret store answers, a file in the user's data folder that only
// the user can read. Calls answer through callbacks once the store has.

#include <QObject>
#include <QString>
#include <functional>

namespace sorvik::lobby {

class KeyStore : public QObject {
public:
    // `fileFolder`: where the fallback file lives (made mode 0700).
    explicit KeyStore(QString fileFolder, QObject* parent = nullptr);

    // The key kept for `account` ("name@host:port"), or empty.
    void Read(const QString& account, std::function<void(const QString& key)> done);
    void Write(const QString& account, const QString& key, std::function<void()> done = {});
    void Forget(const QString& account);

    // Finds out whether a secret store answers (a read of a key nobody writes), then `done`.
    void Probe(std::function<void()> done);
    // Where the keys are kept, in words for the window.
    QString Describe() const;
    bool UsesFile() const { return useFile_; }
    const QString& WhyFile() const { return why_; }
    QString FilePath() const;

private:
    QString ReadFile(const QString& account) const;
    bool WriteFile(const QString& account, const QString& key);  // empty key: removes
    void FallBack(const QString& why);

    QString folder_;
    bool useFile_ = false;
    bool probed_ = false;
    QString why_;  // why the secret store is not used
};

}  // namespace sorvik::lobby
