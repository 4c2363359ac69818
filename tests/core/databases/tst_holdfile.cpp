// The lock protocol's files between two programs on one data folder: a hold
// file whose run has gone is taken whatever it holds, a live run's is refused
// with its run named, one that names nobody is named with what to do; a
// folder lock that cannot be had for any reason refuses, the folder named.
#include "core/NkErrors.h"
#include "core/files/RunLocks.h"
#include "platform/FolderLock.h"
#include "platform/HoldFile.h"
#include "tests/support/OtherProgramHold.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Test = u"tst_holdfile"_s;

// What is left at the hold file's place before the taking.
enum class Left { Nothing, Empty, OtherMachine, Unreadable, DanglingLink };
// Who holds it meanwhile.
enum class Holder { Nobody, LiveRun, BareLock };

void leave(const QString &path, Left left)
{
    QFile file(path);
    switch (left) {
    case Left::Nothing: return;
    case Left::DanglingLink: QVERIFY(QFile::link(path + u".gone"_s, path)); return;
    case Left::Empty: QVERIFY(file.open(QIODevice::WriteOnly)); return;
    case Left::OtherMachine:
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Devir \xC4\xB0\xC5\x9Flemleri - baska-makine - Merkan [4242]\n");
        return;
    case Left::Unreadable:
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Veritaban\xC4\xB1 Bak\xC4\xB1m\xC4\xB1 - eski - Merkan [17]\n");
        file.close();
        QVERIFY(file.setPermissions({}));
        return;
    }
}

QString childLine(const QString &run, qint64 pid)
{
    return u"%1 - %2 - %3 [%4]"_s.arg(run, QSysInfo::machineHostName(),
                                      QFileInfo(QCoreApplication::applicationFilePath()).fileName())
        .arg(pid);
}

} // namespace

Q_DECLARE_METATYPE(Left)
Q_DECLARE_METATYPE(Holder)

class TestHoldFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void otherProgram() { nkOtherProgram(); }

    void cleanup() { platform::testing::failLocks(0); }

    // Taken in another program of this machine: each file left behind with
    // nobody holding it is taken; a live holder's is refused, naming its run
    // or, when it wrote nothing, the file with what to do.
    void holdFileBetweenPrograms_data()
    {
        QTest::addColumn<Left>("left");
        QTest::addColumn<Holder>("holder");
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty, nobody holds") << Left::Empty << Holder::Nobody << true;
        QTest::newRow("empty, held") << Left::Empty << Holder::BareLock << false;
        QTest::newRow("dangling link") << Left::DanglingLink << Holder::Nobody << true;
        QTest::newRow("another machine's, nobody holds") << Left::OtherMachine << Holder::Nobody << true;
        QTest::newRow("a live run's") << Left::Nothing << Holder::LiveRun << false;
    }

    void holdFileBetweenPrograms()
    {
        QFETCH(Left, left);
        QFETCH(Holder, holder);
        QFETCH(bool, taken);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"PELMAR.FDB.kapali.tmp"_s);
        leave(path, left);
        std::optional<OtherProgramHold> other;
        if (holder == Holder::LiveRun)
            other.emplace(Test, OtherProgramHold::Kind::File, path, u"Devir İşlemleri"_s);
        if (holder == Holder::BareLock)
            other.emplace(Test, OtherProgramHold::Kind::Bare, path);
        if (other)
            QCOMPARE(other->state(), u"taken"_s);

        {
            platform::HoldFile hold(path, platform::holderLine(u"Veritabanı Bakımı"_s));
            QCOMPARE(hold.state() == platform::HoldFile::State::Taken, taken);
            if (taken) {
                QVERIFY(!QFileInfo(path).isSymLink());
                QVERIFY(!QFileInfo::exists(path + u".gone"_s));
                const platform::HoldFile::Holder seen = platform::HoldFile::probe(path);
                QVERIFY(seen.live);
                QCOMPARE(seen.line, childLine(u"Veritabanı Bakımı"_s, QCoreApplication::applicationPid()));
            } else if (holder == Holder::LiveRun) {
                QCOMPARE(nkHolderLine(path, hold.text()), childLine(u"Devir İşlemleri"_s, other->pid()));
            } else {
                QCOMPARE(hold.state(), platform::HoldFile::State::Held);
                const QString line = nkHolderLine(path, hold.text());
                QVERIFY2(line.contains(path) && line.contains(u"siliniz"_s), qPrintable(line));
            }
        }
        if (other)
            other->finish();
        // a hold lets go of its file with it: nobody is left holding it
        QVERIFY(!platform::HoldFile::probe(path).live);
        QCOMPARE(QFileInfo::exists(path), holder == Holder::BareLock);
    }

    // A file this user may not read (another user's, or a crash's before its
    // mode was set) is taken by another user when no lock of this machine
    // holds it, and named with what to do when one does.
    void unreadableHoldFile_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("nobody holds") << false;
        QTest::newRow("held") << true;
    }

    void unreadableHoldFile()
    {
        if (::geteuid() != 0)
            QSKIP("the taker runs as another user, which only root may start");
        QFETCH(bool, held);
        QTemporaryDir folder;
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));
        const QString path = folder.filePath(u"PELMAR.FDB.kapali.tmp"_s);
        leave(path, Left::Unreadable);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        if (held)
            QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        OtherProgramHold taker(Test, OtherProgramHold::Kind::Take, path, u"Devir İşlemleri"_s,
                               OtherProgramHold::User::Nobody);
        taker.finish();
        ::close(fd);
        QCOMPARE(taker.state(), held ? u"held"_s : u"taken"_s);
        QCOMPARE(QFileInfo::exists(path), held);
    }

    // A lock the file system refuses for a reason of its own (ENOLCK, or an
    // exclusive lock on a folder opened read-only over a network) is never
    // taken as granted: the run is refused with the folder named.
    void lockThatCannotBeHadRefuses()
    {
        QTemporaryDir folder;
        platform::testing::failLocks(ENOLCK);
        const platform::FolderLock lock(folder.path(), platform::FolderLock::Kind::Exclusive, u"Şirket silme"_s);
        QVERIFY(lock.refused());
        QCOMPARE(nkLockRefusal(lock),
                 QStringList{u"\"%1\" klasörü kilitlenemedi : %2"_s.arg(folder.path(), QString::fromLocal8Bit(
                                                                                         std::strerror(ENOLCK)))});
        try {
            nkCompanyLock(folder.path(), platform::FolderLock::Kind::Shared, u"Devir İşlemleri"_s);
            QFAIL("the lock was taken");
        } catch (const NkError &error) {
            QVERIFY2(error.message().startsWith(u"Şirket klasörü kullanımda : "_s + folder.path() + u"\r\n\""_s),
                     qPrintable(error.message()));
        }
        const platform::HoldFile hold(folder.filePath(u"X.kapali.tmp"_s), platform::holderLine({}));
        QCOMPARE(hold.state(), platform::HoldFile::State::Failed);
        platform::testing::failLocks(0);
        QVERIFY(!platform::FolderLock(folder.path(), platform::FolderLock::Kind::Exclusive).refused());
    }

    // The removal in one program meets a rollover's shared lock in another:
    // refused, the rollover named; a killed run's record names nobody and
    // goes with the next taking; the removal's own record goes with it, so
    // the folder can empty.
    void folderLockNamesItsHolders()
    {
        QTemporaryDir folder;
        const QString killed = folder.filePath(u".kilit.0123456789ab.tmp"_s);
        QFile record(killed);
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write("Devir \xC4\xB0\xC5\x9Flemleri - gitti - Merkan [1]\n");
        record.close();
        {
            OtherProgramHold rollover(Test, OtherProgramHold::Kind::Shared, folder.path(), u"Devir İşlemleri"_s);
            QCOMPARE(rollover.state(), u"taken"_s);
            const platform::FolderLock removal(folder.path(), platform::FolderLock::Kind::Exclusive, u"Şirket silme"_s);
            QVERIFY(removal.refused());
            QCOMPARE(nkLockRefusal(removal), QStringList{childLine(u"Devir İşlemleri"_s, rollover.pid())});
            QVERIFY(!QFileInfo::exists(killed));
        }
        {
            const platform::FolderLock removal(folder.path(), platform::FolderLock::Kind::Exclusive, u"Şirket silme"_s);
            QVERIFY(!removal.refused());
            OtherProgramHold yearMaking(Test, OtherProgramHold::Kind::Shared, folder.path(), u"Çalışma Yılı Oluştur"_s);
            QCOMPARE(yearMaking.state(), u"refused"_s);
        }
        QVERIFY(QDir().rmdir(folder.path()));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestHoldFile)
#include "tst_holdfile.moc"
