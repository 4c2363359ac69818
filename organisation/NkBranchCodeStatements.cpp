/*
 * Builds the UPDATE statements that swap one branch code for another over a fixed list of table
 * columns. The list is made once and then shared; each call walks it in order and returns one
 * statement per column, in the single-code or the code-list form as the column's flag says. The
 * statements are only returned as text, nothing is executed here.
 */
#include "organisation/NkBranchCodeStatements.h"

#include "core/sql/NkSqlLiterals.h"

using namespace Qt::StringLiterals;

namespace {

// Covers the usual case, a single code in SUBE_KODU; columns with another name or holding a list
// are appended one by one in makeColumns.
QList<NkBranchCodeColumn> columnsOf(const QStringList &tables)
{
    QList<NkBranchCodeColumn> columns;
    for (const QString &table : tables)
        columns.append({table, u"SUBE_KODU"_s});
    return columns;
}

QList<NkBranchCodeColumn> makeColumns()
{
    QList<NkBranchCodeColumn> columns =
        columnsOf({u"CARI"_s, u"KASA"_s, u"STOKHR"_s, u"STOK_BLOKE"_s, u"SERI_NO"_s, u"DEPO"_s, u"FATURA"_s,
                   u"IRSALIYE"_s});
    // IRSALIYE is already listed for SUBE_KODU; its two further code columns need entries of their
    // own, so this table gets three statements.
    columns.append({u"IRSALIYE"_s, u"TRS_KAYNAK_SUBE"_s});
    columns.append({u"IRSALIYE"_s, u"TRS_HEDEF_SUBE"_s});
    columns += columnsOf(
        {u"TEKLIF"_s, u"SIPARIS"_s, u"DOVIZ_HAREKET"_s, u"DOVIZ_BUROSU"_s, u"CEK_SENET_DT"_s,
         u"CEK_SENET_BORDRO"_s, u"BANKA_ADI"_s, u"BANKAHR"_s, u"BASIT_URETIM"_s, u"TUPSU"_s, u"CARIHR"_s,
         u"GUN_SONU"_s, u"FINANSAL_ANALIZ"_s, u"SERVIS"_s, u"FATURAFISSAYAC"_s, u"FIRSAT"_s, u"KAMPANYA"_s,
         u"STOK_GMUHASEBE"_s, u"KREDI_KARTI"_s, u"GRUP"_s, u"ADISYONFIS"_s, u"ADISYONBUTON"_s, u"MASA"_s,
         u"ADISYON_BOLUM_ESLESME"_s, u"MASA_SURE_TARIFE"_s, u"ADISYON_REZERVASYON"_s, u"OTEL_ACENTA"_s,
         u"OTEL_MUSTERI"_s, u"OTEL_GRUP_REZERVASYON"_s, u"OTEL_HESAP_DEPARTMAN"_s, u"OTEL_KAYIP_ESYA"_s,
         u"OTEL_ODA"_s, u"OTEL_PANSIYON_KONSEPT"_s, u"OTEL_REZERVASYON"_s, u"OTEL_SANTRAL"_s, u"OTEL_SIKAYET"_s,
         u"OTEL_TARIFE"_s, u"OTEL_UYANDIRMA"_s, u"ANKET"_s, u"OTEL_EXTRA_INDIRIM"_s, u"OTEL_FOLIOHR"_s,
         u"OTEL_KONUMLANDIRICI"_s, u"OTEL_YEMEK_HIZMET"_s, u"OTEL_GENEL"_s, u"OTEL_MESAJ"_s, u"OTEL_KIMBIL"_s,
         u"OTEL_KIMBILHR"_s, u"OTEL_BLOKAJ"_s});
    // The flag sends this column to codeListStatement: compared as a single code, a row holding
    // "A,B," would never equal "A".
    columns.append({u"STOK_FIYAT_LISTE"_s, u"GECERLI_SUBELER"_s, true});
    columns += columnsOf({u"BANKA_KREDI_KUL"_s, u"ADISYON_DISKO_FIYAT"_s, u"BASIT_URETIM_PRC"_s, u"BONUSHR"_s,
                          u"OTEL_AKSIYON"_s, u"OTEL_DEPHABER_HR"_s, u"OTEL_DOVIZ_HAREKET"_s, u"OTEL_ENVANTER"_s,
                          u"OTEL_ETKINLIK"_s, u"OTEL_HARCAMA"_s, u"OTEL_LOG"_s, u"OTEL_SALON"_s,
                          u"OTEL_SANTRAL_AYAR"_s, u"OTEL_SERVIS"_s, u"ROTA_PLANLAMA"_s, u"SERVIS_ARAC"_s,
                          u"SERVIS_SOZLESME"_s, u"STOK_SAYIM_SONUC"_s});
    return columns;
}

QString singleCodeStatement(const NkBranchCodeColumn &c, const QString &eskiKod, const QString &yeniKod)
{
    // COALESCE lets an empty old code match NULL as well as ''. All values go in through one arg
    // call, so a code containing "%1" is not taken for a placeholder.
    return u"UPDATE %1 SET %2=%3 WHERE COALESCE(%2,'')=%4"_s.arg(c.table, c.column, nkSqlQuoted(yeniKod),
                                                                  nkSqlQuoted(eskiKod));
}

// A list "A,B," is matched as ",A,B," so that each entry reads ",code,";
// the leading comma is cut off again after the replacement.
QString codeListStatement(const NkBranchCodeColumn &c, const QString &eskiKod, const QString &yeniKod)
{
    // The search below would look for ",,", which an empty list, read as ",", does not contain.
    if (eskiKod.isEmpty())
        return u"UPDATE %1 SET %2=%3 WHERE COALESCE(%2,'')=''"_s.arg(c.table, c.column,
                                                                     nkSqlQuoted(yeniKod + u','));
    // The comma on both sides keeps code 1 from matching inside 11, as ",11," holds no ",1,".
    const QString eski = nkSqlQuoted(u',' + eskiKod + u',');
    // Without a new code one comma must remain between the neighbours: removing B turns ",A,B,C,"
    // into ",A,C,", stored as "A,C,".
    const QString yeni = nkSqlQuoted(yeniKod.isEmpty() ? u","_s : u',' + yeniKod + u',');
    return u"UPDATE %1 SET %2=SUBSTRING(REPLACE(','||%2,%3,%4) FROM 2 FOR 32000) WHERE POSITION(%3,','||%2)>0"_s.arg(
        c.table, c.column, eski, yeni);
}

} // namespace

const QList<NkBranchCodeColumn> &nkBranchCodeColumns()
{
    static const QList<NkBranchCodeColumn> columns = makeColumns();
    return columns;
}

QStringList nkBranchCodeStatements(const QString &eskiKod, const QString &yeniKod)
{
    QStringList statements;
    for (const NkBranchCodeColumn &column : nkBranchCodeColumns())
        statements.append(column.codeList ? codeListStatement(column, eskiKod, yeniKod)
                                          : singleCodeStatement(column, eskiKod, yeniKod));
    return statements;
}
