#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkColumnValue.h"
#include "dblife/NkTransferCopier.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderRoutines.h"
#include "dblife/NkUpgradeOlderTransfer.h"
#include "dblife/NkUpgradeRowWriter.h"
#include "dblife/NkUpgradeTables.h"
#include "tests/dblife/OlderProductSite.h"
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
    return dbScalar(target, u"SELECT COALESCE(CAST(%2 AS VARCHAR(40)), '<null>') FROM %1 WHERE %3"_s.arg(table, column,
                                                                                                         where))
        .toString();
}

// An earlier description's CARIHR, its flag, rate and due date kept as texts.
QStringList textSource(const QString &column, const QString &value)
{
    return {u"CREATE TABLE CARIHR (BLKODU BIGINT NOT NULL PRIMARY KEY, %1 VARCHAR(50))"_s.arg(column),
            u"INSERT INTO CARIHR (BLKODU, %1) VALUES (7, '%2')"_s.arg(column, value)};
}

using Writer = std::function<QList<NkTransferProblem>(OlderProductSite &, TNkAdConnection &, const QString &column,
                                                      const QString &value)>;

QList<NkTransferProblem> olderTransfer(OlderProductSite &, TNkAdConnection &target, const QString &column,
                                       const QString &value)
{
    NkUpgradeRowWriter writer(target, {});
    writer.Begin(u"CARIHR"_s, u"7"_s);
    writer.Key(u"BLKODU"_s, 7);
    writer.Text(column, value);
    writer.Write();
    writer.Finish();
    return writer.Problems();
}

QList<NkTransferProblem> upgradeCopy(OlderProductSite &site, TNkAdConnection &target, const QString &column,
                                     const QString &value)
{
    const auto source = TestDatabase::createdWith(textSource(column, value));
    auto connection = source->connection();
    connection->Open();
    NkUpgradeCopy copy(site.genel, *connection, target);
    copy.TabloAktar(NkUpgradeEntry::Parse(u"CARIHR"_s));
    return copy.Problems();
}

QList<NkTransferProblem> engineTransfer(OlderProductSite &site, TNkAdConnection &target, const QString &column,
                                        const QString &value)
{
    const auto source = TestDatabase::createdWith(textSource(column, value));
    auto connection = source->connection();
    connection->Open();
    NkTransferCopier copier(site.genel, *connection, target, 100);
    copier.Copy({});
    return copier.Problems();
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestRetypedWriters : public QObject
{
    Q_OBJECT

    std::unique_ptr<OlderProductSite> m_site;
    std::unique_ptr<TNkAdConnection> m_source;
    std::unique_ptr<TNkAdConnection> m_erp;
    QList<NkTransferProblem> m_problems;
    QHash<QString, std::shared_ptr<TNkAdConnection>> m_targets; // one ERP database per writer

private Q_SLOTS:
    // The forms a text of a flag, a rate or a moment takes; the rest is none.
    void readsTheColumnsForms_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected"); // invalid: reads as none
        const auto row = [](const char *name, NkColumnKind kind, const QString &text, const QVariant &expected) {
            QTest::newRow(name) << int(kind) << text << expected;
        };
        const auto stamp = [](int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
            return QVariant(QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)));
        };
        row("flag", NkColumnKind::Integer, u" 2 "_s, QVariant(qint64(2)));
        row("negative flag", NkColumnKind::Integer, u"-1"_s, QVariant(qint64(-1)));
        row("flag with a fraction", NkColumnKind::Integer, u"1.6"_s, QVariant());
        row("flag as a word", NkColumnKind::Integer, u"E"_s, QVariant());
        row("rate", NkColumnKind::Number, u"1.2345"_s, QVariant(1.2345));
        row("rate with an exponent", NkColumnKind::Number, u"1.2345E+000"_s, QVariant(1.2345));
        row("rate with a comma", NkColumnKind::Number, u"1,2345"_s, QVariant());
        row("rate that is no number", NkColumnKind::Number, u"inf"_s, QVariant());
        row("ISO with T", NkColumnKind::Stamp, u"2024-05-03T10:20:30"_s, stamp(2024, 5, 3, 10, 20, 30));
        row("ISO with a blank and a fraction", NkColumnKind::Stamp, u"2024-05-03 10:20:30.1234"_s,
            stamp(2024, 5, 3, 10, 20, 30, 123));
        row("ISO day", NkColumnKind::Stamp, u"2024-05-03"_s, stamp(2024, 5, 3));
        row("day first", NkColumnKind::Stamp, u"03.05.2024"_s, stamp(2024, 5, 3));
        row("day first with the time", NkColumnKind::Stamp, u"3.5.2024 10:20"_s, stamp(2024, 5, 3, 10, 20));
        row("day and month only", NkColumnKind::Stamp, u"5.3"_s, QVariant());
        row("month first", NkColumnKind::Stamp, u"03/05/2024"_s, QVariant());
        row("no such day", NkColumnKind::Stamp, u"31.02.2024"_s, QVariant());
        row("hour 25", NkColumnKind::Stamp, u"2024-05-03 25:00:00"_s, QVariant());
        row("a word", NkColumnKind::Stamp, u"yarın"_s, QVariant());
    }
    void readsTheColumnsForms()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        const std::optional<QVariant> value = nkColumnValue(NkColumnKind(kind), text);
        QCOMPARE(value.has_value(), expected.isValid());
        if (value)
            QCOMPARE(*value, expected);
        // a blank text is no value, of the column's type
        QVERIFY(nkColumnValue(NkColumnKind(kind), u"  "_s)->isNull());
    }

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
            for (const NkOlderRoutine &routine : NkUpgradeOlderRoutines::Order())
                if (routine.module == u"OM"_s)
                    routine.run(transfer);
        }
        m_problems = copy.Problems();
    }

    void cleanupTestCase()
    {
        m_targets.clear();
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
        const auto row = [](const QString &table, const QString &where, const QString &column,
                            const QString &expected) {
            QTest::addRow("%s %s %s", qPrintable(table), qPrintable(where), qPrintable(column))
                << table << where << column << expected;
        };
        const QString rate = u"1.234500000000000"_s;
        const QStringList flags{u"1"_s, u"0"_s, u"2"_s};
        const QStringList localFlags{u"0"_s, u"1"_s, u"2"_s};
        for (int key = 1; key <= 3; ++key) {
            const QString where = u"BLKODU=%1"_s.arg(key);
            const QString flag = flags[key - 1];
            row(u"BANKA_ADI"_s, where, u"POS_KULLAN"_s, flag);
            row(u"KASAHR"_s, where, u"KPBDVZ"_s, flag);
            row(u"STOKHR"_s, where, u"DOVIZ_HES_ISLE"_s, flag);
            row(u"STOKHR"_s, where, u"DOVIZ_KULLAN"_s, flag);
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
        row(u"CARIHR"_s, u"BLKODU=1"_s, u"VADESI"_s, u"2024-04-01 00:00:00.0000"_s);
        row(u"FATURA_KUR"_s, u"BLFTKODU=1"_s, u"DOVIZ_ALIS"_s, rate);
        row(u"CEK_SENET"_s, u"BLKODU=1"_s, u"DOVIZ_ALIS"_s, rate);
        // blanks around a flag do not matter; an empty one is 0; one that is no whole number none, and named
        row(u"FATURA"_s, u"BLKODU=4"_s, u"DOVIZ_KULLAN"_s, u"1"_s);
        row(u"FATURA"_s, u"BLKODU=4"_s, u"KPBDVZ_CARI"_s, u"0"_s);
        row(u"FATURA"_s, u"BLKODU=4"_s, u"CARIHRK_ISLE"_s, u"<null>"_s);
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

    // Every writer that takes a value of a retyped column from a text: the
    // flag, the rate and the due date arrive as the column's value; a text
    // that reads as none is NULL and named.
    void everyWriterTypesTheValue_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("reason"); // empty: nothing listed for the column
        struct Kind
        {
            const char *name;
            Writer writer;
            QString noWholeNumber; // what a flag that is no whole number gives
        };
        // the upgrade copy's smallint rule gives 0 to a text that is no number
        const QList<Kind> writers{{"older transfer", olderTransfer, u"<null>"_s},
                                  {"upgrade copy", upgradeCopy, u"0"_s},
                                  {"engine transfer", engineTransfer, u"<null>"_s}};
        for (const auto &[name, writer, noWholeNumber] : writers) {
            const auto row = [&](const char *what, const QString &column, const QString &value, const QString &expected,
                                 const QString &reason = {}) {
                QTest::addRow("%s: %s", name, what) << writer << column << value << expected << reason;
            };
            row("flag", u"DOVIZ_HES_ISLE"_s, u"2"_s, u"2"_s);
            row("rate", u"DOVIZ_ALIS"_s, u"1.2345"_s, u"1.234500000000000"_s);
            row("rate written by a bound number", u"DOVIZ_SATIS"_s, u"1.234500000000000"_s, u"1.234500000000000"_s);
            row("due date, ISO", u"VADESI"_s, u"2024-05-03T10:20:30"_s, u"2024-05-03 10:20:30.0000"_s);
            row("due date, day first", u"VADESI"_s, u"03.05.2024"_s, u"2024-05-03 00:00:00.0000"_s);
            row("due date, as the server wrote it", u"VADESI"_s, u"2024-05-03 00:00:00.0000"_s,
                u"2024-05-03 00:00:00.0000"_s);
            row("rate with a comma", u"DOVIZ_ALIS"_s, u"1,5"_s, u"<null>"_s, u"değer bir sayı değil"_s);
            row("no such day", u"VADESI"_s, u"31.02.2024"_s, u"<null>"_s, u"değer bir tarih değil"_s);
            row("hour 25", u"VADESI"_s, u"2024-05-03 25:00:00"_s, u"<null>"_s, u"değer bir tarih değil"_s);
            row("flag that is no whole number", u"GM_ENTEGRASYON"_s, u"1.6"_s, noWholeNumber,
                u"değer bir tam sayı değil"_s);
        }
    }
    void everyWriterTypesTheValue()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QFETCH(QString, reason);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).section(u':', 0, 0);
        if (!m_targets.contains(name))
            m_targets.insert(name, m_site->target(u"pelmardb"_s));
        TNkAdConnection &target = *m_targets.value(name);
        dbRun(target, {u"DELETE FROM CARIHR WHERE BLKODU=7"_s});
        QList<NkTransferProblem> problems;
        try {
            problems = writer(*m_site, target, column, value);
        } catch (const NkDbError &error) {
            QFAIL(qPrintable(error.message() + u" : "_s + error.statement()));
        }
        QCOMPARE(stored(target, u"CARIHR"_s, column, u"BLKODU=7"_s), expected);
        QList<NkTransferProblem> listed;
        for (const NkTransferProblem &problem : std::as_const(problems))
            if (problem.column == column)
                listed << problem;
        QList<NkTransferProblem> expectedList;
        if (!reason.isEmpty())
            expectedList << NkTransferProblem{u"CARIHR"_s, u"7"_s, column, reason};
        QCOMPARE(listed, expectedList);
    }
};

MERKAN_TEST_MAIN(TestRetypedWriters)
#include "tst_retypedwriters.moc"
