/*
 * Checks the transfer of an older database into three new ones: ERP, general ledger and business
 * book. initTestCase() runs the three modules once and leaves open connections, one joined log and
 * one joined problem list; the tests of values, listed rows, counts and generators read that
 * shared result and must leave it unchanged. The ledger has to run before the book, because the
 * log is compared in order. Tests of code tables, routine order and column places work on values
 * in memory, while tests that need an empty source or a repeated run make a target of their own.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderCheques.h"
#include "dblife/NkUpgradeOlderCodes.h"
#include "dblife/NkUpgradeOlderFinance.h"
#include "dblife/NkUpgradeOlderLedger.h"
#include "dblife/NkUpgradeOlderMapping.h"
#include "dblife/NkUpgradeOlderNotes.h"
#include "dblife/NkUpgradeOlderProduction.h"
#include "dblife/NkUpgradeOlderRoutines.h"
#include "dblife/NkUpgradeOlderStock.h"
#include "dblife/NkUpgradeOlderTransfer.h"
#include "tests/dblife/OlderProductChecks.h"
#include "tests/dblife/OlderProductExpected.h"
#include "tests/dblife/OlderProductSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

namespace Expected = OlderProductExpected;
using Code = std::function<QString()>;

// Turns a missing code into a visible word, so that number tables and text tables fit the same
// QString column and a missing code can't pass for code 0 or for an empty text.
QString text(const std::optional<int> &code)
{
    return code ? QString::number(*code) : u"<none>"_s;
}

// The log's own order is kept, because the log is the outer loop. A line that matches two prefixes
// is added twice, so the prefixes passed in must not overlap.
QStringList linesStarting(const QStringList &log, const QStringList &prefixes)
{
    QStringList lines;
    for (const QString &line : log)
        for (const QString &prefix : prefixes)
            if (line.startsWith(prefix))
                lines << line;
    return lines;
}

} // namespace

// The test table carries each row's function through Qt's meta-type system. The macro has to stand
// at global scope, which is why it follows the unnamed namespace instead of sitting beside the
// alias.
Q_DECLARE_METATYPE(Code)

class TestUpgradeOlder : public QObject
{
    Q_OBJECT

    std::unique_ptr<OlderProductSite> m_site;
    // The connections come from m_site, so they are released before it in cleanupTestCase().
    std::unique_ptr<TNkAdConnection> m_source;
    std::unique_ptr<TNkAdConnection> m_erp;
    std::unique_ptr<TNkAdConnection> m_ledger;
    std::unique_ptr<TNkAdConnection> m_book;
    // Both lists grow over the three module runs. A check on them therefore looks at ERP, ledger
    // and book together, and the table or routine name in an entry tells where it came from.
    QStringList m_log;
    QList<NkTransferProblem> m_problems;

    // The module's routines on the old database with rows, as the run calls them.
    void runModule(TNkAdConnection &target, const std::function<void(NkUpgradeCopy &)> &routines)
    {
        // The copy lives for one module run only, so its log and problems are taken over below
        // before it goes out of scope.
        NkUpgradeCopy copy(m_site->genel, *m_source, target);
        copy.kpbSimgesi = u"TL"_s;
        copy.demirbas = true;
        copy.row.cYili = u"2024"_s;
        routines(copy);
        // Appended, not assigned: assigning would leave just the last module's lines, and the ERP
        // and ledger checks would find nothing.
        m_log << copy.Log();
        m_problems << copy.Problems();
    }

private Q_SLOTS:
    // Each row stores a function, not its result. The conversion is then called in codeTables(),
    // so a wrong code is reported under the name of its own row.
    void codeTables_data()
    {
        QTest::addColumn<Code>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("current account: cheque") << Code([] { return text(NkUpgradeOlderCodes::CariIslemTuru(u"Çek"_s)); })
                                                 << u"7"_s;
        QTest::newRow("current account: EFT") << Code([] { return text(NkUpgradeOlderCodes::CariIslemTuru(u"EFT"_s)); })
                                              << u"4"_s;
        // The kinds are matched with case: the lower-case word yields no code at all, not a near
        // match.
        QTest::newRow("current account: case counts")
            << Code([] { return text(NkUpgradeOlderCodes::CariIslemTuru(u"nakit"_s)); }) << u"<none>"_s;
        QTest::newRow("current account: dispatch note")
            << Code([] { return text(NkUpgradeOlderCodes::CariIslemTuru(u"İrsaliye"_s)); }) << u"10"_s;
        QTest::newRow("bank: slip") << Code([] { return text(NkUpgradeOlderCodes::BankaIslemTuru(u"Slip"_s)); })
                                    << u"3"_s;
        QTest::newRow("bank: bill") << Code([] { return text(NkUpgradeOlderCodes::BankaIslemTuru(u"Senet"_s)); })
                                    << u"6"_s;
        QTest::newRow("bank: unlisted") << Code([] { return text(NkUpgradeOlderCodes::BankaIslemTuru(u"Virman"_s)); })
                                        << u"<none>"_s;
        // The second argument is a number whose accepted range depends on the first. With "0", 0
        // and 3 come back unchanged and 4 has no code; with "1", 2 becomes 1 and 3 has no code.
        QTest::newRow("book: income 3") << Code([] { return text(NkUpgradeOlderCodes::HrkTipi(u"0"_s, 3)); }) << u"3"_s;
        QTest::newRow("book: income 0") << Code([] { return text(NkUpgradeOlderCodes::HrkTipi(u"0"_s, 0)); }) << u"0"_s;
        QTest::newRow("book: income 4 open") << Code([] { return text(NkUpgradeOlderCodes::HrkTipi(u"0"_s, 4)); })
                                             << u"<none>"_s;
        QTest::newRow("book: expense 2") << Code([] { return text(NkUpgradeOlderCodes::HrkTipi(u"1"_s, 2)); }) << u"1"_s;
        QTest::newRow("book: expense 3 open") << Code([] { return text(NkUpgradeOlderCodes::HrkTipi(u"1"_s, 3)); })
                                              << u"<none>"_s;
        // The first argument outranks the second: "2" with "1" gives 2, while "0" with "1" gives
        // 3. Two null texts fall through to 1, so this conversion returns a plain int and needs no
        // text().
        QTest::newRow("book second kind: asset")
            << Code([] { return QString::number(NkUpgradeOlderCodes::HrkTipi2(u"2"_s, u"1"_s)); }) << u"2"_s;
        QTest::newRow("book second kind: depreciation")
            << Code([] { return QString::number(NkUpgradeOlderCodes::HrkTipi2(u"0"_s, u"1"_s)); }) << u"3"_s;
        QTest::newRow("book second kind: other")
            << Code([] { return QString::number(NkUpgradeOlderCodes::HrkTipi2({}, {})); }) << u"1"_s;
        // The old prefix is cut from the front by its length: CRHR15 loses four characters and
        // becomes CH_15, FAT22 loses three and becomes FT_22. In the mixed case below FAT decides,
        // so three characters go from the front of CRHRFAT9, which leaves RFAT9 behind FT_.
        QTest::newRow("link: current account") << Code([] { return NkUpgradeOlderCodes::DisHrKodu(u"CRHR15"_s); })
                                               << u"CH_15"_s;
        QTest::newRow("link: cash") << Code([] { return NkUpgradeOlderCodes::DisHrKodu(u"KSHR3"_s); }) << u"KH_3"_s;
        QTest::newRow("link: bank") << Code([] { return NkUpgradeOlderCodes::DisHrKodu(u"BNHR8"_s); }) << u"BH_8"_s;
        QTest::newRow("link: invoice") << Code([] { return NkUpgradeOlderCodes::DisHrKodu(u"FAT22"_s); }) << u"FT_22"_s;
        QTest::newRow("link: cheque") << Code([] { return NkUpgradeOlderCodes::DisHrKodu(u"CS5"_s); }) << u"CS_5"_s;
        // the later pattern wins, counted from its own place
        QTest::newRow("link: both") << Code([] { return NkUpgradeOlderCodes::DisHrKodu(u"CRHRFAT9"_s); })
                                    << u"FT_RFAT9"_s;
        // QString compares null and empty as equal, so this row accepts either as the answer for
        // an unknown prefix.
        QTest::newRow("link: none") << Code([] { return NkUpgradeOlderCodes::DisHrKodu(u"XYZ"_s); }) << QString();
        // The length of the code decides. Two characters give the first one, three give the first
        // two, and other lengths return the second argument: "10" gives "1", "100" gives "10", but
        // "100.01" gives the "100" passed in. The one-character row at the end of the table takes
        // this last way too.
        QTest::newRow("parent: two") << Code([] { return NkUpgradeOlderCodes::UstHesapKodu(u"10"_s, u"X"_s); })
                                     << u"1"_s;
        QTest::newRow("parent: three") << Code([] { return NkUpgradeOlderCodes::UstHesapKodu(u"100"_s, u"X"_s); })
                                       << u"10"_s;
        QTest::newRow("parent: other") << Code([] { return NkUpgradeOlderCodes::UstHesapKodu(u"100.01"_s, u"100"_s); })
                                       << u"100"_s;
        // Name and flag decide together. The same collateral name gives 3 with the flag set and no
        // code without it, so a caller that drops the flag loses the kind.
        QTest::newRow("cheque kind: own bill")
            << Code([] { return text(NkUpgradeOlderCheques::CekSenetKodlari(u"Kendi Senedim"_s, false)); }) << u"4"_s;
        QTest::newRow("cheque kind: collateral")
            << Code([] { return text(NkUpgradeOlderCheques::CekSenetKodlari(u"Verilen Teminat Çeki"_s, true)); })
            << u"3"_s;
        QTest::newRow("cheque kind: collateral name, not collateral")
            << Code([] { return text(NkUpgradeOlderCheques::CekSenetKodlari(u"Verilen Teminat Çeki"_s, false)); })
            << u"<none>"_s;
        // This row and the next differ in the last argument alone, which moves the code from 31 to
        // 32. The collateral row after them sets the third argument instead.
        QTest::newRow("cheque status: bank-processed and paid") << Code([] {
            return text(NkUpgradeOlderCheques::CekSenetDurumKodu(u"Kendi Çekim"_s, u"Banka İşlemli"_s, false, true));
        }) << u"32"_s;
        QTest::newRow("cheque status: bank-processed, not paid") << Code([] {
            return text(NkUpgradeOlderCheques::CekSenetDurumKodu(u"Kendi Çekim"_s, u"Banka İşlemli"_s, false, false));
        }) << u"31"_s;
        QTest::newRow("cheque status: collateral returned") << Code([] {
            return text(NkUpgradeOlderCheques::CekSenetDurumKodu(u"Verilen Teminat Snd."_s, u"Geri Alındı"_s, true, false));
        }) << u"42"_s;
        QTest::newRow("cheque status: none") << Code([] {
            return text(NkUpgradeOlderCheques::CekSenetDurumKodu(u"Müşteri Çeki"_s, u"Teminatta"_s, false, false));
        }) << u"<none>"_s;
        QTest::newRow("parent: one") << Code([] { return NkUpgradeOlderCodes::UstHesapKodu(u"1"_s, u"X"_s); })
                                     << u"X"_s;
    }
    void codeTables()
    {
        QFETCH(Code, code);
        QFETCH(QString, expected);
        QCOMPARE(code(), expected);
    }

    // The ERP module in its binding order, with each log line.
    void routineOrder()
    {
        QStringList names;
        QStringList lines;
        QStringList missing;
        for (const NkOlderRoutine &routine : NkUpgradeOlderRoutines::Order()) {
            // Order() holds the routines of more than one module in one list; the positions
            // checked below count the ERP routines alone.
            if (routine.module != u"OM"_s)
                continue;
            names << routine.name;
            lines << routine.logLine;
            // Names are collected instead of failing at once, so the comparison below shows which
            // routines have no function to call.
            if (!routine.run)
                missing << routine.name;
        }
        QCOMPARE(missing, QStringList());
        QCOMPARE(names.size(), 24);
        QCOMPARE(names.mid(0, 3), QStringList({u"CariAktar"_s, u"CariDovizAktar"_s, u"StokAktar"_s}));
        QCOMPARE(names.mid(10, 4), QStringList({u"BankaAktar"_s, u"CariHareketAktar"_s, u"BankaHareketAktar"_s,
                                                u"KasaHareketAktar"_s}));
        QCOMPARE(names.mid(21), QStringList({u"CekSenetAktar"_s, u"BasitUretimAktar"_s, u"BasitUretimHareketAktar"_s}));
        QCOMPARE(names.mid(15, 4), QStringList({u"FaturaAktar"_s, u"IrsaliyeAktar"_s, u"SiparisAktar"_s,
                                                u"TeklifAktar"_s}));
        QCOMPARE(lines.value(16), u"İrsaliye Aktarımı yapılıyor"_s);
        QCOMPARE(lines.value(20), u"Hareket Açıklama Aktarımı yapılıyor"_s);
        QCOMPARE(lines.value(23), u"Basit Üretim Hareket Aktarımı yapılıyor"_s);
        // every module is complete: the wizard offers all three
        QVERIFY(NkUpgradeOlderRoutines::Complete(u"GM"_s));
        QVERIFY(NkUpgradeOlderRoutines::Complete(u"IM"_s));
        QVERIFY(NkUpgradeOlderRoutines::Complete(u"OM"_s));
        QCOMPARE(NkUpgradeOlderRoutines::Modules().keys().size(), 3);
    }

    // Places found on one record serve another only while its names stand
    // there; a name a record lacks is looked for again.
    void placesFollowTheNames()
    {
        // The fields get names but no values, which is enough because places are found by name.
        const auto record = [](const QStringList &names) {
            QSqlRecord fields;
            for (const QString &name : names)
                fields.append(QSqlField(name, QMetaType::fromType<QString>()));
            return fields;
        };
        // One column of each form. Only the text and number columns have a source name to be
        // placed; the constant has none, and the looked-up column stays at -1 even when its name
        // is in the record.
        const QList<NkOlderColumn> columns{{u"A"_s, u"X"_s, NkOlderForm::Text},
                                           {u"B"_s, u"Y"_s, NkOlderForm::Number},
                                           {u"C"_s, {}, NkOlderForm::Constant, 1},
                                           {u"D"_s, u"Z"_s, NkOlderForm::LookedUp}};
        // One object serves all four calls on purpose, since the places it keeps from one record
        // to the next are what is being tested. A fresh object for each call would prove nothing.
        NkOlderPlaces places;
        QCOMPARE(places.Of(record({u"X"_s, u"Y"_s}), columns), QList<int>({0, 1, -1, -1}));
        // The names have moved: X is now at 2 and Y at 0. Places kept from the record before, 0
        // and 1, would read Y as X and Z as Y. Z stands at 1, yet the fourth column stays at -1.
        QCOMPARE(places.Of(record({u"Y"_s, u"Z"_s, u"X"_s}), columns), QList<int>({2, 0, -1, -1}));
        QCOMPARE(places.Of(record({u"W"_s, u"Y"_s}), columns), QList<int>({-1, 1, -1, -1}));
        // X was missing from the record before and is back. The -1 found there must not stick, or
        // the column would stay empty for the rest of a table.
        QCOMPARE(places.Of(record({u"X"_s, u"Y"_s}), columns), QList<int>({0, 1, -1, -1}));
    }

    // Qt Test calls this before the first test function, wherever it is declared, so the targets
    // are filled when the value tests start.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_site = std::make_unique<OlderProductSite>();
        m_source = m_site->source(true);
        m_erp = m_site->target(u"pelmardb"_s);
        m_ledger = m_site->target(u"gmuhasebedb"_s);
        m_book = m_site->target(u"imuhasebedb"_s);
        // FIS_TIPINO_1_GEN comes with the ledger's structure; the old counter does not.
        dbRun(*m_ledger, {u"CREATE SEQUENCE FISTURU1_GEN"_s, u"ALTER SEQUENCE FISTURU1_GEN RESTART WITH 40"_s,
                          u"ALTER SEQUENCE FIS_TIPINO_1_GEN RESTART WITH 5"_s});
        // The ERP routines are called one by one here, twenty of the twenty-four that
        // routineOrder() counts. The four document routines are left out, so nothing in this class
        // may expect rows from them.
        runModule(*m_erp, [](NkUpgradeCopy &copy) {
            NkUpgradeOlderTransfer transfer(copy);
            namespace F = NkUpgradeOlderFinance;
            namespace S = NkUpgradeOlderStock;
            // The braces form one list of function pointers, so every routine in it needs the same
            // signature. They run from left to right with the same transfer object.
            for (const auto &routine : {F::CariAktar, F::CariDovizAktar, S::StokAktar, S::GrupAktar, S::DepoAktar,
                                        F::DovizAktar, F::DovizHareketAktar, F::KasaAktar, S::StokBirimAktar,
                                        S::StokPaketAktar, F::BankaAktar, F::CariHareketAktar, F::BankaHareketAktar,
                                        F::KasaHareketAktar, S::StokHareketAktar, S::SeriNoAktar,
                                        NkUpgradeOlderNotes::HareketAciklamaAktar,
                                        NkUpgradeOlderCheques::CekSenetAktar,
                                        NkUpgradeOlderProduction::BasitUretimAktar,
                                        NkUpgradeOlderProduction::BasitUretimHareketAktar})
                routine(transfer);
        });
        runModule(*m_ledger, [](NkUpgradeCopy &copy) { NkUpgradeOlderRoutines::Run(u"GM"_s, copy); });
        runModule(*m_book, [](NkUpgradeCopy &copy) { NkUpgradeOlderRoutines::Run(u"IM"_s, copy); });
    }

    // Connections go first and the site that made them last. Resetting an empty pointer does
    // nothing, so this also holds when the setup ended early.
    void cleanupTestCase()
    {
        m_source.reset();
        m_erp.reset();
        m_ledger.reset();
        m_book.reset();
        m_site.reset();
    }

    // Every table and column the routines write is in a target made by the
    // creation text and the module scripts.
    void everyMappedColumnIsInTheTarget_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("ERP") << u"OM"_s;
        QTest::newRow("general ledger") << u"GM"_s;
        QTest::newRow("business book") << u"IM"_s;
    }
    void everyMappedColumnIsInTheTarget()
    {
        QFETCH(QString, module);
        TNkAdConnection &target = module == u"OM"_s ? *m_erp : module == u"GM"_s ? *m_ledger : *m_book;
        // The ERP mappings are spread over five classes and have to be joined here; a further
        // class with ERP mappings must be added by hand. The ledger class serves both remaining
        // modules and picks by the module code.
        const QList<NkOlderTable> tables = module == u"OM"_s
                                               ? NkUpgradeOlderFinance::Mappings() + NkUpgradeOlderProduction::Mappings()
                                                     + NkUpgradeOlderStock::Mappings() + NkUpgradeOlderCheques::Mappings()
                                                     + NkUpgradeOlderNotes::Mappings()
                                               : NkUpgradeOlderLedger::Mappings(module);
        // Comparing with an empty list, not a count, makes a failure print the missing names.
        QCOMPARE(olderMissingColumns(target, tables), QStringList());
    }

    // Each pair works together: the _data function lays out the expected rows, and the check gets
    // just the connection. Rows and connection must therefore belong to the same target. Stock,
    // cheques and notes are ERP tables as well and read m_erp.
    void erpValues_data() { olderExpectedRows(Expected::Erp()); }
    void erpValues() { olderCheck(*m_erp); }

    void stockValues_data() { olderExpectedRows(Expected::Stock()); }
    void stockValues() { olderCheck(*m_erp); }

    void chequeValues_data() { olderExpectedRows(Expected::Cheques()); }
    void chequeValues() { olderCheck(*m_erp); }

    void noteValues_data() { olderExpectedRows(Expected::Notes()); }
    void noteValues() { olderCheck(*m_erp); }

    void ledgerValues_data() { olderExpectedRows(Expected::Ledger()); }
    void ledgerValues() { olderCheck(*m_ledger); }

    void bookValues_data() { olderExpectedRows(Expected::Book()); }
    void bookValues() { olderCheck(*m_book); }

    // What was written otherwise than it stands is listed without its value;
    // what stayed behind is counted per routine and reason.
    void listedRowsAndCounts()
    {
        // The arguments are table, key and column. Several expected entries have a counterpart
        // that must not be listed, here CARI 1 against CARI 2 below; without it a transfer that
        // lists every row would pass.
        QVERIFY(olderListed(m_problems, u"CARI"_s, u"1"_s, u"ADI"_s));
        QVERIFY(olderListed(m_problems, u"BANKA_ADI"_s, u"2"_s, u"ADRESI"_s));
        QVERIFY(olderListed(m_problems, u"CARIHR"_s, u"4"_s, u"ISLEM_TURU"_s));
        QVERIFY(olderListed(m_problems, u"CARIHR"_s, u"4"_s, u"BANKA_ADI"_s));
        QVERIFY(olderListed(m_problems, u"YEVMIYEHR"_s, u"2"_s, u"UST_HESAP_KODU"_s));
        QVERIFY(olderListed(m_problems, u"HAREKET"_s, u"3"_s, u"HRK_TIPI"_s));
        QVERIFY(!olderListed(m_problems, u"CARI"_s, u"2"_s, u"ADI"_s));
        QVERIFY(olderListed(m_problems, u"STOK_BIRIMLERI"_s, u"2"_s, u"HASSASIYET"_s));
        QVERIFY(olderListed(m_problems, u"STOK_BIRIMLERI"_s, u"3"_s, u"HASSASIYET"_s));
        QVERIFY(!olderListed(m_problems, u"STOK_BIRIMLERI"_s, u"1"_s, u"HASSASIYET"_s));
        QVERIFY(olderListed(m_problems, u"SERI_NO"_s, u"2"_s, u"BLSTKODU"_s));
        QVERIFY(!olderListed(m_problems, u"SERI_NO"_s, u"1"_s, u"BLSTKODU"_s));
        // The whole line is compared, so the number in it counts too: a second row left behind for
        // the same reason would change the text and fail here.
        QVERIFY(m_log.contains(u"StokHareketAktar: 1 kayıt aktarılmadı (stok kartı olmayan hareket)"_s));
        QVERIFY(olderListed(m_problems, u"CEK_SENET"_s, u"126"_s, u"EVRAK_DURUMU"_s));
        QVERIFY(olderListed(m_problems, u"CEK_SENET"_s, u"107"_s, u"BANKA_ADI"_s));
        QVERIFY(!olderListed(m_problems, u"CEK_SENET"_s, u"102"_s, u"BANKA_ADI"_s));
        QVERIFY(olderListed(m_problems, u"HRK_ACIKLAMA"_s, u"5"_s, u"BLHRKODU"_s));
        QVERIFY(!olderListed(m_problems, u"HRK_ACIKLAMA"_s, u"4"_s, u"BLHRKODU"_s));
        QVERIFY(m_log.contains(u"CekSenetAktar: 1 kayıt aktarılmadı (türü ve durumu kod vermeyen çek/senet)"_s));
        // Runs over the problems of all three modules: a reason may say what happened to a row,
        // but not repeat this piece of old data.
        for (const NkTransferProblem &problem : m_problems)
            QVERIFY2(!problem.reason.contains(u"Ayşe"_s), qPrintable(problem.reason));
        QVERIFY(m_log.contains(u"CariHareketAktar: 1 kayıt aktarılmadı (taksit hareketi)"_s));
        QVERIFY(m_log.contains(u"BankaHareketAktar: 1 kayıt aktarılmadı (ödenmemiş ya da tahsil edilmemiş çek/senet)"_s));
        QVERIFY(m_log.contains(u"BankaHareketAktar: 1 kayıt aktarılmadı (aktarılmayan hareket türü)"_s));
        QVERIFY(m_log.contains(u"BasitUretimHareketAktar: 1 kayıt aktarılmadı (stok kartı olmayan reçete satırı)"_s));
        QVERIFY(m_log.contains(u"IMKDVAktar: 1 kayıt aktarılmadı (KDV oranı 0)"_s));
    }

    // The modules' log lines in their order; generators past the largest
    // keys; the receipt numbers go on from the old kinds' counters.
    void logAndGenerators()
    {
        // The space after the prefix matters. It keeps out count lines such as the one that starts
        // with IMKDVAktar, which begins with IM but is not a step of the module.
        QCOMPARE(linesStarting(m_log, {u"GM "_s, u"IM "_s}),
                 QStringList({u"GM Hesap Planı Aktarımı yapılıyor"_s, u"GM Fiş Aktarımı yapılıyor"_s,
                              u"GM Fiş Hareket Aktarımı yapılıyor"_s, u"GM Açıklama Aktarımı yapılıyor"_s,
                              u"GM KDV Aktarımı yapılıyor"_s, u"GM Demirbaş Aktarımı yapılıyor"_s,
                              u"GM Generatörler SET ediliyor"_s, u"IM Açıklama Aktarımı yapılıyor"_s,
                              u"IM Envanter Aktarımı yapılıyor"_s, u"IM Hareket Aktarımı yapılıyor"_s,
                              u"IM KDV Aktarımı yapılıyor"_s, u"IM Hesap Planı Aktarımı yapılıyor"_s,
                              u"IM Demirbaş Aktarımı yapılıyor"_s}));
        // GEN_ID with a step of 0 reads a generator without moving it, and RDB$DATABASE has a
        // single row, so the query yields one value.
        const auto generator = [](TNkAdConnection &target, const QString &name) {
            return dbScalar(target, u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
        };
        // These are lower bounds: a generator below the largest key written would hand out a key
        // that is already taken. Where it stands beyond that does not matter here.
        QVERIFY(generator(*m_erp, u"CARI_GEN"_s) >= 2);
        QVERIFY(generator(*m_erp, u"CARIHR_GEN"_s) >= 4);
        QVERIFY(generator(*m_erp, u"BANKAHR_GEN"_s) >= 3);
        QVERIFY(generator(*m_erp, u"CARI_DOVIZ_GEN"_s) > 12);
        QVERIFY(generator(*m_erp, u"BASIT_URETIMHR_GEN"_s) >= 3);
        QVERIFY(generator(*m_erp, u"STOK_GEN"_s) >= 3);
        QVERIFY(generator(*m_erp, u"DEPO_GEN"_s) >= 2);
        QVERIFY(generator(*m_erp, u"STOK_BIRIMLERI_GEN"_s) >= 3);
        QVERIFY(generator(*m_erp, u"STOK_PAKET_DT_GEN"_s) >= 2);
        QVERIFY(generator(*m_erp, u"SERI_NO_GEN"_s) >= 3);
        QVERIFY(generator(*m_erp, u"HRK_ACIKLAMA_GEN"_s) >= 5);
        // the transfer and carry-over keys came from the generator past the movements
        QCOMPARE(dbScalar(*m_erp, u"SELECT COUNT(*) FROM STOKHR WHERE BLKODU>GEN_ID(STOKHR_GEN, 0)"_s).toInt(), 0);
        // The check above also holds for an empty table; the exact count shows that there were
        // rows to compare.
        QCOMPARE(dbScalar(*m_erp, u"SELECT COUNT(*) FROM STOKHR"_s).toInt(), 5);
        QVERIFY(generator(*m_ledger, u"YEVMIYE_GEN"_s) >= 4);
        QVERIFY(generator(*m_ledger, u"DEMIRBAS_DONEM_GEN"_s) >= 100);
        QVERIFY(generator(*m_book, u"HAREKET_GEN"_s) >= 3);
        // This one is exact: 45 is the sum of the two values given to the counters in
        // initTestCase(), 40 and 5.
        QCOMPARE(generator(*m_ledger, u"FIS_TIPINO_1_GEN"_s), qint64(45));
    }

    // An empty old table writes nothing and moves no generator.
    void emptyTablesWriteNothing()
    {
        // Source and target are local, so the filled ledger that other tests read is not touched.
        // The copy is also made here and not through runModule(), which would add to the shared
        // log.
        auto source = m_site->source(false);
        auto target = m_site->target(u"gmuhasebedb"_s);
        // The three values are joined into one text, so a single comparison covers them all and a
        // failure shows them side by side.
        const auto generators = [&] {
            return dbColumn(*target, u"SELECT GEN_ID(HESAP_PLANI_GEN, 0) || ' ' || GEN_ID(YEVMIYE_GEN, 0) || ' ' || "
                                     "GEN_ID(DEMIRBAS_GEN, 0) FROM RDB$DATABASE"_s);
        };
        // Taken after the target is built, because creating it may already have moved generators;
        // only the change made by the run counts.
        const QStringList before = generators();
        NkUpgradeCopy copy(m_site->genel, *source, *target);
        copy.demirbas = true;
        NkUpgradeOlderRoutines::Run(u"GM"_s, copy);
        QCOMPARE(generators(), before);
        for (const QString &table : {u"HESAP_PLANI"_s, u"YEVMIYE"_s, u"YEVMIYEHR"_s, u"DEMIRBAS"_s})
            QCOMPARE(dbScalar(*target, u"SELECT COUNT(*) FROM "_s + table).toInt(), 0);
        QVERIFY(copy.Problems().isEmpty());
    }

    // A second run into the same target stops at the first duplicate key; the
    // statement in hand names no old value.
    void aDuplicateKeyStops()
    {
        // The target is new but the source is the filled one: without old rows the second run
        // would insert nothing and no key could clash.
        auto target = m_site->target(u"gmuhasebedb"_s);
        NkUpgradeCopy copy(m_site->genel, *m_source, *target);
        {
            // The block ends the first transfer before the second one starts on the same copy.
            NkUpgradeOlderTransfer transfer(copy);
            NkUpgradeOlderLedger::GMHesapPlaniAktar(transfer);
        }
        // Declared outside the try block so that the handler can still ask its writer for the last
        // statement.
        NkUpgradeOlderTransfer transfer(copy);
        try {
            NkUpgradeOlderLedger::GMHesapPlaniAktar(transfer);
            // Reached only if the second run throws nothing; QFAIL then records the failure and
            // leaves the function.
            QFAIL("a duplicate key was taken");
        } catch (const NkDbError &error) {
            // The statement must be the insert itself, without values. A text value written into
            // the SQL would bring a quote character with it, so the search for one covers old
            // texts beyond the single word looked for.
            QVERIFY(error.statement().startsWith(u"INSERT INTO HESAP_PLANI"_s));
            QVERIFY(!error.statement().contains(u"Hazır"_s));
            QVERIFY(!error.statement().contains(u'\''));
            QCOMPARE(transfer.Writer().SonKomut(), error.statement());
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// below, after the class.
MERKAN_TEST_MAIN(TestUpgradeOlder)
#include "tst_upgradeolder.moc"
