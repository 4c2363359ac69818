#include "tests/support/PreparedDatabase.h"

#include "core/NkErrors.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// This process's own prepared databases, removed when it ends.
struct ProcessFolder
{
    QString path;
    ~ProcessFolder()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
};

QString preparedFolder()
{
    const QString run = qEnvironmentVariable("MERKAN_TEST_PREPARED");
    if (!run.isEmpty())
        return TestDatabase::folder() + u'/' + run;
    static ProcessFolder own;
    if (own.path.isEmpty())
        own.path = TestDatabase::folder() + u"/prepared_"_s + QUuid::createUuid().toString(QUuid::Id128);
    return own.path;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void copyPreparedDatabase(const QString &key, const QString &target, const std::function<void(const QString &)> &make)
{
    const QString root = preparedFolder();
    // one folder a key, the database in it under the target's name (the
    // creation names some files after the part they hold)
    const QString folder =
        root + u'/' + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    openFolderToServer(folder, root);
    const QString made = folder + u"/made"_s;
    QString file;
    {
        QLockFile lock(folder + u"/lock"_s);
        // held while the database is made, however long; only a dead maker's is stale
        lock.setStaleLockTime(0);
        if (!lock.lock())
            throw NkError(u"Cannot lock %1"_s.arg(folder));
        file = QString::fromUtf8(readAll(made));
        if (file.isEmpty()) {
            file = folder + u'/' + QFileInfo(target).fileName();
            QFile::remove(file);
            make(file);
            QFile marker(made);
            if (!marker.open(QIODevice::WriteOnly) || marker.write(file.toUtf8()) != file.toUtf8().size())
                throw NkError(u"Cannot write %1"_s.arg(made));
        }
    }
    QDir().mkpath(QFileInfo(target).path());
    if (!QFile::copy(file, target))
        throw NkError(u"Cannot copy the prepared database %1 to %2"_s.arg(file, target));
    // the server's own user opens it
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}
