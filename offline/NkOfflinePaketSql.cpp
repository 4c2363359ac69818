/*
 * Builds the SQL texts for an offline package: company and branch lists, row filters, balance
 * queries and the SQL Server copy, restore and drop statements. Nothing is executed here. A filter
 * comes back empty or starting with AND, so it can follow a WHERE condition or one in a JOIN.
 * SubeListesiMetni makes the list the branch filters take, and KullaniciDeseni makes the value to
 * bind wherever KullaniciListesinde has put :KULLANICI.
 */
#include "offline/NkOfflinePaketSql.h"

#include "core/NkErrors.h"
#include "core/db/NkSqlNames.h"
#include "core/sql/NkSqlLiterals.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NkOfflinePaketSql {

namespace {

// A key as it may stand in a text: digits only, else NULL (which matches no row).
QString keyText(const QString &key)
{
    // Up to eighteen digits fit a signed 64-bit integer. "12a", an empty key or a 19-digit one
    // gives NULL, and a comparison with NULL is never true.
    static const QRegularExpression digits(u"^\\d{1,18}$"_s);
    return digits.match(key).hasMatch() ? key : u"NULL"_s;
}

QString prefix(const QString &alias)
{
    return alias.isEmpty() ? QString() : alias + u'.';
}

} // namespace

QString KullaniciDeseni(const QString &userName)
{
    QString escaped = userName;
    // The backslash goes first, or the ones added for % and _ would be doubled in turn. a_b
    // becomes %|a\_b|%.
    escaped.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u"%|"_s + escaped + u"|%"_s;
}

// The bar put in front lets the first item match; the last matches only when the stored list ends
// with a bar. A NULL column yields NULL, so callers that let NULL mean everyone test for it
// themselves.
QString KullaniciListesinde(const QString &column)
{
    return u"('|' || "_s + column + u") LIKE :KULLANICI ESCAPE '\\'"_s;
}

QString SirketListesi(const QString &personelKodu, bool isAdmin)
{
    const QString k = keyText(personelKodu);
    QString extra;
    // The count is above 0 only with a rights row for this company that holds both rights texts
    // and whose CALISMA_YILI_YETKISI is empty, NULL or contains the year.
    if (!isAdmin)
        extra = u" AND (SELECT COUNT(*) FROM PERSONEL_YETKI P WHERE S.BLKODU=P.BLSIRKETKODU AND P.BLPERSONELKODU="_s + k
            + u" AND YETKILER LIKE '%"_s + u"PO"_s + u"\r\n"_s + u"%'"_s
            + u" AND (COALESCE(CALISMA_YILI_YETKISI,'')='' OR CALISMA_YILI_YETKISI LIKE '%' || "_s
            + u" CAST(Y.CALISMA_YILI AS VARCHAR(10)) || '%') AND YETKILER LIKE '%OFFLINE_VERIGONAL%') > 0 AND OFFLINE_KULLAN=1"_s;
    // A company without a year row drops out of the join. The rights subqueries are scalar, so
    // PERSONEL_YETKI may hold at most one row per company and key.
    return u"SELECT S.*,Y.*, (SELECT EK_YETKILER FROM PERSONEL_YETKI WHERE  BLSIRKETKODU=S.BLKODU AND BLPERSONELKODU="_s + k
        + u") EK_YETKILER,"_s
        + u" (SELECT YETKILER FROM PERSONEL_YETKI WHERE BLSIRKETKODU=S.BLKODU AND BLPERSONELKODU="_s + k
        + u") YETKILER "_s + u" FROM SIRKET S, SIRKET_YIL Y WHERE S.BLKODU=Y.BLMASKODU "_s
        + u" AND Y.BLKODU=(SELECT FIRST 1 BLKODU FROM SIRKET_YIL WHERE BLMASKODU=S.BLKODU ORDER BY CALISMA_YILI DESC) "_s
        + extra;
}

QString SubeListesi(qint64 sirketKodu)
{
    return u"SELECT SUBE_KODU FROM SUBE WHERE  BLSRKODU=%1 AND "_s.arg(sirketKodu) + KullaniciListesinde(u"KULLANICILAR"_s);
}

QString SubeListesiMetni(const QStringList &codes)
{
    // at most 1,300 codes, as the statements that use the list can take
    constexpr qsizetype MaxCodes = 1300;
    QStringList quoted;
    for (const QString &code : codes) {
        if (code.isEmpty())
            continue;
        const QString literal = nkSqlQuoted(code);
        if (!quoted.contains(literal))
            quoted << literal;
        if (quoted.size() == MaxCodes)
            break;
    }
    // Never empty: the branch filters take an empty list as no filter at all, so a user without
    // branches would otherwise get the rows of every branch.
    return quoted.isEmpty() ? u"'-1'"_s : quoted.join(u',');
}

QString SubeFiltresi(const QString &alias, const QString &subeListesi)
{
    // Both values go in through one arg call, so a %1 or %2 inside a branch code is not taken for
    // a place marker.
    return subeListesi.isEmpty() ? QString() : u" AND %1SUBE_KODU IN (%2)"_s.arg(prefix(alias), subeListesi);
}

QString CariYetkiFiltresi(const QString &cariYetki, const QString &alias)
{
    QString condition = cariYetki.trimmed();
    if (condition.isEmpty())
        return {};
    // These marks raise even inside a quoted value, so a condition comparing with 'A;B' is refused
    // as well.
    if (condition.contains(u';') || condition.contains(u"--") || condition.contains(u"/*") || condition.contains(u"*/"))
        throw NkError(u"CARI_YETKI: "_s + condition);
    static const QRegularExpression leadingAnd(u"^and\\b"_s, QRegularExpression::CaseInsensitiveOption);
    // The trim above lets ^ find a leading AND, which would otherwise give AND (AND ...). A
    // condition of just "and" ends up empty and adds no filter.
    condition.remove(leadingAnd);
    if (!alias.isEmpty())
        condition.replace(u"CARI."_s, alias + u'.');
    condition = condition.trimmed();
    // Without the brackets an OR in the condition would bind looser than the ANDs around it and
    // let in rows they exclude.
    return condition.isEmpty() ? QString() : u" AND ("_s + condition + u')';
}

QString BankaSubeFiltresi(const QString &alias, const QString &sharedAlias, int mode, const QString &subeListesi)
{
    if (subeListesi.isEmpty())
        return {};
    QString filter = u" AND ("_s + prefix(alias) + u"SUBE_KODU IN ("_s + subeListesi + u')';
    // The subquery refers to B, so in mode 1 the statement must name the bank table B whatever
    // alias is passed, and sharedAlias is unused. Every mode but 1 takes the other path.
    if (mode == 1)
        filter += u" OR (SELECT COUNT(*) FROM BANKA_HESAP WHERE BLBNKODU=B.BLKODU AND SUBE_ORTAK_KULLAN>0) > 0) "_s;
    else
        filter += u" OR %1SUBE_ORTAK_KULLAN IN (1,2,3))"_s.arg(prefix(sharedAlias));
    return filter;
}

QString FiyatListesiFiltresi(const QString &subeListesi, const QString &alias)
{
    const QString p = prefix(alias);
    // a code matches a whole item of the comma list, never the end of another
    QStringList terms;
    // Each piece is already a quoted literal, and at least one is needed, as SubeListesiMetni
    // provides. With '5' the term finds 5 in "15,5," but not in "15,"; the last item needs its
    // closing comma.
    for (const QString &code : subeListesi.split(u','))
        terms << u"',' || %1GECERLI_SUBELER LIKE '%,' || "_s.arg(p) + code + u" || ',%' "_s;
    const QString branches = u" AND ("_s + terms.join(u" OR "_s) + u')';
    // The first arg call fills %1 and %2, the next two fill %3 and %4, giving IN (2,1). A NULL
    // start or end date leaves that side open.
    return u" %1 AND %2DURUMU IN (%3,%4) AND (#001CURRENT_TIMESTAMP#001>=#001%2BSL_TARIHI#001 OR %2BSL_TARIHI IS NULL)"
           " AND (#001CURRENT_TIMESTAMP#001<=#001%2BTS_TARIHI#001 OR %2BTS_TARIHI IS NULL)"_s.arg(branches, p)
        .arg(2)
        .arg(1);
}

QString DepoSorgusu()
{
    return u"SELECT * FROM DEPO WHERE AKTIF=1 AND (KULLANICILAR IS NULL OR "_s + KullaniciListesinde(u"KULLANICILAR"_s)
        + u')';
}

QString KasaSorgusu()
{
    // The closing bracket ends the OR, so a filter from SubeFiltresi can be appended and applies
    // to both of its sides.
    return u"SELECT * FROM KASA WHERE AKTIF=1 AND (KULLANICILAR IS NULL OR "_s + KullaniciListesinde(u"KULLANICILAR"_s)
        + u')';
}

// Only the text for a non-administrator holds :KULLANICI, so the value is to be bound only then;
// the same goes for DepoKosulu.
QString SayacSorgusu(const QString &subeFiltresi, bool isAdmin)
{
    QString text = u"SELECT * FROM FATURAFISSAYAC WHERE BLKODU >0 "_s + subeFiltresi;
    if (!isAdmin)
        text += u" AND (KULLANICILAR IS NULL OR "_s + KullaniciListesinde(u"KULLANICILAR"_s) + u')';
    // The escaped underscore stands for itself, not for any character. NOT LIKE is not true for a
    // NULL SAYACKODU either, so such counters are left out.
    return text + u" AND SAYACKODU NOT LIKE 'PELMAR\\_%' ESCAPE '\\'"_s;
}

QString DepoKosulu(bool isAdmin)
{
    if (isAdmin)
        return {};
    return u" AND DEPO_ADI IN (SELECT DEPO_ADI FROM DEPO WHERE AKTIF=1 AND (KULLANICILAR IS NULL OR "_s
        + KullaniciListesinde(u"KULLANICILAR"_s) + u"))"_s;
}

// The first half takes rows where DOVIZ_KULLAN or DOVIZ_HES_ISLE is 0, the second those where both
// are 1, so no row counts twice. The filter goes in last, so its text is not searched for place
// markers.
QString CariBakiye(int p, const QString &subeFiltresiC)
{
    return u"SELECT CH.* FROM (  SELECT BLCRKODU,COALESCE(SUBE_KODU,'') SUBE_KODU, (SELECT PARA_SIMGESI FROM AYAR) HESAP, "
           "SUM(SAYIYUVARLA(KPB_BTUT,%1,0)) BORC, SUM(SAYIYUVARLA(KPB_ATUT,%2,0)) ALACAK FROM CARIHR WHERE BLKODU>0 AND "
           "SILINDI=0 AND (DOVIZ_KULLAN=0 OR DOVIZ_HES_ISLE=0) \r\nGROUP BY BLCRKODU,COALESCE(SUBE_KODU,'') \r\n UNION ALL\r\n"
           "SELECT BLCRKODU,COALESCE(SUBE_KODU,'') SUBE_KODU, DOVIZ_BIRIMI2,SUM(SAYIYUVARLA(DVZ_BTUT,%3,0)) BORC, "
           "SUM(SAYIYUVARLA(DVZ_ATUT,%4,0)) ALACAK FROM CARIHR WHERE BLKODU>0 AND SILINDI=0 AND DOVIZ_KULLAN=1 AND "
           "DOVIZ_HES_ISLE=1 \r\nGROUP BY BLCRKODU,COALESCE(SUBE_KODU,''),DOVIZ_BIRIMI2 ) CH JOIN CARI C ON "
           "(C.BLKODU=CH.BLCRKODU %5)"_s.arg(p).arg(p).arg(p).arg(p).arg(subeFiltresiC);
}

QString BonusBakiye(int p, const QString &subeFiltresiC)
{
    return u"SELECT BH.* FROM (  SELECT BLCRKODU, COALESCE(SUBE_KODU,'') SUBE_KODU,  SUM(SAYIYUVARLA(BORC_TUTARI,%1,0)) "
           "BORC, SUM(SAYIYUVARLA(ALACAK_TUTARI,%2,0)) ALACAK FROM BONUSHR WHERE BLKODU>0 AND SILINDI=0  \r\nGROUP BY "
           "BLCRKODU,COALESCE(SUBE_KODU,'') ) BH JOIN CARI C ON (C.BLKODU=BH.BLCRKODU %3)"_s.arg(p)
        .arg(p)
        .arg(subeFiltresiC);
}

// Rows with a BLDEPOTRS_KODU are left out here but counted by DepoBakiye, so the totals of the two
// can differ.
QString StokBakiye(int q, const QString &subeFiltresi)
{
    return u"SELECT BLSTKODU,COALESCE(SUBE_KODU,'') AS SUBE_KODU,SUM(SAYIYUVARLA(KPB_GMIK,%1,0)) GMIK,  "
           "SUM(SAYIYUVARLA(KPB_CMIK,%2,0)) CMIK FROM STOKHR \r\nWHERE BLKODU>0 AND BLDEPOTRS_KODU IS NULL  AND SILINDI=0"_s
               .arg(q)
               .arg(q)
        + subeFiltresi + u" GROUP BY BLSTKODU,COALESCE(SUBE_KODU,'')"_s;
}

QString DepoBakiye(int q, const QString &depoKosulu, const QString &subeFiltresi)
{
    return u"SELECT BLSTKODU,DEPO_ADI,COALESCE(SUBE_KODU,'') SUBE_KODU,  SUM(SAYIYUVARLA(KPB_GMIK,%1,0)) GMIK,  "
           "SUM(SAYIYUVARLA(KPB_CMIK,%2,0)) CMIK FROM STOKHR \r\nWHERE BLKODU>0  AND SILINDI=0 "_s.arg(q).arg(q)
        + depoKosulu + subeFiltresi + u" GROUP BY BLSTKODU,DEPO_ADI,COALESCE(SUBE_KODU,'')"_s;
}

// The filter sits inside the subquery on KASA, so it tests the register's SUBE_KODU, not that of
// the movements.
QString KasaBakiye(int p, const QString &subeFiltresi)
{
    return u"SELECT * FROM (SELECT KASA_ADI,(SELECT PARA_SIMGESI FROM AYAR) DOVIZ_BIRIMI, SUM(SAYIYUVARLA(KPB_GLTUT,%1,0)) "
           "GLTUT,  SUM(SAYIYUVARLA(KPB_GDTUT,%2,0)) GDTUT FROM KASAHR \r\n WHERE BLKODU>0 AND SILINDI=0  AND KPBDVZ=1\r\n"
           "GROUP BY KASA_ADI UNION ALL  SELECT KASA_ADI,DOVIZ_BIRIMI, SUM(SAYIYUVARLA(DVZ_GLTUT,%3,0)) GLTUT,  "
           "SUM(SAYIYUVARLA(DVZ_GDTUT,%4,0)) GDTUT FROM KASAHR \r\n WHERE BLKODU>0 AND SILINDI=0  AND KPBDVZ=0 AND "
           "DOVIZ_KULLAN=1\r\nGROUP BY KASA_ADI,DOVIZ_BIRIMI) B  WHERE KASA_ADI IN (SELECT KASA_ADI FROM KASA WHERE 1=1 "
           "AND AKTIF=1 "_s.arg(p).arg(p).arg(p).arg(p)
        + subeFiltresi + u')';
}

// A missing MIKTARI counts as 1: entries of NULL and 2 with one exit of NULL give GIREN 3 and
// CIKAN 1, so the serial stays. Equal sums drop it.
QString SeriNoBakiye(const QString &depoKosulu, const QString &subeFiltresi)
{
    return u"SELECT S.BLKODU, S.SERINO_KULLAN, SR.* FROM (  SELECT BLSTKODU,SERINO,SUBE_KODU,DEPO_ADI,SUM(CASE WHEN "
           "ISLEM_TURU=1 THEN COALESCE(MIKTARI, 1) ELSE 0 END) GIREN,  SUM(CASE WHEN ISLEM_TURU=0 THEN COALESCE(MIKTARI, "
           "1) ELSE 0 END) CIKAN, MAX(SON_KULLANMA_TARIHI) SKT FROM SERI_NO  WHERE SILINDI=0 AND COALESCE(GARANTIDE,0)=0 "
           "AND COALESCE(GARANTIDEN_DEGISTI,0)=0"_s
        + depoKosulu + subeFiltresi + u" GROUP BY BLSTKODU,SERINO,SUBE_KODU,DEPO_ADI) SR "_s
        + u" JOIN STOK S ON (S.BLKODU=SR.BLSTKODU) WHERE GIREN>CIKAN "_s;
}

// Movements whose VADESI is still ahead, or NULL, are not counted. The filter stands where B is
// defined, as mode 1 of BankaSubeFiltresi needs.
QString BankaBakiye(int p, const QString &subeFiltresiB)
{
    return u"SELECT HR.BLHSKODU, HR.SUBE_KODU, SUM(SAYIYUVARLA(HR.TUTAR_BORC,%1,0)) BORC, "
           "SUM(SAYIYUVARLA(HR.TUTAR_ALACAK,%2,0)) ALACAK FROM BANKAHR HR JOIN BANKA_HESAP H ON (H.BLKODU=HR.BLHSKODU) "
           "JOIN BANKA_ADI B ON (B.BLKODU=H.BLBNKODU %3)  WHERE HR.SILINDI=0 AND HR.VADESI<=CURRENT_TIMESTAMP \r\n "
           "GROUP BY HR.BLHSKODU, HR.SUBE_KODU"_s.arg(p)
        .arg(p)
        .arg(subeFiltresiB);
}

// Computed columns are left out because SQL Server refuses an INSERT into them.
QString MssqlKolonlar(const QString &table)
{
    return u"SELECT C.COLUMN_NAME AS FIELD_NAME FROM INFORMATION_SCHEMA.COLUMNS C\r\n"
           "JOIN SYS.COLUMNS A ON (OBJECT_NAME(A.OBJECT_ID)=C.TABLE_NAME AND A.NAME=C.COLUMN_NAME)\r\n"
           "WHERE C.TABLE_NAME=%1 AND COALESCE(A.IS_COMPUTED,0)=0"_s.arg(nkSqlQuoted(table));
}

QString MssqlAktar(const QString &table, const QStringList &columns, const QString &condition,
                   const QString &sourceDatabase)
{
    const QString list = columns.join(u',');
    QString text = u"INSERT INTO %1(%2) SELECT %3 FROM SRCTABLE %4"_s.arg(table, list, list, condition);
    // SRCTABLE is replaced after the condition is in place, so a condition can use that word to
    // name the source table too.
    return text.replace(u"SRCTABLE"_s, u"%1.dbo.%2"_s.arg(sourceDatabase, table));
}

QString MssqlDurum(const QString &table)
{
    return u"UPDATE %1 SET OFFLINE_DURUM=10"_s.arg(table);
}

// The logical files in the backup must be named d and d_log, or RESTORE fails on the MOVE clauses.
QString MssqlGeriYukle(const QString &database, const QString &backup, const QString &dataFile, const QString &logFile)
{
    return u"RESTORE DATABASE %1 FROM DISK=N%2 WITH MOVE N'd' TO N%3, MOVE N'd_log' TO N%4, NOUNLOAD,  STATS = 10"_s.arg(
        nkQuoteSqlServerName(database), nkSqlQuoted(backup), nkSqlQuoted(dataFile), nkSqlQuoted(logFile));
}

QString MssqlSil(const QString &database)
{
    // SQL Server refuses this while a connection is still using the database.
    return u"DROP DATABASE %1"_s.arg(nkQuoteSqlServerName(database));
}

} // namespace NkOfflinePaketSql
