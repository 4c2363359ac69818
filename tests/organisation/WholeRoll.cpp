/*
 * Fills the five 2024 databases of company ABC with known rows and reduces a year to a list of
 * text lines. The ERP database gets the accounts and stock written here together with the document
 * rows shared with other tests, and the remaining databases get their own shared rows.
 * wholeRollFigures takes any company and year, so lists from different years or from before and
 * after a roll can be set side by side.
 */
#include "tests/organisation/WholeRoll.h"

#include "tests/organisation/RolloverCases.h"

using namespace Qt::StringLiterals;

namespace {

// One current account and one stock card with movements before and after
// the last date.
QStringList accountsAndStock()
{
    // The settings are emptied first so that the row inserted next is the only one. By the last
    // date the account stands at 1000 - 400 = 600 and the stock at 10 - 4 = 6; the January 2025
    // rows add 50 and 2.
    return {u"DELETE FROM AYAR"_s,
            u"INSERT INTO AYAR (BLKODU,DOVIZ_KULLAN,PARA_SIMGESI,MIKTAR_HASSASIYETI,PARA_HASSASIYETI,DOVIZ_HASSASIYET,"
            "CRBKY_ODEMEGUNU) VALUES (1,0,'TL',2,2,2,0)"_s,
            u"INSERT INTO CARI (BLKODU,CARIKODU,SUBE_KODU) VALUES (1,'C1','MERKEZ')"_s,
            u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,KPB_BTUT,KPB_ATUT,DOVIZ_KULLAN,KPBDVZ,SILINDI) VALUES "
            "(100001,1,'1.3.2024','1.3.2024',1000,NULL,0,1,0)"_s,
            u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,KPB_BTUT,KPB_ATUT,DOVIZ_KULLAN,KPBDVZ,SILINDI) VALUES "
            "(100002,1,'1.6.2024','1.6.2024',NULL,400,0,1,0)"_s,
            u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,KPB_BTUT,KPB_ATUT,DOVIZ_KULLAN,KPBDVZ,SILINDI) VALUES "
            "(100003,1,'5.1.2025','5.1.2025',50,NULL,0,1,0)"_s,
            u"INSERT INTO STOK (BLKODU,STOKKODU) VALUES (1,'S1')"_s,
            u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_GMIK,KPB_GTUT,DOVIZ_KULLAN,"
            "DOVIZ_HES_ISLE,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI) VALUES (100001,1,'1.2.2024','MERKEZ',1,10,10,100,0,0,1,0,"
            "1,0)"_s,
            u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_CMIK,KPB_CTUT,DOVIZ_KULLAN,"
            "DOVIZ_HES_ISLE,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI) VALUES (100002,1,'1.4.2024','MERKEZ',0,4,4,40,0,0,1,0,1,"
            "0)"_s,
            u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_GMIK,KPB_GTUT,DOVIZ_KULLAN,"
            "DOVIZ_HES_ISLE,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI) VALUES (100003,1,'3.1.2025','MERKEZ',1,2,2,20,0,0,1,0,1,"
            "0)"_s};
}

} // namespace

// The three account rows above give 1=650.00. NULL amounts count as zero, deleted rows are left
// out, and the order is that of the text, so key 10 sorts before key 2.
const QString accountBalances = u"SELECT BLCRKODU || '=' || CAST(SUM(COALESCE(KPB_BTUT,0)-COALESCE(KPB_ATUT,0)) AS "
                                "NUMERIC(18,2)) FROM CARIHR WHERE COALESCE(SILINDI,0)=0 GROUP BY BLCRKODU ORDER BY 1"_s;
// Incoming less outgoing quantity: the stock rows above give 10 - 4 + 2, or 1=8.00.
const QString stockQuantities = u"SELECT BLSTKODU || '=' || CAST(SUM(COALESCE(KPB_GMIK,0)-COALESCE(KPB_CMIK,0)) AS "
                                "NUMERIC(18,2)) FROM STOKHR WHERE COALESCE(SILINDI,0)=0 GROUP BY BLSTKODU ORDER BY 1"_s;

NkInstalledModules everyModule()
{
    return NkInstalledModules{true, true, true, true};
}

// Needs a site built with everyModule(), because it writes to all five databases. Company DEF
// keeps only its seeded rows.
void fillWholeRoll(RolloverSite &site)
{
    site.run(site.database(u"ABC"_s, 2024, u"OM"_s), accountsAndStock() + sourceDocuments() + lookedUpRows());
    site.run(site.database(u"ABC"_s, 2024, u"GM"_s), generalLedger());
    site.run(site.database(u"ABC"_s, 2024, u"IM"_s), businessLedger(u"2"_s, 80));
    site.run(site.database(u"ABC"_s, 2024, u"IK"_s), humanResources());
    QStringList attached;
    // Only key and link are stored; kept is the expectation that a test compares with after the
    // roll.
    for (const auto &[key, link, kept] : documents())
        attached << u"INSERT INTO DOSYA (BLKODU,BAGKODU) VALUES (%1,'%2')"_s.arg(key).arg(link);
    site.run(site.database(u"ABC"_s, 2024, u"D2"_s), attached);
}

QStringList wholeRollFigures(RolloverSite &site, const QString &company, int year)
{
    const QString erp = site.database(company, year, u"OM"_s);
    QStringList figures = rolloverColumn(site, erp, accountBalances) + rolloverColumn(site, erp, stockQuantities);
    for (const QString &kod : site.codes())
        for (const QString &rows : site.rows(site.database(company, year, kod)))
            figures << kod + u' ' + rows;
    return figures;
}
