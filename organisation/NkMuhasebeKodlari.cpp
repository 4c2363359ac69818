/*
 * Reads account codes from a settings file into a lookup table keyed by HESAPKODU. Oku decodes the
 * bytes, Metinden parses the lines, and Bul answers from the finished table.
 */
#include "organisation/NkMuhasebeKodlari.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/text/NkTextFile.h"
#include "platform/CodePage1254.h"
#include "platform/FileNameCase.h"

#include <QFile>

using namespace Qt::StringLiterals;

QString NkMuhasebeKodlari::DosyaYolu(const QString &suiteDizini)
{
    return platform::resolvePathNoCase(suiteDizini, u"GenelMuhasebe/Settings/MUHKODU.ini"_s);
}

NkMuhasebeKodlari NkMuhasebeKodlari::Oku(const QString &dosya)
{
    QFile file(dosya);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(DilCevir(u"Dosya okunamadı : "_s) + dosya);
    return Metinden(platform::fromCodePage1254(file.readAll()));
}

NkMuhasebeKodlari NkMuhasebeKodlari::Metinden(const QString &metin)
{
    NkMuhasebeKodlari kodlar;
    for (const QString &satir : nkSplitLines(metin)) {
        QHash<QString, QString> ogeler;
        for (const QString &oge : satir.split(u'|')) {
            // Items without "=" or without a name are skipped. Only the first "=" splits, so
            // BAS=a=b gives "a=b".
            const qsizetype esit = oge.indexOf(u'=');
            // the first item of a name counts, as a name-value list reads it
            if (esit > 0 && !ogeler.contains(oge.left(esit).toUpper()))
                ogeler.insert(oge.left(esit).toUpper(), oge.mid(esit + 1));
        }
        if (!ogeler.contains(u"HESAPKODU"_s))
            continue;
        // HESAPKODU=100|AKPS=A is stored under 100 with "A" and two empty texts. When an account
        // appears on several lines, the last one wins.
        kodlar.m_kodlar.insert(ogeler.value(u"HESAPKODU"_s),
                               {ogeler.value(u"AKPS"_s), ogeler.value(u"BILANCO"_s), ogeler.value(u"BAS"_s)});
    }
    return kodlar;
}

std::optional<NkMuhasebeKodlari::Degerler> NkMuhasebeKodlari::Bul(const QString &anaHesap) const
{
    const auto found = m_kodlar.constFind(anaHesap);
    // An empty optional means an unknown account, as distinct from a known one with empty values.
    if (found == m_kodlar.constEnd())
        return std::nullopt;
    return *found;
}
