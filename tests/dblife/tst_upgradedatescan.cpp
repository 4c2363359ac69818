/*
 * Tests of the scan that lists the dates in an old database file that the upgraded installation
 * cannot store, and of the upgrade run that applies corrections to them. The tests change or copy
 * a source database first, then point NkUpgradeDateScan or NkUpgradeRun at it. Scan results come
 * back through Errors() for dates and VersionMessage() for files whose program or on-disk version
 * is too old. Snapshots of the source folder, taken after the preparation and again at the end,
 * check that the old files stay untouched.
 */
#include "core/db/NkAdConnection.h"
#include "dblife/NkUpgradeDateScan.h"
#include "dblife/NkUpgradeRun.h"
#include "tests/dblife/UpgradeSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The relative path is appended as it stands, so sourceFolder() has to end with a slash.
QString mainFile(const UpgradeSite &site)
{
    return site.sourceFolder() + u"FIRMA1/2024/PELMAR.FDB"_s;
}

// Dates the current installation cannot take, in tables with and without a primary key.
void addInvalidDates(const UpgradeSite &site)
{
    auto pelmar = TestDatabase::connectionTo(mainFile(site));
    pelmar->Open();
    // SERBEST has no primary key, so its error must come out with an empty key column and an empty
    // key, while NOTLAR reports SIRA.
    dbRun(*pelmar, {u"CREATE TABLE NOTLAR (SIRA INTEGER NOT NULL, ZAMAN TIMESTAMP, CONSTRAINT PK_NOTLAR PRIMARY KEY (SIRA))"_s,
                    u"CREATE TABLE SERBEST (TARIH DATE)"_s});
    // Four of the five rows are out of range: 1800, 2150, 2200 and 1750. NOTLAR row 8, from the
    // year 2000, is the valid neighbour that must not be listed.
    dbRun(*pelmar, {u"INSERT INTO STOKHR VALUES (3, 10, '1800-01-01', NULL, 1, NULL)"_s,
                    u"INSERT INTO SIPARIS VALUES (2, 0, '2150-06-07', NULL)"_s,
                    u"INSERT INTO NOTLAR VALUES (7, '2200-01-02 03:04:05')"_s,
                    u"INSERT INTO NOTLAR VALUES (8, '2000-01-02 03:04:05')"_s,
                    u"INSERT INTO SERBEST VALUES ('1750-05-05')"_s});
    pelmar->Close();
}

// Flattens each error to one line of eight fields in the scan's own order, so a single comparison
// covers content and order. Empty fields keep their separators: an error without a key reads
// "SERBEST.TARIH|||05.05.1750|...".
QStringList lines(const QList<NkUpgradeDateError> &errors)
{
    QStringList found;
    for (const NkUpgradeDateError &error : errors)
        found << QStringList{error.TableField(), error.keyColumn, error.key, error.value,
                             QString::number(error.fieldType), error.File(), error.sirketBilgi, error.calismaYili}
                     .join(u'|');
    return found;
}

// The first five fields name one cell, row 3 of STOKHR as addInvalidDates inserts it, and must
// match what the scan finds there. The new value is the only part that differs between callers.
NkUpgradeDateError correction(const UpgradeSite &site, const QVariant &value)
{
    NkUpgradeDateError fixed;
    fixed.database = mainFile(site);
    fixed.table = u"STOKHR"_s;
    fixed.field = u"TARIHI"_s;
    fixed.keyColumn = u"BLKODU"_s;
    fixed.key = u"3"_s;
    fixed.newValue = value;
    return fixed;
}

// Patches the on-disk structure version in a database file's header page.
void writeOnDiskVersion(const QString &path, quint16 major)
{
    QFile file(path);
    // QVERIFY returns from the function it stands in, so this helper has to be void.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(18));
    const QByteArray stored = file.read(2);
    // The low byte comes first: 0D 80 reads as 0x800D, major version 13. Without the quint8 casts
    // a signed char of 0x80 or more would be sign-extended and spill into the other bits.
    const quint16 version = quint16(quint8(stored[0]) | (quint8(stored[1]) << 8));
    // the file as this server writes it: the Firebird flag and a major version above the one written
    QVERIFY2((version & 0x8000) && (version & 0x7FFF) > major, qPrintable(QString::number(version, 16)));
    // Major version 11 gives 0x800B, written below as the bytes 0B 80.
    const quint16 older = quint16(0x8000 | major);
    // The read moved the position to 20, so without this seek the write would hit the two bytes
    // after the version.
    QVERIFY(file.seek(18));
    QByteArray written(2, '\0');
    written[0] = char(older & 0xFF);
    written[1] = char(older >> 8);
    QVERIFY(file.write(written) == 2);
}

} // namespace

class TestUpgradeDateScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsDatesTheCurrentInstallationCannotTake_data()
    {
        QTest::addColumn<bool>("onlyTooEarly");
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<QStringList>("expected");
        // Fields are table and column, key column, key, value, field type, file, company and year.
        // The TIMESTAMP column reports type 35 and shows its time; the DATE column below reports
        // 12 and shows the day alone.
        const QString late = u"NOTLAR.ZAMAN|SIRA|7|02.01.2200 03:04:05|35|PELMAR.FDB|FIRMA1 - Firma 1|2024"_s;
        const QString free = u"SERBEST.TARIH|||05.05.1750|12|PELMAR.FDB|FIRMA1 - Firma 1|2024"_s;
        const QString order = u"SIPARIS.TARIHI|BLKODU|2|07.06.2150|12|PELMAR.FDB|FIRMA1 - Firma 1|2024"_s;
        const QString early = u"STOKHR.TARIHI|BLKODU|3|01.01.1800|12|PELMAR.FDB|FIRMA1 - Firma 1|2024"_s;
        // The lists are compared in order, so the errors must arrive by table name as written
        // here.
        QTest::newRow("both ends") << false << false << QStringList{late, free, order, early};
        // The dates of 2150 and 2200 drop out, which leaves 1750 and 1800.
        QTest::newRow("continue despite errors: only too early") << true << false << QStringList{free, early};
        QTest::newRow("a corrected date is not listed again") << false << true << QStringList{late, free, order};
    }
    void listsDatesTheCurrentInstallationCannotTake()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, onlyTooEarly);
        QFETCH(bool, corrected);
        QFETCH(QStringList, expected);
        UpgradeSite site(1);
        addInvalidDates(site);
        // Taken after the invalid rows went in, so a later difference can only come from the scan.
        const auto before = site.sourceSnapshot();
        NkUpgradeDateScan scan(site.targetSide(), 0);
        scan.onlyTooEarly = onlyTooEarly;
        if (corrected)
            scan.corrections << correction(site, QDate(2024, 2, 2));
        // The company label and the year given here reappear as the last two fields of each listed
        // error.
        scan.Scan(mainFile(site), u"FIRMA1 - Firma 1"_s, u"2024"_s);
        QCOMPARE(lines(scan.Errors()), expected);
        QVERIFY(scan.VersionMessage().isEmpty());
        QCOMPARE(site.sourceSnapshot(), before);
    }

    // The kind picks the old program, and the change is a statement run on its file before the
    // scan. An empty change leaves the file as it was built.
    void probesTheVersionOfTheOldProgram_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected"); // parts of the message; none: no message
        // Together with the next row this pins the limit: 101 is accepted, 100 is refused.
        QTest::newRow("previous version up to date") << 0 << u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH 101"_s
                                                     << QStringList{};
        QTest::newRow("previous version too old")
            << 0 << u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH 100"_s
            << QStringList{u"Upgrade işlemi durduruldu !"_s,
                           u"(Pelmar 6) Zezedez Evozad programının \"s6.03.26\" veya \r\ndaha üst versiyonunu yükleyiniz."_s,
                           u"Pelmar 6 Veritabanı güncellemesi gerekiyor."_s};
        QTest::newRow("Quorvane up to date") << 1 << QString() << QStringList{};
        // For the older products the version shows in the columns of TEMPUPDATE: dropping
        // UPDATE55114 is enough to bring up the message asking for s5.51.18.
        QTest::newRow("Quorvane too old")
            << 1 << u"ALTER TABLE TEMPUPDATE DROP UPDATE55114"_s
            << QStringList{u"Quorvane programının \"s5.51.18\" veya daha üst versiyonunu yükleyiniz."_s,
                           u"\"QuorvaneDBUpd.exe\" programını çalıştırınız."_s};
        QTest::newRow("Dravellu too old")
            << 2 << u"ALTER TABLE TEMPUPDATE DROP UPDATE60207"_s
            << QStringList{u"Dravellu programının \"s6.02.08\" veya daha üst versiyonunu yükleyiniz."_s,
                           u"\"DravelluDBUpd.exe\" programını çalıştırınız."_s};
    }
    void probesTheVersionOfTheOldProgram()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, kind);
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        UpgradeSite site(1);
        QString file = mainFile(site);
        // The site's own source serves kind 0; the other kinds need their folder built before a
        // file in it can be opened.
        if (kind != 0) {
            site.buildOlderSource(kind);
            file = site.olderFolder(kind) + (kind == 1 ? u"FIRMA1/2024/SEFRANO.FDB"_s : u"FIRMA1/2024/DRAVELLU.FDB"_s);
        }
        auto database = TestDatabase::connectionTo(file);
        database->Open();
        if (!change.isEmpty())
            dbRun(*database, {change});
        database->Close();
        NkUpgradeDateScan scan(site.targetSide(), kind);
        scan.Scan(file);
        for (const QString &part : expected)
            QVERIFY2(scan.VersionMessage().contains(part), qPrintable(scan.VersionMessage()));
        // With no expected parts the loop above checks nothing, so this line is what proves that
        // an up-to-date file gives no message.
        QCOMPARE(scan.VersionMessage().isEmpty(), expected.isEmpty());
    }

    // A file of an on-disk version this server no longer opens is named, with the gbak conversion.
    void namesAFileOfAnOlderOnDiskVersion()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(1);
        const QString copy = site.sourceFolder() + u"FIRMA1/2024/ESKI/PELMAR.FDB"_s;
        // QFile::copy does not create folders, so the path must exist first.
        QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
        QVERIFY(QFile::copy(mainFile(site), copy));
        // the server opens the copy under its own user
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                                | QFile::ReadOther | QFile::WriteOther));
        writeOnDiskVersion(copy, 11);
        NkUpgradeDateScan scan(site.targetSide(), 0);
        scan.Scan(copy);
        const QString message = scan.VersionMessage();
        QVERIFY2(message.startsWith(u"Upgrade işlemi durduruldu !"_s), qPrintable(message));
        QVERIFY2(message.contains(u'"' + copy + u'"'), qPrintable(message));
        QVERIFY2(message.contains(u"gbak -b PELMAR.FDB"_s) && message.contains(u"gbak -c ESKI.FBK PELMAR.FDB"_s),
                 qPrintable(message));
        // A file that cannot be opened contributes no date errors, only the message.
        QVERIFY(scan.Errors().isEmpty());
        // any other failure is not taken for one
        QVERIFY(NkUpgradeDateScan::OnDiskVersionMessage(copy, u"I/O error during \"open\" operation"_s).isEmpty());
    }

    // The run takes the corrected value; the old file keeps its own.
    void theRunTakesTheCorrectionsAndLeavesTheSource()
    {
        REQUIRE_TEST_DATABASE();
        UpgradeSite site(1);
        addInvalidDates(site);
        const auto before = site.sourceSnapshot();
        NkUpgradeSettings settings = site.upgradeSettings();
        settings.dateCorrections << correction(site, QDate(2024, 2, 2));
        NkUpgradeRun run(site.genel, *site.company, settings);
        const NkUpgradeResult result = run.Run(0, site.rows(), {});
        QVERIFY2(result.Succeeded(), qPrintable(result.error + result.hataBilgisi));
        NkCompanyYear year;
        year.sirketKodu = u"FIRMA1"_s;
        year.calismaYili = u"2024"_s;
        // The migrated rows are read from the target database of the same company and year.
        auto erp = TestDatabase::connectionTo(site.targetSide().DatabaseName(NkTransferKind::PO, year));
        erp->Open();
        // The inner cast drops any time of day, and the outer one makes the server return ISO
        // text, so the result does not depend on how the client formats dates.
        QCOMPARE(dbColumn(*erp, u"SELECT CAST(CAST(TARIHI AS DATE) AS VARCHAR(10)) FROM STOKHR WHERE BLKODU=3"_s),
                 QStringList({u"2024-02-02"_s}));
        erp->Close();
        QCOMPARE(site.sourceSnapshot(), before);
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output has to be included below
// it.
MERKAN_TEST_MAIN(TestUpgradeDateScan)
#include "tst_upgradedatescan.moc"
