#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeOlderCodes.h"
#include "dblife/NkUpgradeOlderDocumentTypes.h"
#include "dblife/NkUpgradeOlderDocuments.h"
#include "dblife/NkUpgradeOlderRoutines.h"
#include "dblife/NkUpgradeOlderTransfer.h"
#include "tests/dblife/OlderProductChecks.h"
#include "tests/dblife/OlderProductSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Code = std::optional<int> (*)(const QVariant &);

// Every routine of the ERP module up to and including the documents, in their order, each after its log line.
void runUpToTheDocuments(NkUpgradeCopy &copy)
{
    NkUpgradeOlderTransfer transfer(copy);
    for (const NkOlderRoutine &routine : NkUpgradeOlderRoutines::Order()) {
        if (routine.module != u"OM"_s)
            continue;
        copy.Logla(routine.logLine);
        routine.run(transfer);
        if (routine.name == u"TeklifAktar"_s)
            return;
    }
}

qint64 generator(TNkAdConnection &target, const QString &name)
{
    return dbScalar(target, u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong();
}

} // namespace

Q_DECLARE_METATYPE(Code)

class TestUpgradeOlderDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<OlderProductSite> m_site;
    std::unique_ptr<TNkAdConnection> m_source;
    std::unique_ptr<TNkAdConnection> m_erp;
    QStringList m_log;
    QList<NkTransferProblem> m_problems;

    static void settings(NkUpgradeCopy &copy)
    {
        copy.kpbSimgesi = u"TL"_s;
        copy.row.cYili = u"2024"_s;
    }

private Q_SLOTS:
    void codeTables_data()
    {
        QTest::addColumn<Code>("code");
        QTest::addColumn<QVariant>("old");
        QTest::addColumn<int>("expected"); // 0: no code
        namespace C = NkUpgradeOlderCodes;
        QTest::newRow("invoice 0") << Code(C::FaturaDurumu) << QVariant(0) << 1;
        QTest::newRow("invoice 3") << Code(C::FaturaDurumu) << QVariant(3) << 4;
        QTest::newRow("invoice 5") << Code(C::FaturaDurumu) << QVariant(5) << 6;
        QTest::newRow("invoice 6") << Code(C::FaturaDurumu) << QVariant(6) << 0;
        QTest::newRow("invoice -1") << Code(C::FaturaDurumu) << QVariant(-1) << 0;
        QTest::newRow("dispatch note in") << Code(C::IrsaliyeDurumu) << QVariant(u"1"_s) << 2;
        QTest::newRow("dispatch note out") << Code(C::IrsaliyeDurumu) << QVariant(u"0"_s) << 1;
        // the order's flag is read the other way round
        QTest::newRow("order 0") << Code(C::SiparisTuru) << QVariant(u"0"_s) << 2;
        QTest::newRow("order other") << Code(C::SiparisTuru) << QVariant(u"1"_s) << 1;
        QTest::newRow("quotation 1") << Code(C::TeklifTuru) << QVariant(u"1"_s) << 2;
        QTest::newRow("quotation other") << Code(C::TeklifTuru) << QVariant() << 1;
        QTest::newRow("order state 1") << Code(C::SiparisDurumu) << QVariant(u"1"_s) << 2;
        QTest::newRow("order state 2") << Code(C::SiparisDurumu) << QVariant(u"2"_s) << 5;
        QTest::newRow("order state 3") << Code(C::SiparisDurumu) << QVariant(u"3"_s) << 3;
        QTest::newRow("order state empty") << Code(C::SiparisDurumu) << QVariant(u""_s) << 1;
        QTest::newRow("quotation state 0") << Code(C::TeklifDurumu) << QVariant(u"0"_s) << 1;
        QTest::newRow("quotation state 1") << Code(C::TeklifDurumu) << QVariant(u"1"_s) << 4;
        QTest::newRow("quotation state 2") << Code(C::TeklifDurumu) << QVariant(u"2"_s) << 2;
        QTest::newRow("quotation state 3") << Code(C::TeklifDurumu) << QVariant(u"3"_s) << 5;
        QTest::newRow("quotation state 4") << Code(C::TeklifDurumu) << QVariant(u"4"_s) << 0;
    }
    void codeTables()
    {
        QFETCH(Code, code);
        QFETCH(QVariant, old);
        QFETCH(int, expected);
        QCOMPARE(code(old).value_or(0), expected);
    }

    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_site = std::make_unique<OlderProductSite>();
        m_source = m_site->source(true);
        m_erp = m_site->target(u"pelmardb"_s);
        NkUpgradeCopy copy(m_site->genel, *m_source, *m_erp);
        settings(copy);
        runUpToTheDocuments(copy);
        m_log = copy.Log();
        m_problems = copy.Problems();
    }

    void cleanupTestCase()
    {
        m_source.reset();
        m_erp.reset();
        m_site.reset();
    }

    // Every column the routines write, the columns the links set and the
    // generators they move are in a target made by the creation text and the module scripts.
    void everyColumnAndGeneratorIsInTheTarget()
    {
        QList<NkOlderTable> tables = NkUpgradeOlderDocuments::Mappings();
        tables << NkOlderTable{u"CARIHR"_s, {{u"ENTEGRASYON"_s, {}, NkOlderForm::LookedUp},
                                             {u"FATURA_DURUMU"_s, {}, NkOlderForm::LookedUp}}}
               << NkOlderTable{u"STOKHR"_s, {{u"ENTEGRASYON"_s, {}, NkOlderForm::LookedUp}}};
        QCOMPARE(olderMissingColumns(*m_erp, tables), QStringList());
        for (const NkOlderDocumentType *type : NkUpgradeOlderDocumentTypes::All())
            for (const auto &[table, name] : type->Generators())
                QVERIFY2(dbScalar(*m_erp, u"SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME='%1'"_s
                                              .arg(name))
                                 .toInt()
                             == 1,
                         qPrintable(name));
    }

    void documentValues_data()
    {
        olderExpectedRows({
            // an invoice: state by the code table, totals swapped, time added, text cleaned
            {u"FATURA"_s, u"BLKODU=1"_s, u"FATURA_DURUMU"_s, u"4"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"MIKTAR1_TOPLAM"_s, u"2"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"MIKTAR2_TOPLAM"_s, u"10"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"KUL_STOK_FIYATI"_s, u"1"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"TARIHI"_s, u"2024-03-01 10:15:00"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"TICARI_UNVANI"_s, u"O'Neil Ltd"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"ACIKLAMA"_s, u"satır iki"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"KDV_DURUMU"_s, u"1"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"TOPLAM_GENEL_KPB"_s, u"118"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"FATURA_TIPI"_s, u"1"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"GM_ENTEGRASYON"_s, u"1"_s},
            {u"FATURA"_s, u"BLKODU=1"_s, u"SILINDI"_s, u"0"_s},
            // a state outside the table: NULL, listed; no second-unit total: both the first
            {u"FATURA"_s, u"BLKODU=2"_s, u"FATURA_DURUMU"_s, u"<null>"_s},
            {u"FATURA"_s, u"BLKODU=2"_s, u"MIKTAR1_TOPLAM"_s, u"10"_s},
            {u"FATURA"_s, u"BLKODU=2"_s, u"MIKTAR2_TOPLAM"_s, u"10"_s},
            {u"FATURA"_s, u"BLKODU=2"_s, u"KUL_STOK_FIYATI"_s, u"3"_s},
            {u"FATURA"_s, u"BLKODU=2"_s, u"KDV_DURUMU"_s, u"0"_s},
            // the movements the invoices produced, marked; a cheque's stays as it was
            {u"CARIHR"_s, u"BLKODU=1"_s, u"ENTEGRASYON"_s, u"FTO_1"_s},
            {u"CARIHR"_s, u"BLKODU=1"_s, u"FATURA_DURUMU"_s, u"4"_s},
            {u"CARIHR"_s, u"BLKODU=2"_s, u"ENTEGRASYON"_s, u"FTK_1"_s},
            {u"CARIHR"_s, u"BLKODU=4"_s, u"ENTEGRASYON"_s, u"<null>"_s},
            {u"CARIHR"_s, u"BLKODU=20"_s, u"ENTEGRASYON"_s, u"FTO_2"_s},
            {u"CARIHR"_s, u"BLKODU=20"_s, u"FATURA_DURUMU"_s, u"<null>"_s},
            {u"CARIHR"_s, u"BLKODU=21"_s, u"ENTEGRASYON"_s, u"IRS_1"_s},
            {u"STOKHR"_s, u"BLKODU=1"_s, u"ENTEGRASYON"_s, u"FT_1"_s},
            {u"STOKHR"_s, u"BLKODU=2"_s, u"ENTEGRASYON"_s, u"IRS_1"_s},
            {u"FATURA_KUR"_s, u"BLKODU=3"_s, u"DOVIZ_BIRIMI"_s, u"GBP"_s},
            {u"FATURA_KUR"_s, u"BLKODU=3"_s, u"BLFTKODU"_s, u"1"_s},
            // lines: the unit rule, the discounted price, the document's rates, its VAT state
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"BLFTKODU"_s, u"1"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"BIRIMI_2"_s, u"Koli"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"MIKTARI_2"_s, u"2"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"BIRIM_CARPANI"_s, u"12"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"KPB_IND_FIYAT"_s, u"25"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"KPB_IND_TUTAR"_s, u"600"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"DOVIZ_ALIS"_s, u"30.5"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"DOVIZ_SATIS"_s, u"31"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"KDV_DURUMU"_s, u"1"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"DEPO_ADI"_s, u"MERKEZ DEPO"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"ISK_ORAN_1"_s, u"<null>"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"KDV_TUTARI"_s, u"18"_s},
            {u"FATURAHR"_s, u"BLKODU=10"_s, u"KPBDVZ"_s, u"1"_s},
            {u"FATURAHR"_s, u"BLKODU=11"_s, u"BIRIMI_2"_s, u"Kg"_s},
            {u"FATURAHR"_s, u"BLKODU=11"_s, u"MIKTARI_2"_s, u"0"_s},
            {u"FATURAHR"_s, u"BLKODU=11"_s, u"BIRIM_CARPANI"_s, u"1"_s},
            {u"FATURAHR"_s, u"BLKODU=11"_s, u"KPB_IND_FIYAT"_s, u"7"_s},
            {u"FATURAHR"_s, u"BLKODU=11"_s, u"DOVIZ_ALIS"_s, u"<null>"_s},
            {u"FATURAHR"_s, u"BLKODU=11"_s, u"DOVIZ_SATIS"_s, u"<null>"_s},
            {u"FATURAHR"_s, u"BLKODU=12"_s, u"KPB_IND_FIYAT"_s, u"25"_s},
            {u"FATURAHR"_s, u"BLKODU=12"_s, u"DOVIZ_ALIS"_s, u"<null>"_s},
            {u"FATURAHR"_s, u"BLKODU=12"_s, u"DOVIZ_SATIS"_s, u"40"_s},
            {u"FATURAHR"_s, u"BLKODU=12"_s, u"KDV_DURUMU"_s, u"0"_s},
            {u"FATURA_KDV"_s, u"BLKODU=1"_s, u"BLFTKODU"_s, u"1"_s},
            {u"FATURA_KDV"_s, u"BLKODU=1"_s, u"KDV_MATRAHI"_s, u"100"_s},
            {u"FATURA_KDV"_s, u"BLKODU=1"_s, u"TEVKIFAT_TUTARI"_s, u"2"_s},
            {u"FATURA_KDV"_s, u"BLKODU=1"_s, u"SON_KDV"_s, u"16"_s},
            // serial numbers: by their old line, or 0 without it; the stock card by its code
            {u"FATURA_SERINO"_s, u"BLKODU=1"_s, u"BLFHKODU"_s, u"10"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=1"_s, u"BLFTKODU"_s, u"1"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=1"_s, u"BLSTKODU"_s, u"1"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=1"_s, u"TUTAR_TURU"_s, u"1"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=1"_s, u"SERVIS_NO"_s, u"SRV1"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=1"_s, u"GARANTI_TARIHI"_s, u"2026-03-01 00:00:00"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=2"_s, u"BLFHKODU"_s, u"0"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=2"_s, u"BLSTKODU"_s, u"2"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=2"_s, u"TUTAR_TURU"_s, u"0"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=3"_s, u"BLFHKODU"_s, u"11"_s},
            {u"FATURA_SERINO"_s, u"BLKODU=3"_s, u"BLSTKODU"_s, u"<null>"_s},
            // dispatch notes
            {u"IRSALIYE"_s, u"BLKODU=1"_s, u"IRSALIYE_DURUMU"_s, u"1"_s},
            {u"IRSALIYE"_s, u"BLKODU=1"_s, u"FATURA_NO"_s, u"F-1"_s},
            {u"IRSALIYE"_s, u"BLKODU=1"_s, u"FATURA_TARIHI"_s, u"2024-03-06 00:00:00"_s},
            {u"IRSALIYE"_s, u"BLKODU=1"_s, u"SEVK_TARIHI"_s, u"2024-03-07 00:00:00"_s},
            {u"IRSALIYE"_s, u"BLKODU=1"_s, u"MIKTAR1_TOPLAM"_s, u"6"_s},
            {u"IRSALIYE"_s, u"BLKODU=1"_s, u"IPTAL"_s, u"0"_s},
            {u"IRSALIYE"_s, u"BLKODU=2"_s, u"IRSALIYE_DURUMU"_s, u"2"_s},
            {u"IRSALIYEHR"_s, u"BLKODU=20"_s, u"BLIRKODU"_s, u"1"_s},
            {u"IRSALIYEHR"_s, u"BLKODU=20"_s, u"DOVIZ_ALIS"_s, u"29"_s},
            {u"IRSALIYEHR"_s, u"BLKODU=20"_s, u"KDV_DURUMU"_s, u"2"_s},
            {u"IRSALIYEHR"_s, u"BLKODU=20"_s, u"DEPO_ADI"_s, u"ŞUBE"_s},
            // a second unit without a factor is no second unit
            {u"IRSALIYEHR"_s, u"BLKODU=21"_s, u"BIRIMI_2"_s, u"Adet"_s},
            {u"IRSALIYEHR"_s, u"BLKODU=21"_s, u"MIKTARI_2"_s, u"3"_s},
            {u"IRSALIYEHR"_s, u"BLKODU=21"_s, u"BIRIM_CARPANI"_s, u"1"_s},
            {u"IRSALIYEHR"_s, u"BLKODU=21"_s, u"KDV_DURUMU"_s, u"0"_s},
            {u"IRSALIYE_KUR"_s, u"BLKODU=1"_s, u"DOVIZ_SATIS"_s, u"30"_s},
            {u"IRSALIYE_KDV"_s, u"BLKODU=1"_s, u"BLIRKODU"_s, u"1"_s},
            {u"IRSALIYE_KDV"_s, u"BLKODU=1"_s, u"KDV_TUTARI"_s, u"4"_s},
            {u"IRSALIYE_SERINO"_s, u"BLKODU=1"_s, u"BLIHKODU"_s, u"20"_s},
            {u"IRSALIYE_SERINO"_s, u"BLKODU=1"_s, u"BLIRKODU"_s, u"1"_s},
            {u"IRSALIYE_SERINO"_s, u"BLKODU=1"_s, u"SERINO"_s, u"ISN1"_s},
            // orders
            {u"SIPARIS"_s, u"BLKODU=1"_s, u"SIPARIS_TURU"_s, u"2"_s},
            {u"SIPARIS"_s, u"BLKODU=1"_s, u"SIPARIS_DURUMU"_s, u"5"_s},
            {u"SIPARIS"_s, u"BLKODU=1"_s, u"PAZ_PERS_BLKODU"_s, u"<null>"_s},
            {u"SIPARIS"_s, u"BLKODU=1"_s, u"PAZ_DURUMU"_s, u"1"_s},
            {u"SIPARIS"_s, u"BLKODU=1"_s, u"ISK_KUL_OZEL"_s, u"0"_s},
            {u"SIPARIS"_s, u"BLKODU=1"_s, u"TESLIM_TARIHI"_s, u"2024-03-20 00:00:00"_s},
            {u"SIPARIS"_s, u"BLKODU=1"_s, u"VADESI"_s, u"2024-04-10 00:00:00"_s},
            {u"SIPARIS"_s, u"BLKODU=2"_s, u"SIPARIS_TURU"_s, u"1"_s},
            {u"SIPARIS"_s, u"BLKODU=2"_s, u"SIPARIS_DURUMU"_s, u"1"_s},
            {u"SIPARIS"_s, u"BLKODU=2"_s, u"PAZ_PERS_BLKODU"_s, u"5"_s},
            {u"SIPARISHR"_s, u"BLKODU=30"_s, u"BLMASKODU"_s, u"1"_s},
            {u"SIPARISHR"_s, u"BLKODU=30"_s, u"DOVIZ_ALIS"_s, u"35"_s},
            {u"SIPARISHR"_s, u"BLKODU=30"_s, u"KDV_DURUMU"_s, u"1"_s},
            {u"SIPARIS_KUR"_s, u"BLKODU=1"_s, u"BLMASKODU"_s, u"1"_s},
            {u"SIPARIS_KDV"_s, u"BLKODU=1"_s, u"BLMASKODU"_s, u"1"_s},
            {u"SIPARIS_KDV"_s, u"BLKODU=1"_s, u"KDV_TUTARI"_s, u"1.8"_s},
            {u"SIPARIS_SERINO"_s, u"BLKODU=1"_s, u"BLMASKODU"_s, u"30"_s},
            {u"SIPARIS_SERINO"_s, u"BLKODU=1"_s, u"BLSPKODU"_s, u"1"_s},
            // quotations
            {u"TEKLIF"_s, u"BLKODU=1"_s, u"TEKLIF_TURU"_s, u"2"_s},
            {u"TEKLIF"_s, u"BLKODU=1"_s, u"TEKLIF_DURUMU"_s, u"4"_s},
            {u"TEKLIF"_s, u"BLKODU=1"_s, u"TEKLIF_SURESI"_s, u"<null>"_s},
            {u"TEKLIF"_s, u"BLKODU=1"_s, u"GECERLILIK_TARIHI"_s, u"2024-04-12 00:00:00"_s},
            {u"TEKLIF"_s, u"BLKODU=1"_s, u"KPBDVZ"_s, u"1"_s},
            {u"TEKLIF"_s, u"BLKODU=2"_s, u"TEKLIF_TURU"_s, u"1"_s},
            {u"TEKLIF"_s, u"BLKODU=2"_s, u"TEKLIF_DURUMU"_s, u"<null>"_s},
            {u"TEKLIF"_s, u"BLKODU=2"_s, u"TEKLIF_SURESI"_s, u"15"_s},
            {u"TEKLIFHR"_s, u"BLKODU=40"_s, u"BLTKKODU"_s, u"1"_s},
            {u"TEKLIFHR"_s, u"BLKODU=40"_s, u"DOVIZ_SATIS"_s, u"33"_s},
            {u"TEKLIFHR"_s, u"BLKODU=40"_s, u"KDV_DURUMU"_s, u"1"_s},
            {u"TEKLIF_KDV"_s, u"BLKODU=1"_s, u"KDV_MATRAHI"_s, u"200"_s},
            {u"TEKLIF_ODEME"_s, u"BLKODU=1"_s, u"BLTKKODU"_s, u"1"_s},
            {u"TEKLIF_ODEME"_s, u"BLKODU=1"_s, u"VADESI"_s, u"2024-06-01 00:00:00"_s},
            {u"TEKLIF_ODEME"_s, u"BLKODU=1"_s, u"TURU"_s, u"Nakit"_s},
            {u"TEKLIF_ODEME"_s, u"BLKODU=1"_s, u"KPB_FIYATI"_s, u"100"_s},
            {u"TEKLIF_ODEME"_s, u"BLKODU=1"_s, u"DVZ_FIYATI"_s, u"0"_s},
        });
    }
    void documentValues() { olderCheck(*m_erp); }

    // Codes outside their tables and stock codes of two cards are listed; the
    // routines' log lines come in their order; the generators are past the keys.
    void listedLoggedAndGenerators()
    {
        QVERIFY(olderListed(m_problems, u"FATURA"_s, u"2"_s, u"FATURA_DURUMU"_s));
        QVERIFY(!olderListed(m_problems, u"FATURA"_s, u"1"_s, u"FATURA_DURUMU"_s));
        QVERIFY(olderListed(m_problems, u"TEKLIF"_s, u"2"_s, u"TEKLIF_DURUMU"_s));
        QVERIFY(olderListed(m_problems, u"FATURA_SERINO"_s, u"2"_s, u"BLSTKODU"_s));
        QVERIFY(!olderListed(m_problems, u"FATURA_SERINO"_s, u"1"_s, u"BLSTKODU"_s));
        const QStringList steps = m_log.filter(QRegularExpression(u" Aktarımı yapılıyor$"_s));
        QCOMPARE(steps.size(), 19);
        QCOMPARE(steps.mid(15),
                 QStringList({u"Fatura Aktarımı yapılıyor"_s, u"İrsaliye Aktarımı yapılıyor"_s,
                              u"Sipariş Aktarımı yapılıyor"_s, u"Teklif Aktarımı yapılıyor"_s}));
        const QList<QPair<QString, qint64>> generators{
            {u"FATURA_GEN"_s, 2},         {u"FATURAMS_GEN"_s, 2},    {u"FATURAHR_GEN"_s, 12},
            {u"FATURA_KUR_GEN"_s, 3},     {u"FATURA_KDV_GEN"_s, 1},  {u"FATURA_SERINO_GEN"_s, 3},
            {u"IRSALIYEMS_GEN"_s, 2},     {u"IRSALIYEHR_GEN"_s, 21}, {u"IRSALIYE_SERINO_GEN"_s, 1},
            {u"SIPARISMS_GEN"_s, 2},      {u"SIPARISHR_GEN"_s, 30},  {u"SIPARIS_SERINO_GEN"_s, 1},
            {u"TEKLIFMS_GEN"_s, 2},       {u"TEKLIFHR_GEN"_s, 40},   {u"TEKLIF_KDV_GEN"_s, 1},
            {u"TEKLIF_ODEME_GEN"_s, 1}};
        for (const auto &[name, least] : generators)
            QVERIFY2(generator(*m_erp, name) >= least, qPrintable(name));
    }

    // 2,500 dispatch notes each linked to its movement: every link written.
    void manyLinkedDispatchNotes()
    {
        constexpr int count = 2500;
        auto source = m_site->source(false);
        auto target = m_site->target(u"pelmardb"_s);
        // each key in every column of the statement
        const auto insertKeys = [](TNkAdConnection &connection, const QString &sql) {
            connection.StartTransaction();
            for (int key = 1; key <= count; ++key)
                nkRunBound(connection, sql, QVariantList(sql.count(u'?'), key));
            connection.Commit();
        };
        insertKeys(*source, u"INSERT INTO IRSALIYE (BLIRKODU, BLCHKODU1) VALUES (?, ?)"_s);
        insertKeys(*target, u"INSERT INTO CARIHR (BLKODU) VALUES (?)"_s);
        NkUpgradeCopy copy(m_site->genel, *source, *target);
        settings(copy);
        {
            NkUpgradeOlderTransfer transfer(copy);
            NkUpgradeOlderDocuments::IrsaliyeAktar(transfer);
        }
        QCOMPARE(dbScalar(*target, u"SELECT COUNT(*) FROM CARIHR WHERE ENTEGRASYON='IRS_' || BLKODU"_s).toInt(), count);
        QCOMPARE(dbScalar(*target, u"SELECT COUNT(*) FROM IRSALIYE"_s).toInt(), count);
    }
};

MERKAN_TEST_MAIN(TestUpgradeOlderDocuments)
#include "tst_upgradeolderdocuments.moc"
