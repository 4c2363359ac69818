// A new working year's databases are created while the interface keeps
// turning, and a creation that never ends is stopped by its time-out.
#include "core/NkExceptionGuard.h"
#include "core/databases/DatabaseCreation.h"
#include "core/files/InstalledModules.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Counts the timer ticks this thread serves while a creation is under way and
// the busy indication is shown.
class CreationTicks
{
public:
    explicit CreationTicks(const ScriptedDialogs &dialogs)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &dialogs] {
            if (nkCreationLock().tryLock()) {
                nkCreationLock().unlock();
                return;
            }
            if (dialogs.busyDepth() > 0)
                ++m_count;
        });
        m_timer.start(5);
    }
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

// An "isql-fb" first on PATH that begins the database named in its script and
// never returns.
class HungIsqlOnPath
{
public:
    HungIsqlOnPath() : m_path(qgetenv("PATH"))
    {
        const QString program = m_folder.filePath(u"isql-fb"_s);
        QFile file(program);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the fake isql");
        file.write("#!/bin/sh\n"
                   "for script; do :; done\n"
                   "sed -n \"s/^CREATE DATABASE '[^:]*:\\([^']*\\)'.*/\\1/p\" \"$script\" |\n"
                   "  while read -r database; do : > \"$database\"; done\n"
                   "exec sleep 600\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", m_folder.path().toUtf8() + ':' + m_path);
    }
    ~HungIsqlOnPath() { qputenv("PATH", m_path); }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};

} // namespace

class TestDGenelOlusturma : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    void eventsAreServedWhileAYearsDatabasesAreCreated()
    {
        DataModuleFixture f;
        f.start();
        f.createDatabasesForReal();
        nkInstalledModules() = {true, true, true, true};
        f.newCompany(u"ABC"_s);

        CreationTicks ticks(*f.dialogs);
        f.newYear(2024);

        QVERIFY2(ticks.count() > 0, "no event was served during the creation");
        for (const QString &file : {u"PELMAR"_s, u"GMUHASEBE"_s, u"IMUHASEBE"_s, u"IKAYNAK"_s, u"DOSYA_2"_s})
            QVERIFY2(QFile::exists(f.dataFolder() + u"ABC/2024/"_s + file + u".FDB"_s), qPrintable(file));
        QCOMPARE(f.dialogs->busyDepth(), 0);
    }

    void hungIsqlEndsInTheFailureMessage()
    {
        DataModuleFixture f;
        f.start();
        FakeMainForm main; // the year form's own run, which makes them aside
        f.module->AnaForm = &main;
        f.createDatabasesForReal();
        f.settings->values.insert(u"DB_CREATE_TIMEOUT"_s, u"1"_s);
        f.newCompany(u"ABC"_s);
        HungIsqlOnPath isql;

        // made aside: nothing half-made ever stands at the year's own path
        const QString halfMade = f.dataFolder() + u"ABC/2024/olusturuluyor.tmp/DOSYA_2.FDB"_s;
        bool begun = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { begun = begun || QFile::exists(halfMade); });
        watch.start(5);
        CreationTicks ticks(*f.dialogs);
        // as the event dispatch of the program reports it
        QVERIFY(!nkGuard([&f] { f.newYear(2024); }));

        QVERIFY(begun);
        QCOMPARE(f.dialogs->shown().size(), 1);
        QCOMPARE(f.dialogs->shown().first().text,
                 u"Veritabanı oluşturma sırasında hata meydana geldi.\r\n"_s + halfMade
                     + u"\r\nVeritabanı 1 saniye içinde oluşturulamadı; işlem durduruldu."_s);
        QVERIFY(ticks.count() > 0);
        QVERIFY(!QFile::exists(halfMade));
        QVERIFY(!QFile::exists(f.dataFolder() + u"ABC/2024/DOSYA_2.FDB"_s));
        QVERIFY(!QFile::exists(f.programFolder.filePath(u"DB.md"_s)));
        // the year itself is saved; the check at the next login makes its databases
        QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2024"_s).toInt(), 1);
        QCOMPARE(f.dialogs->busyDepth(), 0);
    }
};

MERKAN_TEST_MAIN(TestDGenelOlusturma)
#include "tst_dgenel_olusturma.moc"
