/*
 * Runs the upgrade code for SQL Server against a recording server and checks the statements it
 * sends, with no real database behind it. A test first registers canned rows, each under a piece
 * of statement text, then runs one routine, then reads back two parallel lists: the statement
 * texts and, at the same index, the values bound to them. Comparing indexes proves the order of
 * steps, and searching the texts for pieces of the old data proves that data travels as bound
 * values. The canned rows do not change when the routine writes, so a later look-up returns what
 * the test registered and not what was inserted before it. The name test needs no server, since it
 * only compares strings.
 */
#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/db/NkAdConnection.h"
#include "dblife/NkUpgradeDatabases.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderCheques.h"
#include "dblife/NkUpgradeOlderDocuments.h"
#include "dblife/NkUpgradeOlderFinance.h"
#include "dblife/NkUpgradeOlderNotes.h"
#include "dblife/NkUpgradeOlderStock.h"
#include "dblife/NkUpgradeOlderTransfer.h"
#include "dblife/NkUpgradeRowWriter.h"
#include "dblife/NkUpgradeRun.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The layout is filled by position, so a change in the order of its fields changes what these
// values mean. The alias becomes the first part of a year database's name: SUBE1 here gives
// SUBE1_PELMAR7_FIRMA1_2024_PELMAR.
NkTransferSide sqlServerSide(const QString &alias = u"SUBE1"_s)
{
    NkTransferSide side;
    side.layout = {dbtSQLServer, false, {}, alias};
    side.user = u"sa"_s;
    side.password = u"x"_s;
    return side;
}

// The code is in mixed case on purpose of the checks below: Firma1 has to come out as FIRMA1 both
// in the database name and in the folder of the data file.
NkCompanyYear firma(const QString &code = u"Firma1"_s)
{
    NkCompanyYear year;
    year.sirketKodu = code;
    year.calismaYili = u"2024"_s;
    return year;
}

// An older product's routine run on SQL Server: the old and the target
// database opened on the recording driver.
void runOlderRoutine(void (*routine)(NkUpgradeOlderTransfer &), const QString &collation = {})
{
    // The driver name and the database name are both set before Open, which is the call that uses
    // them.
    const auto open = [](TNkAdConnection &connection, const QString &name) {
        connection.SetDriverName(u"MSSQL"_s);
        connection.Params().SetValue(u"Database"_s, name);
        connection.Open();
    };
    // Both connections record into the same server, so a look-up in the old database and an insert
    // into the target stand in one list and their order can be compared. Each calling test creates
    // its RecordingSqlServer and registers its answers before it comes here, because the routine
    // reads while it runs.
    TNkAdConnection source;
    open(source, u"ESKI"_s);
    TNkAdConnection target;
    open(target, u"SUBE1_PELMAR7_FIRMA1_2024_PELMAR"_s);
    TNkGenelCmp genel;
    genel.DatabaseType = dbtSQLServer;
    genel.DBCollate = collation;
    // Locals are destroyed in reverse order, so transfer goes before copy, and copy before genel
    // and the two connections it was built from. Keep the declarations in this order.
    NkUpgradeCopy copy(genel, source, target);
    NkUpgradeOlderTransfer transfer(copy);
    routine(transfer);
}

} // namespace

// The class has no members, so the tests share no state: each one that talks to a server makes its
// own, and they can run alone or in any order.
class TestUpgradeSqlServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The name a journal enters is the very name the creation makes from its data file.
    void yearDatabasesByTheirExactNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("ERP") << int(NkTransferKind::PO) << u"SUBE1_PELMAR7_FIRMA1_2024_PELMAR"_s << u"PELMAR.MDF"_s;
        QTest::newRow("ledger") << int(NkTransferKind::GM) << u"SUBE1_PELMAR7_FIRMA1_2024_GMUHASEBE"_s
                                << u"GMUHASEBE.MDF"_s;
        QTest::newRow("book") << int(NkTransferKind::ID) << u"SUBE1_PELMAR7_FIRMA1_2024_IMUHASEBE"_s
                              << u"IMUHASEBE.MDF"_s;
        QTest::newRow("staff") << int(NkTransferKind::IK) << u"SUBE1_PELMAR7_FIRMA1_2024_IKAYNAK"_s
                               << u"IKAYNAK.MDF"_s;
        QTest::newRow("files") << int(NkTransferKind::D2) << u"SUBE1_PELMAR7_FIRMA1_2024_DOSYA_2"_s
                               << u"DOSYA_2.MDF"_s;
    }
    void yearDatabasesByTheirExactNames()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, file);
        // The name is derived twice and must agree. Name() builds it from the side and the
        // company-year; CreationFile() gives a path such as .../FIRMA1/2024/PELMAR.MDF, and
        // nkSqlServerCreationName() turns that path, with the code, year and alias, back into a
        // name. If the two drifted apart, the journal would hold a name that no created database
        // has, and a rollback would not find it.
        const NkUpgradeDatabases databases(sqlServerSide());
        QCOMPARE(databases.Name(NkTransferKind(kind), firma()), name);
        const QString creation = databases.CreationFile(NkTransferKind(kind), firma());
        QVERIFY2(creation.endsWith(u"/FIRMA1/2024/"_s + file), qPrintable(creation));
        QCOMPARE(nkSqlServerCreationName(creation, u"FIRMA1"_s, u"2024"_s, u"SUBE1"_s, {}), name);
    }

    // A failed or killed company-year on SQL Server: its rows by key, then
    // only the databases its journal names, each by its exact quoted name.
    void takesBackOnlyWhatTheJournalNames()
    {
        RecordingSqlServer server;
        // The two exact names have to win over the general sys.databases answer, whose text occurs
        // in the same statements: they count 1 and are dropped, while the IKAYNAK database counts
        // 0 and gets no DROP. The second key is written with the doubled apostrophe, so it matches
        // only when the name was quoted correctly.
        server.answer(u"name=N'X]Y_PELMAR7_FIRMA1_2024_PELMAR'"_s, {{1}});
        server.answer(u"name=N'O''NEIL_PELMAR7_FIRMA1_2024_GMUHASEBE'"_s, {{1}});
        server.answer(u"sys.databases"_s, {{0}});
        QTemporaryDir settings;
        QTemporaryDir data;
        const QString folder = data.path() + u"/FIRMA1/2024"_s;
        QVERIFY(QDir().mkpath(folder));
        QFile journal(settings.path() + u'/' + NkUpgradeRun::JournalFile());
        QVERIFY(journal.open(QIODevice::WriteOnly));
        // The journal is written in the order a run does things: parent folder, child folder,
        // databases, then rows. A ROW line holds a database tag, table, key column and key, parted
        // by tabs. The names begin with X]Y and O'NEIL although the side's alias is SUBE1, so the
        // rollback must take them from the journal as they stand and cannot rebuild them. The last
        // line has no line break after it and still has to be carried out.
        journal.write(QStringList{u"DIR\t"_s + data.path() + u"/FIRMA1"_s, u"DIR\t"_s + folder,
                                  u"X]Y_PELMAR7_FIRMA1_2024_PELMAR"_s, u"O'NEIL_PELMAR7_FIRMA1_2024_GMUHASEBE"_s,
                                  u"SUBE1_PELMAR7_FIRMA1_2024_IKAYNAK"_s, u"ROW\tSRK\tSIRKET_YIL\tBLKODU\t103"_s,
                                  u"ROW\tD1\tDOSYA\tBLKODU\t5"_s}
                          .join(u'\n')
                          .toUtf8());
        // QFile buffers what is written, so the journal must be closed before the rollback reads
        // it from disk; the rollback also has to delete the file.
        journal.close();
        TNkAdConnection company;
        company.SetDriverName(u"MSSQL"_s);
        company.Params().SetValue(u"Database"_s, u"SUBE1_PELMAR7_SIRKET"_s);

        QVERIFY(NkUpgradeRun::RollBackInterrupted(settings.path() + u'/', sqlServerSide(), company));

        // The journal is undone from its end: DOSYA 5, SIRKET_YIL 103, then the databases from
        // last to first. Each row goes in a transaction of its own, while the drops stand outside
        // any, as SQL Server does not allow DROP DATABASE inside a transaction. The same name is
        // quoted in two ways: within N'...' an apostrophe is doubled and ] is left alone, within
        // [...] it is the reverse, so X]Y becomes [X]]Y...] and O'NEIL keeps its single
        // apostrophe.
        QCOMPARE(server.statements(),
                 QStringList({u"BEGIN TRANSACTION"_s, u"DELETE FROM DOSYA WHERE BLKODU=?"_s, u"COMMIT"_s,
                              u"BEGIN TRANSACTION"_s, u"DELETE FROM SIRKET_YIL WHERE BLKODU=?"_s, u"COMMIT"_s,
                              u"SELECT COUNT(*) FROM sys.databases WHERE name=N'SUBE1_PELMAR7_FIRMA1_2024_IKAYNAK'"_s,
                              u"SELECT COUNT(*) FROM sys.databases WHERE name=N'O''NEIL_PELMAR7_FIRMA1_2024_GMUHASEBE'"_s,
                              u"EXEC msdb.dbo.sp_delete_database_backuphistory @database_name = "
                              "N'O''NEIL_PELMAR7_FIRMA1_2024_GMUHASEBE'"_s,
                              u"DROP DATABASE [O'NEIL_PELMAR7_FIRMA1_2024_GMUHASEBE]"_s,
                              u"SELECT COUNT(*) FROM sys.databases WHERE name=N'X]Y_PELMAR7_FIRMA1_2024_PELMAR'"_s,
                              u"EXEC msdb.dbo.sp_delete_database_backuphistory @database_name = "
                              "N'X]Y_PELMAR7_FIRMA1_2024_PELMAR'"_s,
                              u"DROP DATABASE [X]]Y_PELMAR7_FIRMA1_2024_PELMAR]"_s}));
        // Positions follow the statement list above: 0 is the first BEGIN TRANSACTION, 1 the
        // delete from DOSYA, 4 the delete from SIRKET_YIL. The keys are bound as the text read
        // from the journal, not as numbers.
        const QList<QVariantList> values = server.boundValues();
        QCOMPARE(values.value(1), QVariantList({u"5"_s}));
        QCOMPARE(values.value(4), QVariantList({u"103"_s}));
        // the folders the run made are gone, the journal with them
        QVERIFY(!QFileInfo::exists(data.path() + u"/FIRMA1"_s));
        QVERIFY(!QFileInfo::exists(journal.fileName()));
    }

    // A bank movement and its provision deduction on SQL Server: the bank's
    // account looked up and the movement updated, every old value bound.
    void bankMovementsAndTheirProvision()
    {
        RecordingSqlServer server;
        server.answer(u"SELECT COUNT(*) FROM BANKAHR"_s, {{2}});
        // The first row is an ordinary movement with a link in BLCHKODU (2); the second is a
        // deduction of 10 that carries its link in BLPRKODU (1). The first must end as an insert
        // and the second as an update.
        server.answer(u"SELECT * FROM BANKAHR ORDER BY BLBHKODU"_s,
                      {{1, 1, u"Nakit"_s, u"0"_s, 100.0, 2, QVariant(), u"O'Neil"_s},
                       {2, 1, u"Prvz.Kesinti"_s, QVariant(), 10.0, QVariant(), 1, QVariant()}},
                      {u"BLBHKODU"_s, u"BLBKKODU"_s, u"IS_TURU"_s, u"TUTAR_TURU"_s, u"TUTARI"_s, u"BLCHKODU"_s,
                       u"BLPRKODU"_s, u"ACIKLAMA"_s});
        server.answer(u"TABLE_NAME='BANKAHR'"_s, {{u"ACIKLAMA"_s, 100}, {u"BAG_NO"_s, 30}});
        server.answer(u"FROM BANKA_HESAP WHERE BLBNKODU"_s, {{55}});
        runOlderRoutine(NkUpgradeOlderFinance::BankaHareketAktar, u"Turkish_CI_AS"_s);
        const QStringList statements = server.statements();
        const QList<QVariantList> values = server.boundValues();
        // The whole text is compared, so the column order is fixed as well, and the positions read
        // from the row below rely on it: 4 is ACIKLAMA, 11 BLKODU, 12 ISLEM_TURU, 13 BAG_NO, 14
        // TUTAR_BORC, 16 BLHSKODU. A column added in the middle shifts them all.
        const qsizetype insert = statements.indexOf(
            u"INSERT INTO BANKAHR (EVRAK_NO, OZEL_KODU, TARIHI, VADESI, ACIKLAMA, MUH_HESKODU, BLTRSKODU, SILINDI, "
            "KAYDEDEN, DEGISTIREN, KPB_TUTARI, BLKODU, ISLEM_TURU, BAG_NO, TUTAR_BORC, TUTAR_ALACAK, BLHSKODU, "
            "POS_TANIMI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        QVERIFY2(insert >= 0, qPrintable(statements.join(u'\n')));
        const QVariantList row = values.value(insert);
        QCOMPARE(row.value(4), QVariant(u"O'Neil"_s));
        QCOMPARE(row.value(11), QVariant(qint64(1)));
        QCOMPARE(row.value(12), QVariant(2));
        // The link text is CH followed by the old BLCHKODU, so 2 gives CH2. The 55 further down is
        // the account key answered for the BANKA_HESAP look-up.
        QCOMPARE(row.value(13), QVariant(u"CH2"_s));
        QCOMPARE(row.value(14), QVariant(u"100"_s));
        QCOMPARE(row.value(16), QVariant(55));
        // In SQL the right-hand sides of one UPDATE read the row as it was before, so ISLEM_TUTARI
        // keeps the full amount although TUTAR_BORC is lowered in the same statement: 100 with a
        // deduction of 10 gives 100 and 90. The deduction is bound twice, as text for the stored
        // amount and as a number for the subtraction.
        const qsizetype update = statements.indexOf(
            u"UPDATE BANKAHR SET PROVIZYON_TUTARI=?, ISLEM_TUTARI=TUTAR_BORC, TUTAR_BORC=TUTAR_BORC-? WHERE BAG_NO=?"_s);
        QVERIFY2(update > insert, qPrintable(statements.join(u'\n')));
        QCOMPARE(values.value(update), QVariantList({u"10"_s, 10.0, u"CH1"_s}));
        // Searching for Neil and not O'Neil also catches a value pasted into the text with its
        // apostrophe doubled.
        for (const QString &statement : statements)
            QVERIFY2(!statement.contains(u"Neil"_s), qPrintable(statement));
    }

    // Warehouses on SQL Server: the name upper-cased in the installation's
    // collation, the address joined and cut, every old value bound.
    void warehousesWithTheirUpperNames()
    {
        RecordingSqlServer server;
        server.answer(u"SELECT COUNT(*) FROM DEPO"_s, {{1}});
        server.answer(u"SELECT * FROM DEPO ORDER BY BLDPKODU"_s,
                      {{7, u"merkez'depo"_s, u"Veli"_s, QVariant(), QVariant(), u"Adres "_s, u"uzun satır"_s, u"Ali"_s,
                        QVariant()}},
                      {u"BLDPKODU"_s, u"DEPOADI"_s, u"YETKILI"_s, u"TEL"_s, u"FAX"_s, u"ADRES1"_s, u"ADRES2"_s,
                       u"KAYDEDEN"_s, u"DUZENLEYEN"_s});
        // ADRESI is given a length of 10 so that the cut shows: "Adres " and "uzun satır" join to
        // 16 characters, and the bound value must be "Adres uzun".
        server.answer(u"TABLE_NAME='DEPO'"_s, {{u"DEPO_ADI"_s, 50}, {u"ADRESI"_s, 10}});
        runOlderRoutine(NkUpgradeOlderStock::DepoAktar, u"Turkish_CI_AS"_s);
        const QStringList statements = server.statements();
        const qsizetype insert = statements.indexOf(
            u"INSERT INTO DEPO (BLKODU, YETKILISI, TELEFON, FAKS, ADRESI, KAYDEDEN, DEGISTIREN, DEPO_ADI) VALUES (?, ?, ?, "
            "?, ?, ?, ?, UPPER(CAST(? AS VARCHAR(150)) COLLATE Turkish_CI_AS))"_s);
        QVERIFY2(insert >= 0, qPrintable(statements.join(u'\n')));
        // The name is bound in its old lower case, because the server does the upper-casing in the
        // installation's collation. Missing old values (TEL, FAX, DUZENLEYEN) are bound as empty
        // strings, not as null.
        QCOMPARE(server.boundValues().value(insert),
                 QVariantList({qint64(7), u"Veli"_s, u""_s, u""_s, u"Adres uzun"_s, u"Ali"_s, u""_s, u"merkez'depo"_s}));
        for (const QString &statement : statements)
            QVERIFY2(!statement.contains(u"merkez"_s), qPrintable(statement));
    }

    // A customer bill collected from the clearing on SQL Server: its movement
    // leaves the status the latest one entered, and the document's bank state
    // becomes 2, every key and text bound.
    void aBillCollectedFromTheClearing()
    {
        RecordingSqlServer server;
        server.answer(u"SELECT COUNT(*) FROM CEKSENET"_s, {{1}});
        server.answer(u"SELECT * FROM CEKSENET ORDER BY BLCSKODU"_s,
                      {{9, u"0"_s, u"Müşteri Senedi"_s, u"Bankada"_s, u"Ziraat"_s, 3}},
                      {u"BLCSKODU"_s, u"TEMINAT_MI"_s, u"EVRAK_TURU"_s, u"EVRAK_DURUMU"_s, u"BANKA_ADI"_s, u"BLCRKODU"_s});
        server.answer(u"FROM BANKAHR WHERE BLCSKODU"_s, {{77, u"Tahsil Edildi"_s, u"B'77"_s}},
                      {u"BLBHKODU"_s, u"CS_DURUMU"_s, u"EVRAK_NO"_s});
        // The three texts are joined with " - " into the movement's bank name, and 55 is the
        // account key beside them.
        server.answer(u"FROM BANKA_ADI B"_s, {{u"Ziraat"_s, u"GENEL"_s, u"Vadesiz"_s, 55}});
        // The 22 stands for the status on the latest movement already entered; the new movement
        // has to carry it on unchanged in CS_DURUMU_YENI, which is checked at position 8.
        server.answer(u"FROM CEK_SENET_DT WHERE BLCSKODU"_s, {{22, 1}});
        server.answer(u"SP_GEN_ID"_s, {{500}});
        server.answer(u"TABLE_NAME='CEK_SENET_DT'"_s, {{u"BANKA_ADI"_s, 150}});
        runOlderRoutine(NkUpgradeOlderCheques::CekSenetAktar);
        const QStringList statements = server.statements();
        const QList<QVariantList> values = server.boundValues();
        // A statement that was never sent gives index -1, for which QList::value returns an empty
        // list, so this comparison fails without a check of its own.
        QCOMPARE(values.value(statements.indexOf(u"SELECT * FROM BANKAHR WHERE BLCSKODU=? ORDER BY BLBHKODU"_s)),
                 QVariantList{9});
        const QString movement = u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, TARIHI, ISLEM_TIPI, TICARI_UNVANI, "
                                 "ISLEM_KODU, EVRAK_NO, BAG_NO, CS_DURUMU_YENI, BANKA_DURUMU_YENI, CS_DURUMU, "
                                 "BANKA_DURUMU, BANKA_ADI, BLBNHSKODU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        // The same INSERT text can be sent for several movements of one document, so the search
        // runs from the end to get the last one, which is the collection.
        const qsizetype collected = statements.lastIndexOf(movement);
        QVERIFY2(collected >= 0, qPrintable(statements.join(u'\n')));
        const QVariantList row = values.value(collected);
        QCOMPARE(row.value(3), QVariant(u"Takastan -> Tahsil Edildi"_s));
        QCOMPARE(row.value(6), QVariant(u"B'77"_s));
        // The link is BH followed by the key of the old bank movement, 77. Position 9, two lines
        // on, is the new bank state, the same 2 that the later update writes to the document
        // itself.
        QCOMPARE(row.value(7), QVariant(u"BH77"_s));
        QCOMPARE(row.value(8), QVariant(22));
        QCOMPARE(row.value(9), QVariant(2));
        QCOMPARE(row.value(12), QVariant(u"Ziraat - GENEL - Vadesiz"_s));
        const qsizetype update = statements.indexOf(u"UPDATE CEK_SENET SET BANKA_DURUMU=2 WHERE BLKODU=?"_s);
        QVERIFY2(update > collected, qPrintable(statements.join(u'\n')));
        QCOMPARE(values.value(update), QVariantList{qint64(9)});
        for (const QString &statement : statements)
            QVERIFY2(!statement.contains(u"B'77"_s) && !statement.contains(u"Ziraat"_s), qPrintable(statement));
    }

    // A note on an invoice line on SQL Server: the line looked up in the old
    // database by the document key and the note's line number, both bound.
    void aNoteOnAnInvoiceLine()
    {
        RecordingSqlServer server;
        server.answer(u"SELECT COUNT(*) FROM HRK_ACIKLAMA"_s, {{1}});
        // BLMDKODU holds a prefix and a document key in one text: FAT_801 must be split so that
        // 801 is bound as a number. BLHRKODU is 5, the line's number within the invoice and not
        // its key.
        server.answer(u"SELECT * FROM HRK_ACIKLAMA ORDER BY BLKODU"_s, {{4, u"FAT_801"_s, 5, u"Ali'ye"_s}},
                      {u"BLKODU"_s, u"BLMDKODU"_s, u"BLHRKODU"_s, u"ACIKLAMA"_s});
        server.answer(u"FROM FATURAHR WHERE"_s, {{811}});
        server.answer(u"TABLE_NAME='HRK_ACIKLAMA'"_s, {{u"BAG_NO"_s, 30}, {u"ACIKLAMA"_s, 100}});
        runOlderRoutine(NkUpgradeOlderNotes::HareketAciklamaAktar, u"Turkish_CI_AS"_s);
        const QStringList statements = server.statements();
        const QList<QVariantList> values = server.boundValues();
        const qsizetype line =
            statements.indexOf(u"SELECT BLFHKODU FROM FATURAHR WHERE BLFTKODU=? AND BLSRKODU=? ORDER BY BLFHKODU"_s);
        QVERIFY2(line >= 0, qPrintable(statements.join(u'\n')));
        QCOMPARE(values.value(line), QVariantList({qint64(801), 5}));
        const qsizetype insert =
            statements.indexOf(u"INSERT INTO HRK_ACIKLAMA (BLKODU, BAG_NO, ACIKLAMA, BLHRKODU) VALUES (?, ?, ?, ?)"_s);
        QVERIFY2(insert > line, qPrintable(statements.join(u'\n')));
        // The link text is kept whole as BAG_NO, while the line number 5 is replaced by 811, the
        // key the look-up returned for that line. That is why the look-up has to come before the
        // insert.
        QCOMPARE(values.value(insert), QVariantList({qint64(4), u"FAT_801"_s, u"Ali'ye"_s, qint64(811)}));
        // The underscore matters: FAT alone would also match the table name FATURAHR in the
        // look-up.
        for (const QString &statement : statements)
            QVERIFY2(!statement.contains(u"Ali"_s) && !statement.contains(u"FAT_"_s), qPrintable(statement));
    }

    // The older products' rows on SQL Server: names in capitals in the
    // installation's collation, every old value bound, none in the text.
    void writesRowsWithPlaceholdersOnly()
    {
        RecordingSqlServer server;
        server.answer(u"TABLE_NAME='CARI'"_s, {{u"BLKODU"_s, 0}, {u"CARIKODU"_s, 5}, {u"ADI"_s, 40}});
        TNkAdConnection target;
        target.SetDriverName(u"MSSQL"_s);
        target.Params().SetValue(u"Database"_s, u"SUBE1_PELMAR7_FIRMA1_2024_PELMAR"_s);
        target.Open();
        NkUpgradeRowWriter writer(target, u"Turkish_CI_AS"_s);
        writer.Begin(u"CARI"_s);
        writer.Key(u"BLKODU"_s, 12);
        // The full text is bound and the cut to 5 is left to the CAST on the server. It comes
        // before UPPER, so o'neil-ABCDEFG is first cut to o'nei and then put in capitals by the
        // rules of the Turkish collation, where i becomes İ.
        writer.UpperName(u"CARIKODU"_s, u"o'neil-ABCDEFG"_s, 5);
        // The line break, two characters in the old value, must arrive as a single space.
        writer.Text(u"ADI"_s, u"Ali'nin\r\nyeri"_s);
        writer.Write();
        writer.Finish();
        const QStringList statements = server.statements();
        const qsizetype insert = statements.indexOf(
            u"INSERT INTO CARI (BLKODU, CARIKODU, ADI) VALUES (?, UPPER(CAST(? AS VARCHAR(5)) COLLATE Turkish_CI_AS), ?)"_s);
        QVERIFY2(insert >= 0, qPrintable(statements.join(u'\n')));
        QCOMPARE(server.boundValues().value(insert),
                 QVariantList({qint64(12), u"o'neil-ABCDEFG"_s, u"Ali'nin yeri"_s}));
        // Finish() has to commit, and nothing else may follow the row.
        QCOMPARE(statements.mid(insert + 1), QStringList({u"COMMIT"_s}));
        // a collation is a name, never more
        QVERIFY_THROWS_EXCEPTION(NkError, NkUpgradeRowWriter(target, u"Turkish_CI_AS; DROP TABLE CARI"_s));
    }

    // A dispatch note with its rate, line, VAT row and serial number on SQL
    // Server: look-ups and links bind their keys and texts, and the links of
    // each phase are committed once they have run.
    void aDispatchNoteWithItsSatellites()
    {
        RecordingSqlServer server;
        server.answer(u"SELECT * FROM IRSALIYE ORDER BY BLIRKODU"_s, {{1, u"1"_s, 21, u"O'Neil"_s}},
                      {u"BLIRKODU"_s, u"GELEN_GIDEN"_s, u"BLCHKODU1"_s, u"UNVANI"_s});
        server.answer(u"SELECT * FROM IRSALIYEKUR ORDER BY BLIKKODU"_s, {{3, 1, u"USD"_s, 29.0, 30.0}},
                      {u"BLIKKODU"_s, u"BLIRKODU"_s, u"DVZBRM"_s, u"DVZ_ALIS"_s, u"DVZ_SATIS"_s});
        server.answer(u"SELECT * FROM IRSALIYEHR ORDER BY BLIHKODU"_s, {{20, 1, u"USD"_s, 2, u"depo'x"_s}},
                      {u"BLIHKODU"_s, u"BLIRKODU"_s, u"DVZBRM"_s, u"BLSHKODU"_s, u"DEPOADI"_s});
        // The selling rate is 0 here although the rate row above has 30. The look-up gets this
        // canned row whatever was inserted, which lets the test reach the case of a missing rate.
        server.answer(u"FROM IRSALIYE_KUR WHERE"_s, {{29.0, 0.0}}, {u"DOVIZ_ALIS"_s, u"DOVIZ_SATIS"_s});
        server.answer(u"SELECT * FROM IRSALIYE_KDV ORDER BY BLKDVKODU"_s, {{1, 1, 8.0}},
                      {u"BLKDVKODU"_s, u"BLIRKODU"_s, u"KDV_ORANI"_s});
        // The old BLIHKODU of 7 is the line's number within the note. The answer registered next
        // gives 20 as the key of that line, and 20 is what the new serial row must hold.
        server.answer(u"SELECT * FROM SERINO_IRSALIYE ORDER BY BLKODU"_s, {{1, 7, 1, u"S'1"_s, u"SN'1"_s}},
                      {u"BLKODU"_s, u"BLIHKODU"_s, u"BLIRKODU"_s, u"STOKKODU"_s, u"SERINO"_s});
        server.answer(u"SELECT * FROM IRSALIYEHR WHERE"_s, {{20}}, {u"BLIHKODU"_s});
        server.answer(u"FROM STOK WHERE STOKKODU"_s, {{5, 1}});
        // The closing apostrophe is part of the key, so the answer for IRSALIYE is not given for
        // IRSALIYE_KUR or IRSALIYE_SERINO.
        server.answer(u"TABLE_NAME='IRSALIYE'"_s, {{u"TICARI_UNVANI"_s, 50}});
        server.answer(u"TABLE_NAME='IRSALIYE_SERINO'"_s, {{u"SERINO"_s, 50}});
        server.answer(u"TABLE_NAME='IRSALIYE_KUR'"_s, {{u"DOVIZ_BIRIMI"_s, 5}});
        runOlderRoutine(NkUpgradeOlderDocuments::IrsaliyeAktar, u"Turkish_CI_AS"_s);

        const QStringList statements = server.statements();
        const QList<QVariantList> values = server.boundValues();
        // QVERIFY leaves its function with a plain return, which a lambda returning an index
        // cannot do, so a missing statement is logged with the whole list and -1 is passed on for
        // the caller's check to fail on.
        const auto at = [&](const QString &statement) {
            const qsizetype index = statements.indexOf(statement);
            if (index < 0)
                qWarning().noquote() << statements.join(u'\n');
            return index;
        };
        // For the long inserts only the start is fixed. The space and bracket after IRSALIYE keep
        // the search from stopping at IRSALIYEHR or IRSALIYE_KUR.
        const auto startingWith = [&](const QString &prefix) {
            const auto found = std::find_if(statements.cbegin(), statements.cend(),
                                            [&](const QString &statement) { return statement.startsWith(prefix); });
            return found == statements.cend() ? qsizetype(-1) : qsizetype(found - statements.cbegin());
        };
        const qsizetype header = startingWith(u"INSERT INTO IRSALIYE (BLKODU, "_s);
        QVERIFY2(header >= 0, qPrintable(statements.join(u'\n')));
        QVERIFY(values.value(header).contains(u"O'Neil"_s));
        // The link can run only after the header insert, as it writes IRS_ and the note's key, 1,
        // into account movement 21. With one note the phase has a single link, so its COMMIT is
        // the very next statement.
        const qsizetype account = at(u"UPDATE CARIHR SET ENTEGRASYON=? WHERE BLKODU=?"_s);
        QVERIFY(account > header);
        QCOMPARE(values.value(account), QVariantList({u"IRS_1"_s, qint64(21)}));
        QCOMPARE(statements.value(account + 1), u"COMMIT"_s);
        const qsizetype rate = at(u"INSERT INTO IRSALIYE_KUR (BLKODU, BLIRKODU, DOVIZ_BIRIMI, DOVIZ_ALIS, DOVIZ_SATIS) "
                                  "VALUES (?, ?, ?, ?, ?)"_s);
        QCOMPARE(values.value(rate), QVariantList({qint64(3), qint64(1), u"USD"_s, 29.0, 30.0}));
        const qsizetype line = startingWith(u"INSERT INTO IRSALIYEHR (BLKODU, BLIRKODU, "_s);
        QVERIFY(line > rate);
        QVERIFY(statements.value(line).endsWith(u"UPPER(CAST(? AS VARCHAR(150)) COLLATE Turkish_CI_AS))"_s));
        const qsizetype rates = at(u"SELECT * FROM IRSALIYE_KUR WHERE BLIRKODU=? AND DOVIZ_BIRIMI=?"_s);
        QCOMPARE(values.value(rates), QVariantList({qint64(1), u"USD"_s}));
        const qsizetype lineRates = at(u"UPDATE IRSALIYEHR SET DOVIZ_ALIS=?, DOVIZ_SATIS=? WHERE BLKODU=?"_s);
        // The rates must have been read before they can be written to the line.
        QVERIFY(lineRates > rates);
        // a rate of 0 is no rate
        QCOMPARE(values.value(lineRates),
                 QVariantList({u"29"_s, QVariant(QMetaType::fromType<QString>()), qint64(20)}));
        const qsizetype movement = at(u"UPDATE STOKHR SET ENTEGRASYON=? WHERE BLKODU=?"_s);
        QVERIFY(movement > lineRates);
        QCOMPARE(values.value(movement), QVariantList({u"IRS_1"_s, qint64(2)}));
        QCOMPARE(statements.value(movement + 1), u"COMMIT"_s);
        // Lines without a VAT state take it from their note, with 0 where the note has none. This
        // runs once for the whole table, after the lines are written and before the VAT rows.
        const qsizetype vatState =
            at(u"UPDATE IRSALIYEHR SET KDV_DURUMU=(SELECT COALESCE(KDV_DURUMU,0) FROM IRSALIYE WHERE "
               "BLKODU=IRSALIYEHR.BLIRKODU) WHERE KDV_DURUMU IS NULL"_s);
        QVERIFY(vatState > movement);
        const qsizetype vat = at(u"INSERT INTO IRSALIYE_KDV (BLKODU, BLIRKODU, KDV_ORANI, KDV_MATRAHI, KDV_TUTARI) "
                                 "VALUES (?, ?, ?, ?, ?)"_s);
        QVERIFY(vat > vatState);
        const qsizetype serialLine = at(u"SELECT * FROM IRSALIYEHR WHERE BLIRKODU=? AND BLSRKODU=?"_s);
        QCOMPARE(values.value(serialLine), QVariantList({1, 7.0}));
        // The smallest key and the count come back together as 5 and 1; with a single match, 5
        // becomes the serial row's BLSTKODU at position 10.
        QCOMPARE(values.value(at(u"SELECT MIN(BLKODU), COUNT(*) FROM STOK WHERE STOKKODU=?"_s)),
                 QVariantList({u"S'1"_s}));
        const qsizetype serial = at(
            u"INSERT INTO IRSALIYE_SERINO (BLKODU, BLIRKODU, TUTAR_TURU, SERINO, ANA_SERINO, TARIHI, OZEL_KODU, "
            "ACIKLAMA, GARANTI_TARIHI, BLIHKODU, BLSTKODU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        QVERIFY(serial > serialLine);
        QCOMPARE(values.value(serial).value(3), QVariant(u"SN'1"_s));
        QCOMPARE(values.value(serial).value(9), QVariant(20.0));
        QCOMPARE(values.value(serial).value(10), QVariant(qint64(5)));
        for (const QString &statement : statements)
            QVERIFY2(!statement.contains(u"Neil"_s) && !statement.contains(u"S'1"_s), qPrintable(statement));
    }

    // 2,500 linked dispatch notes: every link once, in groups of at most 1,000
    // statements, each group committed.
    void dispatchNoteLinksInGroups()
    {
        constexpr int count = 2500;
        QList<QVariantList> headers;
        // Note key and movement key are made equal, so the text of each link can be checked
        // against the key bound beside it: movement 1234 must get IRS_1234.
        for (int key = 1; key <= count; ++key)
            headers << QVariantList{key, key};
        RecordingSqlServer server;
        server.answer(u"SELECT * FROM IRSALIYE ORDER BY BLIRKODU"_s, headers, {u"BLIRKODU"_s, u"BLCHKODU1"_s});
        runOlderRoutine(NkUpgradeOlderDocuments::IrsaliyeAktar);

        const QString link = u"UPDATE CARIHR SET ENTEGRASYON=? WHERE BLKODU=?"_s;
        const QStringList statements = server.statements();
        const QList<QVariantList> values = server.boundValues();
        // The last entry counts the links since the latest COMMIT. A commit with no links before
        // it opens no new group, so commits of other phases do not disturb the count. The final
        // COMMIT leaves a trailing 0, which is removed: {1000, 1000, 500, 0} becomes {1000, 1000,
        // 500}.
        QList<int> groups{0};
        QSet<qint64> linked;
        for (qsizetype i = 0; i < statements.size(); ++i) {
            if (statements[i] == u"COMMIT"_s && groups.last() > 0)
                groups << 0;
            if (statements[i] != link)
                continue;
            ++groups.last();
            const qint64 key = values[i].value(1).toLongLong();
            QCOMPARE(values[i].value(0), QVariant(u"IRS_"_s + QString::number(key)));
            linked.insert(key);
        }
        groups.removeAll(0);
        QCOMPARE(groups, QList<int>({1000, 1000, 500}));
        // The groups add up to 2,500 statements and the set holds 2,500 different keys, so no link
        // was sent twice and none was left out.
        QCOMPARE(linked.size(), count);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included here, after
// the class it refers to.
MERKAN_TEST_MAIN(TestUpgradeSqlServer)
#include "tst_upgradesqlserver.moc"
