// The import of one year of the vendor's ledger: 30,000 vouchers of 3 lines
// each (and a chart of 300 accounts) read from a Firebird database laid out
// like the vendor's year tables and written into a general-ledger target, as
// the import does it (read and write, one transaction). The reference is
// isql-fb running the same INSERT statements, in one transaction, into a
// target of the same structure.
// Ratio: the reference's time divided by ours (higher is better).
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR (scripts/test.sh sets them); without them the run is
// skipped. The databases are made and dropped here.
#include "bench/support/BenchServer.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkAktarimYili.h"
#include "organisation/NkZirveKaynagi.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Times the same bookkeeping rows going into two targets of equal structure, first through the
// import classes and then through isql-fb. main fills a source database, lets FirebirdYear open it
// and KeptYear copy from it, and turns the statements KeptYear collected into the reference
// script. The import has to run first, since the script has nothing to replay until that list is
// filled. Both line counts must agree before a ratio is printed.
constexpr int Vouchers = 30000;
constexpr int LinesPerVoucher = 3;
// A line takes account MOD(n * l, 300) + 1, which stays within 1 to 300. The codes have three
// digits, and LPAD cuts longer numbers, so a count above 999 would produce duplicate codes.
constexpr int Accounts = 300;

QTextStream out(stdout);

// One statement per entry, because run commits them one by one. The index follows the table it
// names.
const QStringList SourceTables{
    u"CREATE TABLE hesplan (Kod VARCHAR(30), Aciklama VARCHAR(100))"_s,
    u"CREATE TABLE fisbil (refno INTEGER NOT NULL PRIMARY KEY, Fistar TIMESTAMP, Fistur INTEGER, Fisno VARCHAR(20), "
    "Yevno INTEGER, Btop DOUBLE PRECISION, Atop DOUBLE PRECISION)"_s,
    u"CREATE TABLE yevmiye (refno INTEGER, Refno2 INTEGER, Gmkod VARCHAR(30), Borclu DOUBLE PRECISION, "
    "Alacakli DOUBLE PRECISION, Aciklama VARCHAR(100), Evrakno VARCHAR(30), Miktar DOUBLE PRECISION)"_s,
    u"CREATE INDEX yevmiye_refno ON yevmiye (refno)"_s};

// The vendor's year, made by the server itself.
const QString SourceRows = uR"(EXECUTE BLOCK AS
DECLARE n INTEGER = 1;
DECLARE l INTEGER;
BEGIN
  WHILE (n <= %1) DO BEGIN
    INSERT INTO hesplan VALUES ('100 ' || LPAD(:n, 3, '0'), 'Hesap ' || :n);
    n = n + 1;
  END
  n = 1;
  WHILE (n <= %2) DO BEGIN
    INSERT INTO fisbil VALUES (:n, DATEADD(MOD(:n, 360) DAY TO DATE '2015-01-01'), MOD(:n, 3), :n, :n, 150.25, 150.25);
    l = 1;
    WHILE (l <= %3) DO BEGIN
      INSERT INTO yevmiye VALUES (:n, :l, '100 ' || LPAD(MOD(:n * :l, %1) + 1, 3, '0'),
        IIF(:l = 1, 150.25, 0), IIF(:l = 1, 0, 75.125), 'Satır ' || :l, 'E-' || :n, :l);
      l = l + 1;
    END
    n = n + 1;
  END
END)"_s;

// Both targets are built from this one list, so neither side pays for an index or a column the
// other lacks.
const QStringList TargetTables{
    u"CREATE SEQUENCE HESAP_PLANI_GEN"_s,
    u"CREATE SEQUENCE YEVMIYE_GEN"_s,
    u"CREATE SEQUENCE YEVMIYEHR_GEN"_s,
    u"CREATE TABLE HESAP_PLANI (BLKODU BIGINT NOT NULL PRIMARY KEY, HESAP_KODU VARCHAR(30), HESAP_ADI VARCHAR(100), "
    "UST_HESAP_KODU VARCHAR(30), AKPS VARCHAR(50), BILANCO_DURUM VARCHAR(50), BAS VARCHAR(50))"_s,
    u"CREATE INDEX HESAP_PLANI_KODU ON HESAP_PLANI (HESAP_KODU)"_s,
    u"CREATE TABLE YEVMIYE (BLKODU BIGINT NOT NULL PRIMARY KEY, TARIHI TIMESTAMP, FIS_TIPI SMALLINT, "
    "FIS_NO VARCHAR(30), MADDE_NO VARCHAR(50), TOPLAM_BORC DOUBLE PRECISION, TOPLAM_ALACAK DOUBLE PRECISION, "
    "TOPLAM_BAKIYE DOUBLE PRECISION, TOPLAM_BTR VARCHAR(30), ZAMANLANMIS VARCHAR(50), IPTAL VARCHAR(50), "
    "SILINDI SMALLINT, KAYDEDEN VARCHAR(20))"_s,
    u"CREATE TABLE YEVMIYEHR (BLKODU BIGINT NOT NULL PRIMARY KEY, BLMASKODU BIGINT, SIRA_NO INTEGER, "
    "HESAP_KODU VARCHAR(30), HESAP_ADI VARCHAR(100), UST_HESAP_KODU VARCHAR(50), BORC DOUBLE PRECISION, "
    "ALACAK DOUBLE PRECISION, ACIKLAMA VARCHAR(100), EVRAK_NO VARCHAR(30), MIKTARI DOUBLE PRECISION, "
    "BFORMU_TIPI SMALLINT, MIKTAR_G DOUBLE PRECISION, MIKTAR_C DOUBLE PRECISION, SIRA INTEGER)"_s};

// Commits after each statement, because Firebird makes a new table usable only once its creation
// is committed; the block that fills hesplan could not be compiled in the transaction that creates
// it.
void run(TNkAdConnection &connection, const QStringList &statements)
{
    for (const QString &statement : statements) {
        connection.StartTransaction();
        connection.ExecuteDirect(statement);
        connection.Commit();
    }
}

// The connection comes back open and belongs to the caller. main keeps the one for the import and
// closes the reference's at once, before isql-fb connects.
std::unique_ptr<TNkAdConnection> target(const TestDatabase &database)
{
    auto connection = database.connection();
    connection->Open();
    nkInstallFirebirdBaseObjects(*connection, u"UTF8"_s, u"UNICODE_CI_AI"_s);
    run(*connection, TargetTables);
    return connection;
}

// Replaces only the connecting step of the year source, so that the year is read from the
// generated database.
class FirebirdYear : public NkZirveKaynagi
{
public:
    explicit FirebirdYear(QString file) : NkZirveKaynagi({}), m_file(std::move(file)) {}

protected:
    // The second argument is ignored: whichever year is asked for, m_file is opened. The
    // connection has to be configured before Open.
    void YilBaglan(TNkAdConnection &connection, const QString &) override
    {
        TestDatabase::configure(connection, m_file);
        connection.Open();
    }

private:
    QString m_file;
};

// The import's year copy, keeping the statements it sends.
class KeptYear : public NkAktarimYili
{
public:
    using NkAktarimYili::NkAktarimYili;
    // Holds the statements in sending order, batch after batch. The reference script repeats
    // exactly this order, accounts before vouchers.
    QStringList kept;

protected:
    void IfadeleriGonder(QStringList &ifadeler) override
    {
        // Copied before the base call, which takes the list by non-const reference and is free to
        // change or empty it.
        kept += ifadeler;
        NkAktarimYili::IfadeleriGonder(ifadeler);
    }
};

// Gives -1 when the query yields no value. No real count equals it, so the comparison with the
// expected 90,000 lines fails.
qint64 count(TNkAdConnection &connection, const QString &table)
{
    const auto value = connection.ReadInteger(u"SELECT COUNT(*) FROM "_s + table);
    return value.value_or(-1);
}

} // namespace

// Returns 2 when the server is not ready. Later failures end in qFatal, so a printed ratio means
// that both sides wrote the expected number of lines.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!nkBenchServerReady(u"bench_import skipped: "_s))
        return 2;

    TestDatabase sourceDatabase;
    sourceDatabase.create();
    {
        auto source = sourceDatabase.connection();
        source->Open();
        run(*source, SourceTables);
        // Each arg call fills the lowest marker left, so the order is accounts, vouchers, lines.
        // The first number lands both in the loop bound and in the modulus that picks an account.
        run(*source, {SourceRows.arg(Accounts).arg(Vouchers).arg(LinesPerVoucher)});
        source->Close();
    }

    TestDatabase oursDatabase;
    oursDatabase.create();
    auto ours = target(oursDatabase);
    TNkGenelCmp genel;
    genel.DBUserName = u"SYSDBA"_s;
    // The code 100 is the prefix of the accounts SourceRows makes, '100 001' to '100 300'.
    const NkMuhasebeKodlari codes = NkMuhasebeKodlari::Metinden(u"HESAPKODU=100|AKPS=A|BILANCO=1|BAS=B"_s);

    QElapsedTimer timer;
    // The time covers opening the source year, the copy, the commit and closing the source. The
    // target was opened and given its tables before.
    timer.start();
    FirebirdYear year(sourceDatabase.path());
    year.YilAc(u"2015"_s);
    ours->StartTransaction();
    KeptYear copy(genel, *ours, year, codes, {});
    copy.HesapPlaniAktar();
    copy.YevmiyeAktar();
    ours->Commit();
    year.YilKapat();
    const double ourSeconds = nkSeconds(timer);
    const qint64 lines = count(*ours, u"YEVMIYEHR"_s);
    // The cast comes before the multiplication, so the product is formed in 64 bits: 30,000 * 3 =
    // 90,000.
    if (lines != qint64(Vouchers) * LinesPerVoucher)
        qFatal("the import wrote %lld lines", lines);
    ours->Close();

    TestDatabase referenceDatabase;
    referenceDatabase.create();
    target(referenceDatabase)->Close();
    QTemporaryDir folder;
    QFile script(folder.filePath(u"import.sql"_s));
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write the reference script");
    QString server = TestDatabase::host();
    if (const QString port = qEnvironmentVariable("MERKAN_TEST_FB_PORT"); !port.isEmpty())
        server += u'/' + port;
    // isql-fb takes server/port:path, or server:path when no port is set.
    const QString database = server + u':' + referenceDatabase.path();
    // SET NAMES has to precede CONNECT, as it applies to the connection made after it; the script
    // is written as UTF-8.
    script.write(u"SET NAMES UTF8;\nCONNECT '%1' USER '%2' PASSWORD '%3';\nSET TRANSACTION;\n"_s
                     .arg(database, TestDatabase::user(), TestDatabase::password())
                     .toUtf8());
    for (const QString &statement : std::as_const(copy.kept))
        script.write((statement + u";\n"_s).toUtf8());
    script.write("COMMIT;\n");
    // Closing writes out what is still buffered, so that isql-fb reads the whole script.
    script.close();

    // Writing the script is not timed, but starting isql-fb and its connecting are.
    timer.restart();
    QProcess isql;
    // With -b isql-fb stops at the first failing statement and reports it in the exit code tested
    // below.
    isql.start(u"isql-fb"_s, {u"-q"_s, u"-b"_s, u"-i"_s, script.fileName()});
    // The -1 lifts the default limit of 30 seconds. The call also returns false if the program
    // could not be started.
    if (!isql.waitForFinished(-1) || isql.exitCode() != 0)
        qFatal("isql-fb failed: %s", isql.readAllStandardError().constData());
    const double referenceSeconds = nkSeconds(timer);
    {
        auto reference = referenceDatabase.connection();
        reference->Open();
        if (count(*reference, u"YEVMIYEHR"_s) != lines)
            qFatal("the reference wrote another number of lines");
    }

    out << "vouchers=" << Vouchers << " lines=" << lines << " statements=" << copy.kept.size() << '\n';
    out << "ours_s=" << ourSeconds << " isql_s=" << referenceSeconds << '\n';
    out << "import_ratio=" << referenceSeconds / ourSeconds << Qt::endl;
    return 0;
}
