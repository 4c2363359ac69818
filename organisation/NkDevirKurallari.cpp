/*
 * Works out the dates, module database names, year lists and company filter that a year's rollover
 * needs. The functions keep no state besides constant tables and patterns, so they can be called
 * in any order. Finding a module database goes from its code to a base name, then to the layout's
 * name pattern and on to the path. Unknown module codes and malformed filters raise an NkError.
 */
#include "organisation/NkDevirKurallari.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkMoment.h"
#include "core/sql/NkSqlLiterals.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString nkDevirTarihKosulu(TDatabaseType engine, const QString &alan, const QDate &sonIslemTarihi)
{
    if (!sonIslemTarihi.isValid())
        return {};
    // Midnight is enough as the bound: only the field's date part is compared, so a row from 15:30
    // on the last day is still included.
    return u" AND #001"_s + alan + u"#001<="_s + nkSqlDateQuoted(engine, true, nkMoment(sonIslemTarihi, QTime(0, 0)));
}

QDate nkDevirAcilisTarihi(const QDate &sonIslemTarihi, const QDate &bugun)
{
    // A last transaction date of 31 December 2024 gives 1 January 2025.
    return sonIslemTarihi.isValid() ? sonIslemTarihi.addDays(1) : bugun;
}

QString nkDevirModulTabanAdi(const QString &kod)
{
    static const QHash<QString, QString> adlar{{u"OM"_s, u"PELMAR"_s},
                                               {u"GM"_s, u"GMUHASEBE"_s},
                                               {u"IM"_s, u"IMUHASEBE"_s},
                                               {u"IK"_s, u"IKAYNAK"_s},
                                               {u"D2"_s, u"DOSYA_2"_s}};
    const auto ad = adlar.constFind(kod);
    if (ad == adlar.cend())
        throw NkError(u"Bilinmeyen modül kodu: "_s + kod);
    return *ad;
}

namespace {

QString modulDeseni(const NkDatabaseNames &adlar, const QString &kod)
{
    const QString taban = nkDevirModulTabanAdi(kod);
    if (taban == u"PELMAR"_s)
        return adlar.PelmarDBAdi;
    if (taban == u"GMUHASEBE"_s)
        return adlar.GMuhasebeDBAdi;
    if (taban == u"IMUHASEBE"_s)
        return adlar.IMuhasebeDBAdi;
    if (taban == u"IKAYNAK"_s)
        return adlar.IKaynakDBAdi;
    // Only DOSYA_2 gets here, as an unknown code has already raised in nkDevirModulTabanAdi. A
    // module added there needs its own branch above, or it would get this name.
    return adlar.Dosya2DBAdi;
}

} // namespace

QString nkModulVeritabaniYolu(const NkDatabaseLayout &layout, const QString &kod, const QString &sirketKodu,
                              const QString &veriYolu, int yil)
{
    NkCompanyYear yilBilgisi;
    yilBilgisi.sirketKodu = sirketKodu;
    yilBilgisi.calismaYili = QString::number(yil);
    // A data path of blanks alone counts as none given.
    yilBilgisi.veriYoluKul = !veriYolu.trimmed().isEmpty();
    yilBilgisi.veriYolu = veriYolu.trimmed();
    return layout.VeritabaniYolu(modulDeseni(layout.DBAdlari(), kod), u"S"_s, yilBilgisi);
}

QString nkYilYetkisiEkle(const QString &liste, int yil)
{
    if (liste.trimmed().isEmpty())
        return liste;
    const QString yilMetni = QString::number(yil);
    static const QRegularExpression ayirici(u"[,|]"_s);
    // Whole items are compared, not text within the list, so spaces around a year do not matter.
    for (const QString &oge : liste.split(ayirici))
        if (oge.trimmed() == yilMetni)
            return liste;
    // For 2025, "2023,2024" becomes "2023,2024,2025," and "2023|2024|" becomes "2023|2024|2025,".
    const bool ayrilmis = liste.endsWith(u',') || liste.endsWith(u'|');
    return liste + (ayrilmis ? QString() : u","_s) + yilMetni + u',';
}

void nkSirketFiltresiDenetle(const QString &filtre)
{
    // Anchored at both ends: " AND BLKODU = 12" passes, " AND BLKODU=12 OR 1=1" raises. At most 18
    // digits keep the number within 64 bits.
    static const QRegularExpression tekSirket(u"^\\s*AND\\s+BLKODU\\s*=\\s*-?\\d{1,18}\\s*$"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    if (!filtre.trimmed().isEmpty() && !tekSirket.match(filtre).hasMatch())
        throw NkError(nkTranslate(u"Geçersiz şirket filtresi : "_s) + filtre);
}
