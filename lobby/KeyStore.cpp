/*
 * Keeps one login key per account name, in the desktop's secret store through QtKeychain or else
 * in a keys.json file in the given folder. The first store error that counts as "no store"
 * switches to the file for good, since nothing resets useFile_. Keychain results reach the
 * callbacks later, when the job finishes; in file mode they are called before Read or Write
 * returns. Probe is the way to learn which store is in use before Describe is shown.
 */
#include "KeyStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <qt6keychain/keychain.h>

namespace sorvik::lobby {
namespace {
const QString kService = QStringLiteral("io.github.sorvik.Sorvik");

bool StoreIsMissing(QKeychain::Error e) {
    // AccessDenied also counts as a missing store, so a refused request moves the keys to the file
    // as well.
    return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented || e == QKeychain::OtherError ||
           e == QKeychain::AccessDenied;
}
}  // namespace

KeyStore::KeyStore(QString fileFolder, QObject* parent) : QObject(parent), folder_(std::move(fileFolder)) {
    // A developer or a test can choose the file outright.
    if (qgetenv("SORVIK_KEY_STORE") == "file") FallBack(QStringLiteral("chosen by SORVIK_KEY_STORE"));
}

QString KeyStore::FilePath() const { return QDir(folder_).filePath(QStringLiteral("keys.json")); }

void KeyStore::Probe(std::function<void()> done) {
    // "probe" is an ordinary account read. Its value is ignored: only whether the read fell back
    // matters.
    Read(QStringLiteral("probe"), [this, done = std::move(done)](const QString&) {
        probed_ = true;
        if (done) done();
    });
}

QString KeyStore::Describe() const {
    if (!useFile_ && !probed_) return tr("Looking for the desktop's secret store…");
    if (!useFile_) return tr("Keys are kept in the desktop's secret store.");
    return tr("No secret store runs in this session: keys are kept in %1, which only you can read.").arg(FilePath());
}

void KeyStore::FallBack(const QString& why) {
    useFile_ = true;
    probed_ = true;
    why_ = why;
}

void KeyStore::Read(const QString& account, std::function<void(const QString&)> done) {
    // In file mode done is called at once. Read assumes a callback is given, since done is called
    // without a check.
    if (useFile_) return done(ReadFile(account));
    auto* job = new QKeychain::ReadPasswordJob(kService, this);
    job->setKey(account);
    connect(job, &QKeychain::Job::finished, this, [this, job, account, done = std::move(done)] {
        if (job->error() == QKeychain::NoError) return done(job->textData());
        if (StoreIsMissing(job->error())) {
            FallBack(job->errorString());
            return done(ReadFile(account));
        }
        // Any other keychain error reads as no key, the same empty result as an account never
        // stored.
        done({});
    });
    job->start();
}

void KeyStore::Write(const QString& account, const QString& key, std::function<void()> done) {
    if (useFile_) {
        WriteFile(account, key);
        if (done) done();
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(kService, this);
    job->setKey(account);
    job->setTextData(key);
    connect(job, &QKeychain::Job::finished, this, [this, job, account, key, done = std::move(done)] {
        // When the store turns out to be missing, the key is written to the file instead. Other
        // errors are not reported: done is still called.
        if (job->error() != QKeychain::NoError && StoreIsMissing(job->error())) {
            FallBack(job->errorString());
            WriteFile(account, key);
        }
        if (done) done();
    });
    job->start();
}

void KeyStore::Forget(const QString& account) {
    if (useFile_) {
        // An empty key removes the account's entry. The keychain delete has no callback, and its
        // errors are not looked at.
        WriteFile(account, {});
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(kService, this);
    job->setKey(account);
    job->start();
}

QString KeyStore::ReadFile(const QString& account) const {
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // At most 1 MiB is read. An unreadable or non-object document gives an empty object, and so an
    // empty key.
    return QJsonDocument::fromJson(file.read(1 << 20)).object().value(account).toString();
}

bool KeyStore::WriteFile(const QString& account, const QString& key) {
    // The folder is created if needed and restricted to its owner before the file is written.
    QDir().mkpath(folder_);
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QJsonObject keys;
    {
        QFile old(FilePath());
        // The existing accounts are read first so that writing one account keeps the others.
        if (old.open(QIODevice::ReadOnly)) keys = QJsonDocument::fromJson(old.read(1 << 20)).object();
    }
    if (key.isEmpty())
        keys.remove(account);
    else
        keys.insert(account, key);
    // Written whole beside the old file and moved over it, readable by the user alone from
    // the start.
    QSaveFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Permissions go on the temporary file before any key is written to it, and commit moves it
    // over the old file only if every write succeeded.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(keys).toJson());
    return file.commit();
}

}  // namespace sorvik::lobby
