/*
 * Checks how texts from older databases and transfers arrive in the typed columns of the ERP
 * tables. initTestCase runs the older products' routines once over the company-year in oldRows,
 * and the olderProducts tests only read the tables and the problem list it leaves. The other tests
 * work on the shared valueTextCases, where the case at index i has the key i + 1. Three Writer
 * functions carry those cases into an emptied CARIHR and return a Written, which
 * everyWriterReadsTheTable compares with what the case's kind and the writer's own rule demand.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkColumnValue.h"
#include "dblife/NkTransferCopier.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderRoutines.h"
#include "dblife/NkUpgradeOlderTransfer.h"
#include "dblife/NkUpgradeRowWriter.h"
#include "dblife/NkUpgradeTables.h"
#include "dblife/NkIntegerRange.h"
#include "tests/dblife/OlderProductSite.h"
#include "tests/dblife/ValueTextCases.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QHash>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// An older product's company-year whose flags are '1', '0' and '2' and whose rates are not whole.
const QStringList oldRows{
    u"INSERT INTO BANKA (BLBKKODU, BANKA_ADI, POS_KULLAN, HESAP_NO) VALUES (1, 'Bir', '1', 'TR1')"_s,
    u"INSERT INTO BANKA (BLBKKODU, BANKA_ADI, POS_KULLAN, HESAP_NO) VALUES (2, 'İki', '0', 'TR2')"_s,
    u"INSERT INTO BANKA (BLBKKODU, BANKA_ADI, POS_KULLAN, HESAP_NO) VALUES (3, 'Üç', '2', 'TR3')"_s,
    u"INSERT INTO CARIHR (BLCHKODU, BLCRKODU, TARIHI, VADE, MUH_DURUM, DVZKUL, DVZ_ALIS, DVZ_SATIS, KPBDVZ, "
    "DVZ_HSISLE, IS_TURU) VALUES (1, 0, '2024-03-01', '2024-04-01', '2', '1', 1.2345, 1.25, '0', '1', 'Nakit')"_s,
    u"INSERT INTO KASAHR (BLKHKODU, IS_TURU, KPB_TUTAR, DVZKUL, KPBDVZ, DVZ_ALIS, DVZ_SATIS, TARIHI) "
    "VALUES (1, '1', 10, '1', '1', 1.2345, 1.25, '2024-03-07')"_s,
    u"INSERT INTO KASAHR (BLKHKODU, IS_TURU, KPB_TUTAR, DVZKUL, KPBDVZ, TARIHI) VALUES (2, '0', 10, '0', '0', "
    "'2024-03-07')"_s,
    u"INSERT INTO KASAHR (BLKHKODU, IS_TURU, KPB_TUTAR, DVZKUL, KPBDVZ, TARIHI) VALUES (3, '0', 10, '2', '2', "
    "'2024-03-07')"_s,
    u"INSERT INTO STOKHR (BLSHKODU, BLSTKODU, IS_TURU, TARIHI, MIKTARI, KPB_TUTAR, DVZKUL, KPBDVZ, DVZ_HSISLE, "
    "DVZ_ALIS, DVZ_SATIS) VALUES (1, 1, '1', '2024-02-01', 5, 50, '1', '0', '1', 1.2345, 1.25)"_s,
    u"INSERT INTO STOKHR (BLSHKODU, BLSTKODU, IS_TURU, TARIHI, MIKTARI, KPB_TUTAR, DVZKUL, KPBDVZ, DVZ_HSISLE) "
    "VALUES (2, 1, '0', '2024-02-02', 3, 30, '0', '1', '0')"_s,
    u"INSERT INTO STOKHR (BLSHKODU, BLSTKODU, IS_TURU, TARIHI, MIKTARI, KPB_TUTAR, DVZKUL, KPBDVZ, DVZ_HSISLE) "
    "VALUES (3, 1, '1', '2024-02-03', 1, 10, '2', '2', '2')"_s,
    u"INSERT INTO FATURA (BLFTKODU, FATDURUM, BLCRKODU, FATURA_NO, TARIHI, STOK_FIYAT, CARIHR_ISLE, DVZKUL, "
    "KPBDVZ_CR, DVZ_HSISLE_CR, IPTAL) VALUES (1, 0, 0, 'F-1', '2024-03-01', 1, '1', '1', '0', '1', '0')"_s,
    u"INSERT INTO FATURA (BLFTKODU, FATDURUM, BLCRKODU, FATURA_NO, TARIHI, STOK_FIYAT, CARIHR_ISLE, DVZKUL, "
    "KPBDVZ_CR, DVZ_HSISLE_CR, IPTAL) VALUES (2, 0, 0, 'F-2', '2024-03-02', 1, '0', '0', '1', '0', '0')"_s,
    u"INSERT INTO FATURA (BLFTKODU, FATDURUM, BLCRKODU, FATURA_NO, TARIHI, STOK_FIYAT, CARIHR_ISLE, DVZKUL, "
    "KPBDVZ_CR, DVZ_HSISLE_CR, IPTAL) VALUES (3, 0, 0, 'F-3', '2024-03-03', 1, '2', '2', '2', '2', '0')"_s,
    // a flag that reads as no whole number
    u"INSERT INTO FATURA (BLFTKODU, FATDURUM, BLCRKODU, FATURA_NO, TARIHI, STOK_FIYAT, CARIHR_ISLE, DVZKUL, "
    "KPBDVZ_CR, DVZ_HSISLE_CR, IPTAL) VALUES (4, 0, 0, 'F-4', '2024-03-04', 1, 'E', ' 1 ', '', '1.6', '0')"_s,
    u"INSERT INTO FATURAKUR (BLFKKODU, BLFTKODU, DVZBRM, DVZ_ALIS, DVZ_SATIS) VALUES (1, 1, 'USD', 1.2345, 1.25)"_s,
    u"INSERT INTO IRSALIYE (BLIRKODU, GELEN_GIDEN, BLCRKODU, IRSALIYE_NO, TARIHI, STOK_FIYAT, CARIHR_ISLE, DVZKUL, "
    "KPBDVZ_CR, DVZ_HSISLE_CR, FATURALANDI) VALUES (1, '0', 0, 'I-1', '2024-03-01', 1, '1', '1', '0', '1', '1')"_s,
    u"INSERT INTO IRSALIYE (BLIRKODU, GELEN_GIDEN, BLCRKODU, IRSALIYE_NO, TARIHI, STOK_FIYAT, CARIHR_ISLE, DVZKUL, "
    "KPBDVZ_CR, DVZ_HSISLE_CR, FATURALANDI) VALUES (2, '1', 0, 'I-2', '2024-03-02', 1, '0', '0', '1', '0', '0')"_s,
    u"INSERT INTO IRSALIYE (BLIRKODU, GELEN_GIDEN, BLCRKODU, IRSALIYE_NO, TARIHI, STOK_FIYAT, CARIHR_ISLE, DVZKUL, "
    "KPBDVZ_CR, DVZ_HSISLE_CR, FATURALANDI) VALUES (3, '0', 0, 'I-3', '2024-03-03', 1, '2', '2', '2', '2', '2')"_s,
    u"INSERT INTO SIPARIS (BLSPKODU, GELEN_GIDEN, FATURALANDI, BLCRKODU, SIPARIS_NO, TARIHI, STOK_FIYAT, DVZKUL, "
    "KPBDVZ) VALUES (1, '0', '1', 0, 'S-1', '2024-03-01', 1, '1', '1')"_s,
    u"INSERT INTO SIPARIS (BLSPKODU, GELEN_GIDEN, FATURALANDI, BLCRKODU, SIPARIS_NO, TARIHI, STOK_FIYAT, DVZKUL, "
    "KPBDVZ) VALUES (2, '1', '0', 0, 'S-2', '2024-03-02', 1, '0', '0')"_s,
    u"INSERT INTO SIPARIS (BLSPKODU, GELEN_GIDEN, FATURALANDI, BLCRKODU, SIPARIS_NO, TARIHI, STOK_FIYAT, DVZKUL, "
    "KPBDVZ) VALUES (3, '0', '2', 0, 'S-3', '2024-03-03', 1, '2', '2')"_s,
    u"INSERT INTO CEKSENET (BLCSKODU, BLCRKODU, TEMINAT_MI, EVRAK_TURU, EVRAK_DURUMU, TARIHI, KPB_TUTAR, KPBDVZ, "
    "DVZ_ALIS) VALUES (1, 0, '1', 'Alınan Teminat Çeki', 'Portföy', '2024-04-01', 100, '1', 1.2345)"_s,
    u"INSERT INTO CEKSENET (BLCSKODU, BLCRKODU, TEMINAT_MI, EVRAK_TURU, EVRAK_DURUMU, TARIHI, KPB_TUTAR, KPBDVZ) "
    "VALUES (2, 0, '0', 'Müşteri Çeki', 'Portföy', '2024-04-02', 100, '0')"_s,
    u"INSERT INTO CEKSENET (BLCSKODU, BLCRKODU, TEMINAT_MI, EVRAK_TURU, EVRAK_DURUMU, TARIHI, KPB_TUTAR, KPBDVZ) "
    "VALUES (3, 0, '2', 'Müşteri Çeki', 'Portföy', '2024-04-03', 100, '2')"_s,
};

// Firebird's text of a stored value; "<null>" for NULL.
QString stored(TNkAdConnection &target, const QString &table, const QString &column, const QString &where)
{
    // A single value is read, so the condition has to pick one row.
    return dbScalar(target, u"SELECT %1 FROM %2 WHERE %3"_s.arg(storedTextSql(column), table, where)).toString();
}

// What a writer left of the table's rows: each row's stored text ("<absent>"
// for no row), the list's entries and the errors it raised, by key.
struct Written
{
    // stored gets an entry for each case, the other two only where something happened; value(key)
    // then yields an empty list or text, which is what the comparison expects of a case without
    // trouble.
    QHash<int, QString> stored;
    QHash<int, QList<NkTransferProblem>> listed;
    QHash<int, QString> raised;
};

using Writer = std::function<Written(OlderProductSite &, TNkAdConnection &)>;

// Turns a condition on the cases into the keys their rows have, index + 1, as valueTextSource and
// readBack use them.
QList<int> keysOf(const std::function<bool(const ValueTextCase &)> &which)
{
    QList<int> keys;
    for (int i = 0; i < valueTextCases().size(); ++i)
        if (which(valueTextCases()[i]))
            keys << i + 1;
    return keys;
}

// Runs after the writer is done. A missing row and a NULL stay apart: no line from the query gives
// "<absent>", while storedTextSql turns NULL into "<null>". Only the case's own column is read,
// because each case fills just one.
void readBack(TNkAdConnection &target, Written &written, const QList<NkTransferProblem> &problems)
{
    for (int key = 1; key <= valueTextCases().size(); ++key) {
        const QString column = valueTextCases()[key - 1].column;
        const QStringList row =
            dbColumn(target, u"SELECT %1 FROM CARIHR WHERE BLKODU=%2"_s.arg(storedTextSql(column)).arg(key));
        written.stored[key] = row.isEmpty() ? u"<absent>"_s : row[0];
    }
    // A problem whose key is no number lands under 0, since toInt() returns 0 on failure. Case
    // keys start at 1, so the test can look there for entries that belong to no case.
    for (const NkTransferProblem &problem : problems)
        written.listed[problem.key.toInt()] << problem;
}

// Feeds the cases to the row writer one at a time: Begin names the table and the source key, Key
// and Text set the columns, Write stores the row. A number outside the range makes Write throw;
// the message is noted under its key and the loop goes on with the next case, so one bad row does
// not hide the rest.
Written olderTransfer(OlderProductSite &, TNkAdConnection &target)
{
    Written written;
    NkUpgradeRowWriter writer(target, {});
    for (int key = 1; key <= valueTextCases().size(); ++key) {
        const ValueTextCase &row = valueTextCases()[key - 1];
        writer.Begin(u"CARIHR"_s, QString::number(key));
        writer.Key(u"BLKODU"_s, key);
        writer.Text(row.column, row.text);
        try {
            writer.Write();
        } catch (const NkDbError &error) {
            written.raised[key] = error.message();
        }
    }
    writer.Finish();
    readBack(target, written, writer.Problems());
    return written;
}

// The upgrade copy stops at a number below its small integers' range: those rows go one by one.
Written upgradeCopy(OlderProductSite &site, TNkAdConnection &target)
{
    Written written;
    // Such as -40000 for a column that starts at -32768. The sign tells the two ends apart,
    // because a number above the range does not stop the copy.
    const auto belowRange = [](const ValueTextCase &row) {
        return row.kind == ValueTextCase::OutOfRange && row.text.startsWith(u'-');
    };
    QList<NkTransferProblem> problems;
    // Each call builds a source database holding only the given keys and copies its whole CARIHR.
    // The problems are collected after the catch, so those found before an error are not lost. The
    // connection is declared after its database and therefore closes first.
    const auto copy = [&](const QList<int> &keys) {
        const auto source = TestDatabase::createdWith(valueTextSource(keys));
        auto connection = source->connection();
        connection->Open();
        NkUpgradeCopy upgrade(site.genel, *connection, target);
        try {
            upgrade.TabloAktar(NkUpgradeEntry::Parse(u"CARIHR"_s));
        } catch (const NkDbError &error) {
            // With a single key this names the row at fault. In the large batch an error is put on
            // the first key, where no error is expected, and so fails the comparison.
            written.raised[keys.value(0)] = error.message();
        }
        problems << upgrade.Problems();
    };
    // The rows that cannot stop the copy go together, and each of the others gets a run of its
    // own. In one batch, the first number below the range would leave the rows after it uncopied,
    // and they would read as absent.
    copy(keysOf([&](const ValueTextCase &row) { return !belowRange(row); }));
    for (const int key : keysOf(belowRange))
        copy({key});
    readBack(target, written, problems);
    return written;
}

// Copies all cases in one run with nothing caught here: this writer is expected to list a number
// outside the range and go on. An error that does come up leaves through the caller, which fails
// the test.
Written engineTransfer(OlderProductSite &site, TNkAdConnection &target)
{
    Written written;
    const auto source = TestDatabase::createdWith(valueTextSource());
    auto connection = source->connection();
    connection->Open();
    NkTransferCopier copier(site.genel, *connection, target, 100);
    copier.Copy({});
    readBack(target, written, copier.Problems());
    return written;
}

// What the whole number's range says of a text the column cannot hold, as the older products' writer says it.
QString outOfRange(const QString &text, int key)
{
    // For the text " 40000 " and key 7 this gives "... sütunu 40000 değerini tutamaz (... kayıt:
    // 7)". The column's name is fixed, so the function fits only cases of DOVIZ_HES_ISLE.
    return u"CARIHR.DOVIZ_HES_ISLE sütunu %1 değerini tutamaz (-32768 - 32767 arası; kayıt: %2)"_s.arg(text.trimmed())
        .arg(key);
}

// Each name other than VADESI and DOVIZ_ALIS counts as a whole number. A case for a further date
// or rate column needs its own branch here, or it will be judged by the flag rules.
NkColumnKind kindOf(const QString &column)
{
    return column == u"VADESI"_s ? NkColumnKind::Stamp
           : column == u"DOVIZ_ALIS"_s ? NkColumnKind::Number
                                       : NkColumnKind::Integer;
}

// The wording comes from the same function the program offers, so the writers' comparison does not
// pin the text itself. For whole numbers olderProductsNameWhatDoesNotConvert spells it out.
QString reasonOf(const QString &column)
{
    return nkColumnValueReason(kindOf(column));
}

} // namespace

// Lets a QTest data column carry a Writer. The macro specialises a Qt template and so has to stand
// at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Writer)

class TestRetypedWriters : public QObject
{
    Q_OBJECT

    std::unique_ptr<OlderProductSite> m_site;
    // The older product's company-year, filled from oldRows. Like m_erp it comes from m_site and
    // is declared after it, so that it is released first.
    std::unique_ptr<TNkAdConnection> m_source;
    // The ERP year the routines wrote to. The olderProducts tests only read it, so their order
    // does not matter.
    std::unique_ptr<TNkAdConnection> m_erp;
    // A copy of the transfer's problem list; the NkUpgradeCopy that gathered it ends with
    // initTestCase.
    QList<NkTransferProblem> m_problems;

private Q_SLOTS:
    // The table's texts as the writers' reader takes them: the value the
    // column's type says, or none.
    void readsTheColumnsForms_data()
    {
        // Only the index goes through the data table. The case itself is looked up again in the
        // test, so ValueTextCase needs no metatype.
        QTest::addColumn<int>("row");
        for (int i = 0; i < valueTextCases().size(); ++i)
            QTest::addRow("%s", qPrintable(valueTextCases()[i].name)) << i;
    }
    void readsTheColumnsForms()
    {
        QFETCH(int, row);
        const ValueTextCase &text = valueTextCases()[row];
        const NkColumnKind kind = kindOf(text.column);
        // Three answers have to be told apart: no value at all for a text of no form, a value that
        // is null for a blank text, and a real value. Code that tested only isNull() would take an
        // unreadable text for a blank one or the other way round.
        const std::optional<QVariant> value = nkColumnValue(kind, text.text);
        switch (text.kind) {
        case ValueTextCase::Value:
            QVERIFY(value.has_value());
            // The expected text of a rate has fifteen decimals, as in 1.234500000000000, so the
            // numbers are compared as doubles and not as strings.
            if (kind == NkColumnKind::Number)
                QVERIFY2(qFuzzyCompare(value->toDouble(), text.stored.toDouble()), qPrintable(value->toString()));
            else if (kind == NkColumnKind::Stamp)
                QCOMPARE(value->toDateTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz0"_s), text.stored);
            else
                QCOMPARE(value->toString(), text.stored);
            break;
        case ValueTextCase::None:
            QVERIFY(!value.has_value());
            break;
        case ValueTextCase::Blank:
            QVERIFY(value.has_value() && value->isNull());
            break;
        case ValueTextCase::OutOfRange:
            QVERIFY(value.has_value());
            // The reader does not check the range. It hands back the number, and NkIntegerRange
            // finds that a smallint cannot hold it; refusing, listing or limiting it is left to
            // each writer.
            QVERIFY(!NkIntegerRange::OfType(u"smallint"_s, 0)->Holds(*value));
            break;
        }
    }

    // Runs once before all other tests. The source is filled before the copy is made, and the
    // currency symbol and the year are set before the first routine runs; 2024 is the year of each
    // date in oldRows.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_site = std::make_unique<OlderProductSite>();
        m_source = m_site->source(false);
        dbRun(*m_source, oldRows);
        m_erp = m_site->target(u"pelmardb"_s);
        NkUpgradeCopy copy(m_site->genel, *m_source, *m_erp);
        copy.kpbSimgesi = u"TL"_s;
        copy.row.cYili = u"2024"_s;
        {
            // the routines' list reaches the copy's as the transfer ends
            NkUpgradeOlderTransfer transfer(copy);
            // Only the routines of the OM module run, in the sequence Order() gives.
            for (const NkOlderRoutine &routine : NkUpgradeOlderRoutines::Order())
                if (routine.module == u"OM"_s)
                    routine.run(transfer);
        }
        m_problems = copy.Problems();
    }

    // The two connections go before the site that made them. Resetting an empty pointer does
    // nothing, so this also holds if initTestCase stopped early.
    void cleanupTestCase()
    {
        m_source.reset();
        m_erp.reset();
        m_site.reset();
    }

    // The old flags and rates arrive as the numbers they are, in the columns
    // the statements compare with numbers.
    void olderProductsKeepFlagsAndRates_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        // The tag joins table, condition and column, which makes it unique and tells at once which
        // value went wrong.
        const auto row = [](const QString &table, const QString &where, const QString &column,
                            const QString &expected) {
            QTest::addRow("%s %s %s", qPrintable(table), qPrintable(where), qPrintable(column))
                << table << where << column << expected;
        };
        // The source's 1.2345 as Firebird prints it from a column with fifteen decimals.
        const QString rate = u"1.234500000000000"_s;
        // The expected flag by key, in the order oldRows stores them: key 1 has '1', key 2 has
        // '0', key 3 has '2'. The 2 is there to show that a flag is carried over as a number and
        // not reduced to yes or no.
        const QStringList flags{u"1"_s, u"0"_s, u"2"_s};
        // KPBDVZ_CR of the invoices and waybills is filled the other way round in oldRows, '0',
        // '1', '2', so that a mix-up with the neighbouring flags would be noticed.
        const QStringList localFlags{u"0"_s, u"1"_s, u"2"_s};
        for (int key = 1; key <= 3; ++key) {
            const QString where = u"BLKODU=%1"_s.arg(key);
            const QString flag = flags[key - 1];
            row(u"BANKA_ADI"_s, where, u"POS_KULLAN"_s, flag);
            row(u"KASAHR"_s, where, u"KPBDVZ"_s, flag);
            row(u"STOKHR"_s, where, u"DOVIZ_HES_ISLE"_s, flag);
            row(u"STOKHR"_s, where, u"DOVIZ_KULLAN"_s, flag);
            // Expected as 1, 0, 1, so the third row does not carry a 2 here as the flags do.
            row(u"STOKHR"_s, where, u"TUTAR_TURU"_s, key == 2 ? u"0"_s : u"1"_s);
            for (const QString &document : {u"FATURA"_s, u"IRSALIYE"_s}) {
                row(document, where, u"CARIHRK_ISLE"_s, flag);
                row(document, where, u"DOVIZ_KULLAN"_s, flag);
                row(document, where, u"KPBDVZ_CARI"_s, localFlags[key - 1]);
                row(document, where, u"DVZ_HSISLE_CARI"_s, flag);
            }
            row(u"IRSALIYE"_s, where, u"FATURALANDI"_s, flag);
            row(u"SIPARIS"_s, where, u"DOVIZ_KULLAN"_s, flag);
            row(u"CEK_SENET"_s, where, u"TEMINAT_MI"_s, flag);
            row(u"CEK_SENET"_s, where, u"KPBDVZ"_s, flag);
        }
        row(u"KASAHR"_s, u"BLKODU=1"_s, u"DOVIZ_ALIS"_s, rate);
        row(u"KASAHR"_s, u"BLKODU=1"_s, u"DOVIZ_SATIS"_s, u"1.250000000000000"_s);
        row(u"STOKHR"_s, u"BLKODU=1"_s, u"DOVIZ_ALIS"_s, rate);
        row(u"STOKHR"_s, u"BLKODU=1"_s, u"DOVIZ_SATIS"_s, u"1.250000000000000"_s);
        row(u"CARIHR"_s, u"BLKODU=1"_s, u"DOVIZ_ALIS"_s, rate);
        row(u"CARIHR"_s, u"BLKODU=1"_s, u"DOVIZ_HES_ISLE"_s, u"1"_s);
        row(u"CARIHR"_s, u"BLKODU=1"_s, u"MUH_DURUM"_s, u"2"_s);
        // The old date has no time of day; it arrives as midnight, printed with four decimals of a
        // second.
        row(u"CARIHR"_s, u"BLKODU=1"_s, u"VADESI"_s, u"2024-04-01 00:00:00.0000"_s);
        row(u"FATURA_KUR"_s, u"BLFTKODU=1"_s, u"DOVIZ_ALIS"_s, rate);
        row(u"CEK_SENET"_s, u"BLKODU=1"_s, u"DOVIZ_ALIS"_s, rate);
        // blanks around a flag do not matter; an empty one is 0; one that is no whole number none, and named
        row(u"FATURA"_s, u"BLKODU=4"_s, u"DOVIZ_KULLAN"_s, u"1"_s);
        row(u"FATURA"_s, u"BLKODU=4"_s, u"KPBDVZ_CARI"_s, u"0"_s);
        row(u"FATURA"_s, u"BLKODU=4"_s, u"CARIHRK_ISLE"_s, u"<null>"_s);
        // The source holds '1.6', which is not rounded to 2 but treated like the 'E' above.
        row(u"FATURA"_s, u"BLKODU=4"_s, u"DVZ_HSISLE_CARI"_s, u"<null>"_s);
    }
    void olderProductsKeepFlagsAndRates()
    {
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        QCOMPARE(stored(*m_erp, table, column, where), expected);
    }

    // Of the four odd flags of invoice 4 only 'E' and '1.6' may be named, in this order; ' 1 ' and
    // the empty one convert without a word. Problems of other kinds are filtered out by how their
    // reason begins. The loop at the end adds that no text was cut to its column's width.
    void olderProductsNameWhatDoesNotConvert()
    {
        QList<NkTransferProblem> flags;
        for (const NkTransferProblem &problem : std::as_const(m_problems))
            if (problem.reason.startsWith(u"değer "_s))
                flags << problem;
        const QList<NkTransferProblem> expected{
            {u"FATURA"_s, u"4"_s, u"CARIHRK_ISLE"_s, u"değer bir tam sayı değil"_s},
            {u"FATURA"_s, u"4"_s, u"DVZ_HSISLE_CARI"_s, u"değer bir tam sayı değil"_s}};
        QCOMPARE(flags, expected);
        for (const NkTransferProblem &problem : std::as_const(m_problems))
            QVERIFY2(problem.reason != u"metin sütunun boyuna kesildi"_s, qPrintable(problem.table + u'.' + problem.column));
    }

    // Every writer that takes a value of a retyped column from a text, over
    // the one table: a text of the column's forms arrives as its value; one of
    // no form is NULL and named (0 by the upgrade copy's small-integer rule);
    // a blank one is what each writer's rule makes of it, unnamed; a number
    // the column cannot hold is never written as another.
    void everyWriterReadsTheTable_data()
    {
        // The explicit Writer(...) is needed because the type streamed into a data row has to be
        // exactly the column's type; a bare function name would not match.
        QTest::addColumn<Writer>("writer");
        QTest::newRow("older transfer") << Writer(olderTransfer);
        QTest::newRow("upgrade copy") << Writer(upgradeCopy);
        QTest::newRow("engine transfer") << Writer(engineTransfer);
    }
    void everyWriterReadsTheTable()
    {
        QFETCH(Writer, writer);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // The tag selects the rules to expect. A tag renamed in the data function and not here
        // would be judged by the engine transfer's rules.
        const bool older = name == u"older transfer"_s;
        const bool upgrade = name == u"upgrade copy"_s;
        const std::unique_ptr<TNkAdConnection> target = m_site->target(u"pelmardb"_s);
        // Each writer gets its own target with an empty CARIHR, so the keys 1, 2 and on are free
        // and a missing row really means that the writer left it out.
        dbRun(*target, {u"DELETE FROM CARIHR"_s});
        Written written;
        try {
            written = writer(*m_site, *target);
        } catch (const NkDbError &error) {
            QFAIL(qPrintable(error.message() + u" : "_s + error.statement()));
        }
        QStringList differences;
        for (int key = 1; key <= valueTextCases().size(); ++key) {
            const ValueTextCase &row = valueTextCases()[key - 1];
            const NkTransferProblem named{u"CARIHR"_s, QString::number(key), row.column, reasonOf(row.column)};
            const bool flag = kindOf(row.column) == NkColumnKind::Integer;
            // Starts from the plain case, where the value is stored, nothing is listed and nothing
            // is raised. The switch changes only what a kind does differently.
            QString stored = row.stored;
            QList<NkTransferProblem> listed;
            QString raised;
            switch (row.kind) {
            case ValueTextCase::Value:
                break;
            case ValueTextCase::None:
                // The upgrade copy puts 0 into a small integer where the others leave NULL, yet
                // the problem is listed all the same.
                stored = upgrade && flag ? u"0"_s : u"<null>"_s;
                listed << named;
                break;
            case ValueTextCase::Blank:
                // A blank date is NULL with each writer. A blank flag is 0 with the older transfer
                // and the upgrade copy, NULL with the engine transfer. A blank rate is 0 only with
                // the older transfer, and NULL with the other two.
                stored = kindOf(row.column) == NkColumnKind::Stamp || !(older || (upgrade && flag)) ? u"<null>"_s
                         : flag                                                                      ? u"0"_s
                                                                                                     : u"0.000000000000000"_s;
                break;
            case ValueTextCase::OutOfRange:
                // the upgrade copy's rule gives a number above the range the range's top
                if (upgrade && !row.text.startsWith(u'-')) {
                    // A text such as 40000 is stored as 32767, and the early break leaves both
                    // lists empty: the copy neither raises nor names it.
                    stored = u"32767"_s;
                    break;
                }
                // In the remaining cases no row may exist. The same message is expected from all
                // three writers, but the older transfer and the upgrade copy raise it while the
                // engine transfer lists it.
                stored = u"<absent>"_s;
                if (older || upgrade)
                    raised = outOfRange(row.text, key);
                else
                    listed << NkTransferProblem{u"CARIHR"_s, QString::number(key), row.column,
                                                outOfRange(row.text, key)};
                break;
            }
            // Mismatches are gathered, not reported one by one, so a single run shows each case
            // that differs.
            const auto differ = [&](const QString &what, const QString &actual, const QString &expected) {
                if (actual != expected)
                    differences << u"%1 (%2): %3 %4, not %5"_s.arg(row.name, row.text, what, actual, expected);
            };
            // A value that storedAsCase accepts is done; otherwise the text must equal the
            // expected one exactly.
            if (row.kind != ValueTextCase::Value || !storedAsCase(row, written.stored.value(key)))
                differ(u"stored"_s, written.stored.value(key), stored);
            differ(u"raised"_s, written.raised.value(key), raised);
            // Reduces a list to column and reason. The key is already settled by the grouping, and
            // an empty list becomes an empty text.
            const auto text = [](const QList<NkTransferProblem> &problems) {
                QStringList lines;
                for (const NkTransferProblem &problem : problems)
                    lines << problem.column + u": "_s + problem.reason;
                return lines.join(u"; "_s);
            };
            differ(u"listed"_s, text(written.listed.value(key)), text(listed));
        }
        // Key 0 collects the problems whose key is no number; none may be left over.
        QVERIFY2(written.listed.value(0).isEmpty(), qPrintable(written.listed.value(0).value(0).reason));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }
};

MERKAN_TEST_MAIN(TestRetypedWriters)
#include "tst_retypedwriters.moc"
