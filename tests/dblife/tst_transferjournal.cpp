#include "core/NkErrors.h"
#include "dblife/NkTransferJournal.h"
#include "dblife/NkTransferRun.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestTransferJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rollBackRemovesOnlyWhatWasEntered_data()
    {
        QTest::addColumn<bool>("foreignFile");
        QTest::newRow("folder left empty") << false;
        QTest::newRow("foreign file in the folder") << true;
    }

    void rollBackRemovesOnlyWhatWasEntered()
    {
        QFETCH(bool, foreignFile);
        QTemporaryDir settings, data;
        NkTransferJournal journal(settings.filePath(u"DBTransfer.Journal"_s));
        const QString root = data.filePath(u"Database_FB"_s);
        const QString company = root + u"/SIRKET.FDB"_s;
        const QString year = root + u"/ABC/2025/PELMAR.FDB"_s;
        const QString foreign = root + u"/ABC/2025/notlar.txt"_s;
        for (const QString &target : {company, year}) {
            journal.Enter(target, QFile::exists(target));
            touch(target);
        }
        if (foreignFile)
            touch(foreign);
        QCOMPARE(journal.Entries(), QStringList({company, year}));
        QCOMPARE(QFile::permissions(settings.filePath(u"DBTransfer.Journal"_s))
                     & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());

        // a second start finds the same journal, as after a killed run
        NkTransferJournal again(settings.filePath(u"DBTransfer.Journal"_s));
        QStringList removed;
        again.RollBack([&](const QString &target) {
            removed << target;
            QVERIFY(QFile::remove(target));
        }, root);

        QCOMPARE(removed, QStringList({year, company}));
        QCOMPARE(QFile::exists(foreign), foreignFile);
        QCOMPARE(QDir(root + u"/ABC/2025"_s).exists(), foreignFile);
        QVERIFY(QDir(root).exists());
        QVERIFY(!again.Exists());
    }

    // Killed after the data module made a company's folder but before a database in it was entered.
    void aKilledRunsEmptyFoldersGoAtTheNextStart()
    {
        QTemporaryDir settings, data;
        const QString root = data.filePath(u"Database_FB"_s);
        const QString company = root + u"/SIRKET.FDB"_s;
        const QString foreign = root + u"/ABC/notlar.txt"_s;
        touch(settings.filePath(u"merkan.ini"_s));
        touch(settings.filePath(u"merkan_OLD.ini"_s));
        NkTransferJournal(settings.filePath(u"DBTransfer.Journal"_s)).Enter(company, false);
        touch(company);
        touch(foreign);
        QVERIFY(QDir().mkpath(root + u"/ABC/2025"_s));
        QVERIFY(QDir().mkpath(root + u"/XYZ/2025"_s));

        QVERIFY(NkTransferRun::RollBackInterrupted(settings.path() + u'/'));

        QVERIFY(!QFile::exists(company));
        QVERIFY(QFile::exists(foreign));
        QVERIFY(!QDir(root + u"/ABC/2025"_s).exists());
        QVERIFY(!QDir(root + u"/XYZ"_s).exists());
        QVERIFY(!QFile::exists(settings.filePath(u"merkan_OLD.ini"_s)));
    }

    void anExistingTargetStopsTheTransfer()
    {
        QTemporaryDir settings;
        NkTransferJournal journal(settings.filePath(u"DBTransfer.Journal"_s));
        journal.Enter(u"PELMAR7_SIRKET"_s, false);
        QVERIFY_THROWS_EXCEPTION(NkError, journal.Enter(u"PELMAR7_DOSYA"_s, true));
        QCOMPARE(journal.Entries(), QStringList({u"PELMAR7_SIRKET"_s}));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestTransferJournal)
#include "tst_transferjournal.moc"
