// The ERP documents of the rollover on the private Firebird server: company
// ABC rolls 2024 -> 2025 at the default options, DEF at the other choices;
// the last transaction date is 31.12.2024.
#include "organisation/NkBelgeDevir.h"
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverCases.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Turns a parameterless member of NkBelgeDevir into a reader. The member pointer is captured by
// value, so the reader can outlive this call, and each run builds a fresh temporary NkBelgeDevir
// on the rollover it is given.
NkDevirOkuyucu step(void (NkBelgeDevir::*documentStep)())
{
    return [documentStep](NkSirketDevir &d) { (NkBelgeDevir(d).*documentStep)(); };
}

// The ERP step with the document readers only (the carry-forward readers are
// tested on their own), and the documents step.
QList<NkDevirModulu> documentSteps(bool withDocuments)
{
    QList<NkDevirModulu> steps{nkDevirModulleri().at(0)};
    // GenelTemizlik has to follow the document readers: it drops rows whose owning document is
    // gone, so the deletes of those documents must come ahead of its own.
    steps[0].Okuyucular = {step(&NkBelgeDevir::ServisDevir),      step(&NkBelgeDevir::SiparisDevir),
                           step(&NkBelgeDevir::SeriNoDevir),      step(&NkBelgeDevir::IrsaliyeDevir),
                           step(&NkBelgeDevir::TeklifDevir),      step(&NkBelgeDevir::CekSenetDevir),
                           step(&NkBelgeDevir::DovizHareketDevir), step(&NkBelgeDevir::TupSuDevir),
                           step(&NkBelgeDevir::BasitUretimDevir), step(&NkBelgeDevir::MrpDevir),
                           step(&NkBelgeDevir::GenelTemizlik),    step(&NkBelgeDevir::DegisimLogTemizle)};
    // Entry 4 checks the links of attached documents against the ERP records, so it goes after the
    // ERP step.
    if (withDocuments)
        steps << nkDevirModulleri().at(4);
    return steps;
}

} // namespace

class TestRolloverDocs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    // The installed modules are a value shared between tests, so it is emptied after each one and
    // no flags carry over to the next.
    void cleanup() { nkInstalledModules() = {}; }

    // ABC at the default options with its attached documents, DEF at the
    // other choice of every option.
    void documentsByOptions()
    {
        RolloverSite site(NkInstalledModules{true, false, false, false});
        // Both companies start from the same ERP rows, so a difference between their 2025 years
        // comes from the options and not from the data.
        for (const NkDevirSirketi &company : std::as_const(site.companies))
            site.run(site.database(company.KODU, 2024, u"OM"_s), sourceDocuments() + lookedUpRows());
        QStringList attached;
        for (const auto &[key, link, kept] : documents())
            attached << u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (%1,'%2')"_s.arg(key).arg(link);
        site.run(site.database(u"ABC"_s, 2024, u"D2"_s), attached);

        QList<NkDevirSirketi> abc{site.companies.at(0)}, def{site.companies.at(1)};
        {
            // The block ends ABC's rollover object before the one for DEF is built on the same
            // site.
            NkSirketDevir devir(site.environment(), site.options(), documentSteps(true));
            const NkDevirRaporu report = devir.Calistir(abc);
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
            const QString warnings = report.Uyarilar.join(u'\n');
            QVERIFY2(warnings.contains(u"DEGISIM_LOG: tablosu bu veritabanında olmayan 2 kayıt"_s), qPrintable(warnings));
            QVERIFY2(warnings.contains(u"DOSYA_2: bağlı kaydı denetlenemeyen 2 belge korundu."_s), qPrintable(warnings));
        }
        NkDevirSecenekleri other = site.options();
        other.SERVIS = 1;
        other.SERVIS2 = u"1,2"_s;
        other.SIPARIS.clear();
        other.TEKLIF = u"2"_s;
        other.IRSALIYE = false;
        other.IRSALIYETRS = true;
        other.CSMUS = false;
        other.CSKEN = false;
        other.SERINO = 2;
        other.BURETIM = false;
        other.TUPSU = false;
        other.DOVIZ = true;
        other.MRPEMIR = 1;
        other.MRPBAKIM = 1;
        other.MRPFASON = 1;
        other.MRPHAM = true;
        {
            NkSirketDevir devir(site.environment(), other, documentSteps(false));
            const NkDevirRaporu report = devir.Calistir(def);
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        }
        compareDocuments(site, u"ABC"_s, true);
        compareDocuments(site, u"DEF"_s, false);

        for (const QString &company : {u"ABC"_s, u"DEF"_s}) {
            const QString target = site.database(company, 2025, u"OM"_s);
            const bool defaults = company == u"ABC"_s;
            QCOMPARE(rolloverColumn(site, target, u"SELECT BLKODU FROM DEGISIM_LOG ORDER BY 1"_s),
                     (QStringList{u"2"_s, u"3"_s, u"4"_s}));
            // The lists follow BLKODU order. SIP_11 stays only at the default options and MRP_72
            // only at the other ones, so each set of options loses a row that the other keeps; the
            // remaining three rows survive both.
            const QStringList reservations =
                defaults ? QStringList{u"SIP_11"_s, u"SIP_12345678901"_s, u"TEK_22"_s, u"XYZ_1"_s}
                         : QStringList{u"SIP_12345678901"_s, u"TEK_22"_s, u"MRP_72"_s, u"XYZ_1"_s};
            QCOMPARE(rolloverColumn(site, target, u"SELECT BAG_NO FROM STOK_BLOKE ORDER BY BLKODU"_s), reservations);
            QCOMPARE(rolloverColumn(site, target, u"SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME='ADISYONNO_GEN'"_s),
                     QStringList{u"0"_s});
        }
        // The expected keys come from the same table that filled the source, reduced to the
        // entries marked as kept. They are compared in order with a query sorted by BLKODU, so
        // documents() has to list its keys in ascending order.
        QStringList keptDocuments;
        for (const auto &[key, link, kept] : documents())
            if (kept)
                keptDocuments << QString::number(key);
        QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, 2025, u"D2"_s), u"SELECT BLKODU FROM DOSYA ORDER BY 1"_s),
                 keptDocuments);
    }
};

MERKAN_TEST_MAIN(TestRolloverDocs)
#include "tst_rolloverdocs.moc"
