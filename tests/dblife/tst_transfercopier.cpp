#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkTransferCopier.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FailingReads.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestDatabasePair.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The structure both sides share; a case may change the target's.
const QStringList copierStructure{
    u"CREATE TABLE OZELALANGRUP (BLKODU BIGINT NOT NULL PRIMARY KEY, MODUL VARCHAR(30), AKTIF SMALLINT)"_s,
    u"CREATE TABLE OZELALANTANIM (BLKODU BIGINT NOT NULL PRIMARY KEY, BLGRUPKODU BIGINT, VERITIPI INTEGER, "
    "UZUNLUK INTEGER, AKTIF SMALLINT)"_s,
    u"CREATE TABLE STOK (BLKODU BIGINT NOT NULL PRIMARY KEY, STOKKODU VARCHAR(20), FIYAT DOUBLE PRECISION, "
    "TARIH TIMESTAMP, RESIM BLOB SUB_TYPE 0, IKI_FIYAT COMPUTED BY (FIYAT * 2))"_s,
    u"CREATE TABLE FATURA_SERINO (BLKODU BIGINT NOT NULL PRIMARY KEY, SERI VARCHAR(20))"_s,
    u"CREATE TABLE IRSALIYE_SERINO (BLKODU BIGINT NOT NULL PRIMARY KEY, SERI VARCHAR(20))"_s,
    u"CREATE TABLE SIPARIS_SERINO (BLKODU BIGINT NOT NULL PRIMARY KEY, SERI VARCHAR(20))"_s,
    u"CREATE TABLE SERVIS_SERINO (BLKODU BIGINT NOT NULL PRIMARY KEY, SERI VARCHAR(20))"_s,
    u"CREATE TABLE AYAR (BLKODU BIGINT NOT NULL PRIMARY KEY, AYAR_ADI VARCHAR(30))"_s,
    u"CREATE TABLE NOTLAR (ACIKLAMA VARCHAR(50))"_s,
    u"CREATE TABLE PTMP_LISTE (BLKODU BIGINT)"_s,
    u"CREATE SEQUENCE STOK_GEN"_s,
    u"CREATE SEQUENCE AYAR_GEN"_s,
};

// The source's custom fields: a text column of STOK and an integer one of the four serial tables.
const QStringList sourceCustomFields{
    u"ALTER TABLE STOK ADD OZELALANTANIM_10 VARCHAR(40)"_s,
    u"ALTER TABLE FATURA_SERINO ADD OZELALANTANIM_20 INTEGER"_s,
    u"ALTER TABLE IRSALIYE_SERINO ADD OZELALANTANIM_20 INTEGER"_s,
    u"ALTER TABLE SIPARIS_SERINO ADD OZELALANTANIM_20 INTEGER"_s,
    u"ALTER TABLE SERVIS_SERINO ADD OZELALANTANIM_20 INTEGER"_s,
    u"INSERT INTO OZELALANGRUP VALUES (1, 'STOK', 1)"_s,
    u"INSERT INTO OZELALANGRUP VALUES (2, 'SERI_NO', 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (10, 1, 1, 40, 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (20, 2, 2, 0, 1)"_s,
};

// Keys 0 and below, a run across several ranges and sparse keys far beyond it.
QList<qint64> stockKeys()
{
    QList<qint64> keys{-7, 0};
    for (qint64 key = 1; key <= 600; ++key)
        keys << key;
    keys << 3'000'000'001LL << 3'000'000'500LL << 4'200'000'000LL;
    return keys;
}

void fillSource(TNkAdConnection &source)
{
    dbRun(source, copierStructure);
    dbRun(source, sourceCustomFields);
    source.StartTransaction();
    QSqlQuery stock(source.Database());
    stock.prepare(u"INSERT INTO STOK (BLKODU, STOKKODU, FIYAT, TARIH, RESIM, OZELALANTANIM_10) "
                  "VALUES (?, ?, ?, ?, ?, ?)"_s);
    for (qint64 key : stockKeys()) {
        stock.bindValue(0, key);
        stock.bindValue(1, u"STK-%1 çğış"_s.arg(key));
        stock.bindValue(2, key % 3 == 0 ? QVariant() : QVariant(key / 7.0));
        stock.bindValue(3, QDateTime(QDate(2020, 1, 1).addDays(key % 500), QTime(10, 30, 15)));
        stock.bindValue(4, key % 100 == 0 ? QByteArray(300'000, char(key % 251)) : QByteArray("\x00\x01\xff", 3));
        stock.bindValue(5, u"özel %1"_s.arg(key));
        QVERIFY2(stock.exec(), qPrintable(stock.lastError().text()));
    }
    source.Commit();
    QStringList rows;
    for (const QString &table : {u"FATURA_SERINO"_s, u"IRSALIYE_SERINO"_s, u"SIPARIS_SERINO"_s, u"SERVIS_SERINO"_s})
        rows << u"INSERT INTO %1 VALUES (5, 'S-%1', 55)"_s.arg(table);
    rows << u"INSERT INTO AYAR VALUES (1, 'KAYNAK')"_s << u"INSERT INTO NOTLAR VALUES ('bir')"_s
         << u"INSERT INTO NOTLAR VALUES ('iki')"_s << u"INSERT INTO NOTLAR VALUES (NULL)"_s
         << u"INSERT INTO PTMP_LISTE VALUES (1)"_s << u"ALTER SEQUENCE STOK_GEN RESTART WITH 600"_s
         << u"ALTER SEQUENCE AYAR_GEN RESTART WITH 40"_s;
    dbRun(source, rows);
}

qint64 generatorValue(TNkAdConnection &connection, const QString &name)
{
    return dbScalar(connection, u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
}

// A key drawn from the generator the way the programs draw theirs.
qint64 drawnKey(TNkAdConnection &connection, const QString &name)
{
    return dbScalar(connection, u"SELECT GEN_ID(%1, 1) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
}

const QStringList copiedTables{u"OZELALANGRUP"_s,   u"OZELALANTANIM"_s,  u"STOK"_s,  u"FATURA_SERINO"_s,
                               u"IRSALIYE_SERINO"_s, u"SIPARIS_SERINO"_s, u"SERVIS_SERINO"_s, u"AYAR"_s,
                               u"NOTLAR"_s};

struct CopierPair : TestDatabasePair
{
    TNkGenelCmp genel;

    void open()
    {
        openBoth();
        genel.DatabaseType = dbtFirebird;
        genel.DBCollate = TestCharSet{}.collation;
    }
};

} // namespace

class TestTransferCopier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderPutsCustomFieldTablesFirst()
    {
        QCOMPARE(NkTransferCopier::CopyOrder({u"AYAR"_s, u"OZELALANGRUP"_s, u"OZELALANTANIM"_s, u"STOK"_s}),
                 QStringList({u"OZELALANGRUP"_s, u"OZELALANTANIM"_s, u"AYAR"_s, u"STOK"_s}));
        QCOMPARE(NkTransferCopier::CopyOrder({u"A"_s, u"OZELALANTANIM"_s}), QStringList({u"OZELALANTANIM"_s, u"A"_s}));
    }

    void copiesEveryRowBesideTheSource()
    {
        REQUIRE_TEST_DATABASE();
        CopierPair pair;
        pair.open();
        fillSource(*pair.source);
        dbRun(*pair.target, copierStructure);
        dbRun(*pair.target, {u"INSERT INTO AYAR VALUES (1, 'HEDEF')"_s, u"INSERT INTO AYAR VALUES (9, 'YENI')"_s});

        QHash<QString, QStringList> before;
        for (const QString &table : copiedTables)
            before.insert(table, dbTableRows(*pair.source, table));
        const QStringList metadataBefore = dbTableRows(*pair.source, u"RDB$RELATION_FIELDS"_s);

        NkTransferCopier copier(pair.genel, *pair.source, *pair.target, 250);
        QStringList progress;
        copier.SetProgress([&](const QString &table, qint64 position, qint64 maximum) {
            if (table == u"STOK"_s)
                progress << u"%1/%2"_s.arg(position).arg(maximum);
        });
        copier.Copy({u"NOTLAR_DEGIL"_s});

        QVERIFY2(copier.Problems().isEmpty(), qPrintable(copier.Problems().value(0).reason));
        for (const QString &table : copiedTables) {
            QCOMPARE(dbTableRows(*pair.target, table), before.value(table));
            QCOMPARE(dbTableRows(*pair.source, table), before.value(table));
        }
        QCOMPARE(dbScalar(*pair.target, u"SELECT COUNT(*) FROM PTMP_LISTE"_s).toInt(), 0);
        QCOMPARE(progress, QStringList({u"0/605"_s, u"250/605"_s, u"500/605"_s, u"605/605"_s}));
        QCOMPARE(dbTableRows(*pair.source, u"RDB$RELATION_FIELDS"_s), metadataBefore);

        QCOMPARE(generatorValue(*pair.source, u"STOK_GEN"_s), 600);
        QCOMPARE(generatorValue(*pair.source, u"AYAR_GEN"_s), 40);
        QVERIFY(drawnKey(*pair.target, u"STOK_GEN"_s) > 4'200'000'000LL);
        QCOMPARE(drawnKey(*pair.target, u"AYAR_GEN"_s), 41);
    }

    void listsWhatCannotMove()
    {
        REQUIRE_TEST_DATABASE();
        CopierPair pair;
        pair.open();
        fillSource(*pair.source);
        dbRun(*pair.source, {u"INSERT INTO OZELALANGRUP VALUES (3, 'KASA', 1)"_s,
                             u"INSERT INTO OZELALANTANIM VALUES (30, 3, 2, 0, 1)"_s,
                             u"INSERT INTO OZELALANTANIM VALUES (31, 1, 1, 0, 1)"_s,
                             u"ALTER TABLE STOK ADD ESKI_ALAN INTEGER"_s, u"ALTER TABLE STOK ADD BOS_ALAN INTEGER"_s,
                             u"UPDATE STOK SET ESKI_ALAN = 1 WHERE BLKODU = 5"_s});
        QStringList target = copierStructure;
        target.removeAll(u"CREATE TABLE NOTLAR (ACIKLAMA VARCHAR(50))"_s);
        target.replaceInStrings(u"SERI VARCHAR(20)"_s, u"SERI VARCHAR(3)"_s);
        dbRun(*pair.target, target);

        NkTransferCopier copier(pair.genel, *pair.source, *pair.target, 250);
        copier.Copy({});

        QHash<QString, QStringList> listed;
        for (const NkTransferProblem &problem : copier.Problems())
            listed[problem.table] << problem.key + u':' + problem.column;
        QCOMPARE(listed.value(u"NOTLAR"_s), QStringList({u":"_s}));
        QCOMPARE(listed.value(u"STOK"_s), QStringList({u":ESKI_ALAN"_s}));
        QCOMPARE(listed.value(u"OZELALANTANIM"_s),
                 QStringList({u"30:MODUL"_s, u"31:OZELALANTANIM_31"_s}));
        for (const QString &serial :
             {u"FATURA_SERINO"_s, u"IRSALIYE_SERINO"_s, u"SIPARIS_SERINO"_s, u"SERVIS_SERINO"_s})
            QCOMPARE(listed.value(serial), QStringList({u"5:SERI"_s}));
        // the rest still moved
        QCOMPARE(dbScalar(*pair.target, u"SELECT COUNT(*) FROM STOK"_s).toInt(), stockKeys().size());
        QCOMPARE(dbScalar(*pair.target, u"SELECT COUNT(*) FROM OZELALANTANIM"_s).toInt(), 4);
    }

    // A number its integer column cannot hold keeps its row back, named with
    // the column and the value as the older products' writer names them; it is
    // never written as another number, and the rows around it move whole.
    void numbersTheTargetCannotHoldKeepTheirRowBack_data()
    {
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<QString>("targetType");
        QTest::addColumn<QString>("tooLarge"); // as the source holds it
        QTest::addColumn<QString>("named");    // the value as the list names it
        QTest::addColumn<QString>("range");
        const QString smallint = u"-32768 - 32767"_s;
        QTest::newRow("text into a small integer") << u"VARCHAR(30)"_s << u"SMALLINT"_s << u"'40000'"_s << u"40000"_s
                                                   << smallint;
        QTest::newRow("integer into a small integer") << u"INTEGER"_s << u"SMALLINT"_s << u"70000"_s << u"70000"_s
                                                      << smallint;
        QTest::newRow("negative into a small integer") << u"INTEGER"_s << u"SMALLINT"_s << u"-32769"_s
                                                       << u"-32769"_s << smallint;
        QTest::newRow("big integer into an integer") << u"BIGINT"_s << u"INTEGER"_s << u"3000000000"_s
                                                     << u"3000000000"_s << u"-2147483648 - 2147483647"_s;
        QTest::newRow("fraction into a small integer") << u"DOUBLE PRECISION"_s << u"SMALLINT"_s << u"40000.5"_s
                                                       << u"40000.5"_s << smallint;
        QTest::newRow("text beyond 64 bits") << u"VARCHAR(30)"_s << u"BIGINT"_s << u"'99999999999999999999'"_s
                                             << u"99999999999999999999"_s
                                             << u"-9223372036854775808 - 9223372036854775807"_s;
    }
    void numbersTheTargetCannotHoldKeepTheirRowBack()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, sourceType);
        QFETCH(QString, targetType);
        QFETCH(QString, tooLarge);
        QFETCH(QString, named);
        QFETCH(QString, range);
        CopierPair pair;
        pair.open();
        const QString table = u"CREATE TABLE CARIHR (BLKODU BIGINT NOT NULL PRIMARY KEY, ACIKLAMA VARCHAR(20), "
                              "DOVIZ_ALIS DOUBLE PRECISION, GM_ENTEGRASYON %1)"_s;
        const QString row = u"INSERT INTO CARIHR VALUES (%1, 'satır %1', 1.25, %2)"_s;
        dbRun(*pair.source, {table.arg(sourceType), row.arg(10).arg(u"1"_s), row.arg(11).arg(tooLarge),
                             row.arg(12).arg(u"2"_s)});
        dbRun(*pair.target, {table.arg(targetType)});

        NkTransferCopier copier(pair.genel, *pair.source, *pair.target, 250);
        copier.Copy({});

        const QString reason =
            u"CARIHR.GM_ENTEGRASYON sütunu %1 değerini tutamaz (%2 arası; kayıt: 11)"_s.arg(named, range);
        QCOMPARE(copier.Problems(),
                 QList<NkTransferProblem>({{u"CARIHR"_s, u"11"_s, u"GM_ENTEGRASYON"_s, reason}}));
        QCOMPARE(dbColumn(*pair.target, u"SELECT BLKODU || '|' || ACIKLAMA || '|' || CAST(DOVIZ_ALIS AS NUMERIC(9, 2)) "
                                        "|| '|' || GM_ENTEGRASYON FROM CARIHR ORDER BY BLKODU"_s),
                 QStringList({u"10|satır 10|1.25|1"_s, u"12|satır 12|1.25|2"_s}));
    }

    // A read of the source that the server fails raises its error with the
    // read; the target keeps whole ranges only, the one being read goes back.
    void aFailedReadRaisesAfterWholeRanges_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("kept");
        // the stamp read again as the server's text
        const QString columns = u"STOK.*, CAST(STOK.TARIH AS VARCHAR(24)) AS NK$STAMP1"_s;
        const QString first = u"SELECT FIRST 250 %1 FROM STOK ORDER BY BLKODU"_s.arg(columns);
        const QString next = u"SELECT FIRST 250 %1 FROM STOK WHERE BLKODU > ? ORDER BY BLKODU"_s.arg(columns);
        QTest::newRow("division by zero at the first row") << 0 << qint64(-7) << first << 0;
        QTest::newRow("failing cast in the second range") << 1 << qint64(300) << next << 250;
        QTest::newRow("overflow in the last range") << 2 << qint64(3'000'000'500LL) << next << 500;
    }
    void aFailedReadRaisesAfterWholeRanges()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, read);
        QFETCH(qint64, key);
        QFETCH(QString, statement);
        QFETCH(int, kept);
        const FailingRead failing = failingReads().at(read);
        CopierPair pair;
        pair.open();
        fillSource(*pair.source);
        dbRun(*pair.source, {failing.addTo(u"STOK"_s, key)});
        dbRun(*pair.target, copierStructure);

        NkTransferCopier copier(pair.genel, *pair.source, *pair.target, 250);
        try {
            copier.Copy({});
            QFAIL("the copy ended on a failed read as on the last row");
        } catch (const NkDbError &error) {
            QCOMPARE(error.statement(), statement);
            QVERIFY2(error.message().contains(failing.message, Qt::CaseInsensitive), qPrintable(error.message()));
        }
        QCOMPARE(dbScalar(*pair.target, u"SELECT COUNT(*) FROM STOK"_s).toInt(), kept);
    }

    // Moments move as the source holds them, readings the machine's zone
    // skips too, and so do texts naming one for a moment column.
    void readingsTheZoneSkipsMoveAsStored()
    {
        REQUIRE_TEST_DATABASE();
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        CopierPair pair;
        pair.open();
        dbRun(*pair.source, copierStructure);
        dbRun(*pair.target, copierStructure);
        dbRun(*pair.source, {u"ALTER TABLE STOK ADD ZAMAN VARCHAR(30)"_s});
        dbRun(*pair.target, {u"ALTER TABLE STOK ADD ZAMAN TIMESTAMP"_s});
        dbRun(*pair.source, {u"INSERT INTO STOK (BLKODU, TARIH, ZAMAN) VALUES (1, '2015-03-29 03:30:00', "
                              "'2015-03-29 03:30')"_s,
                              u"INSERT INTO STOK (BLKODU, TARIH, ZAMAN) VALUES (2, '2016-03-27 03:59:59.999', "
                              "'29.03.2015 03:30')"_s,
                              u"INSERT INTO STOK (BLKODU, TARIH, ZAMAN) VALUES (3, '1964-05-15 00:00:00', "
                              "'2016-03-27 03:30')"_s});

        NkTransferCopier copier(pair.genel, *pair.source, *pair.target, 250);
        copier.Copy({});

        QVERIFY2(copier.Problems().isEmpty(), qPrintable(copier.Problems().value(0).reason));
        QCOMPARE(dbColumn(*pair.target, u"SELECT CAST(TARIH AS VARCHAR(30)) || '|' || CAST(ZAMAN AS VARCHAR(30)) "
                                        "FROM STOK ORDER BY BLKODU"_s),
                 (QStringList{u"2015-03-29 03:30:00.0000|2015-03-29 03:30:00.0000"_s,
                              u"2016-03-27 03:59:59.9990|2015-03-29 03:30:00.0000"_s,
                              u"1964-05-15 00:00:00.0000|2016-03-27 03:30:00.0000"_s}));
    }

    // A stamp keeps its 1/10000 s, in ranges and in a table without keys.
    void stampsKeepTheirTenThousandths()
    {
        REQUIRE_TEST_DATABASE();
        const MachineZone zone(IstanbulZone);
        CopierPair pair;
        pair.open();
        dbRun(*pair.source, copierStructure);
        dbRun(*pair.target, copierStructure);
        const QStringList stamps{u"2024-03-05 10:11:12.3456"_s, u"9999-12-31 23:59:59.9999"_s,
                                 u"2015-03-29 03:30:00.0001"_s, u"0001-01-01 00:00:00.0009"_s};
        QStringList rows;
        for (int i = 0; i < stamps.size(); ++i)
            rows << u"INSERT INTO STOK (BLKODU, TARIH) VALUES (%1, '%2')"_s.arg(i + 1).arg(stamps[i]);
        dbRun(*pair.source, rows << u"INSERT INTO STOK (BLKODU) VALUES (9)"_s);
        dbRun(*pair.source, {u"ALTER TABLE NOTLAR ADD ZAMAN TIMESTAMP"_s,
                             u"INSERT INTO NOTLAR (ACIKLAMA, ZAMAN) VALUES ('bir', '2024-03-05 10:11:12.3456')"_s});
        dbRun(*pair.target, {u"ALTER TABLE NOTLAR ADD ZAMAN TIMESTAMP"_s});

        NkTransferCopier copier(pair.genel, *pair.source, *pair.target, 2);
        copier.Copy({});

        QVERIFY2(copier.Problems().isEmpty(), qPrintable(copier.Problems().value(0).reason));
        QCOMPARE(dbColumn(*pair.target, u"SELECT COALESCE(CAST(TARIH AS VARCHAR(24)), '<null>') FROM STOK ORDER BY "
                                        "BLKODU"_s),
                 QStringList(stamps) << u"<null>"_s);
        QCOMPARE(dbScalar(*pair.target, u"SELECT CAST(ZAMAN AS VARCHAR(24)) FROM NOTLAR"_s).toString(),
                 u"2024-03-05 10:11:12.3456"_s);
    }

    void writesTheListOwnerOnly()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"DBTransfer.Log"_s);
        nkWriteTransferLog(path, {{u"STOK"_s, u"5"_s, u"SERI"_s, u"uzun"_s}, {u"NOTLAR"_s, {}, {}, u"yok"_s}});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), u"STOK\t5\tSERI\tuzun\nNOTLAR\t\t\tyok\n"_s);
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestTransferCopier)
#include "tst_transfercopier.moc"
