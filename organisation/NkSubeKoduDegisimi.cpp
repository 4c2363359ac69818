/*
 * Goes over the chosen years twice: first to open a connection for each, then to run the branch
 * code statements on one after the other. Calistir leaves the skipped years in m_atlananlar, from
 * which BitisMesaji builds its text, so the message describes the latest run and is asked for
 * after it.
 */
#include "organisation/NkSubeKoduDegisimi.h"
#include "organisation/NkBranchCodeStatements.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"

#include <QFile>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;


bool NkSubeKoduDegisimi::Calistir(const QList<NkSubeKoduYili> &yillar, const QString &eskiKod,
                                  const QString &yeniKod)
{
    m_atlananlar.clear();
    TNkGenelCmp *genel = NkGenelCmp();
    const bool firebird = m_sirketDB->Dialect() == NkDialect::Firebird;

    std::vector<std::pair<QString, std::unique_ptr<TNkAdConnection>>> baglantilar;
    for (const NkSubeKoduYili &yil : yillar) {
        // On SQL Server the value is a database name, for which a file test would mean nothing.
        if (firebird && !QFile::exists(yil.veritabani)) {
            m_atlananlar << yil.calismaYili;
            continue;
        }
        auto baglanti = std::make_unique<TNkAdConnection>();
        genel->ConnectDatabase(m_sirketDB, baglanti.get(), true, yil.veritabani);
        baglantilar.emplace_back(yil.calismaYili, std::move(baglanti));
    }

    QStringList degisenler;
    for (auto &[calismaYili, baglanti] : baglantilar) {
        QStringList komutlar = nkBranchCodeStatements(eskiKod, yeniKod);
        try {
            genel->SQLCalistirScr(baglanti.get(), {&komutlar}, true, u";"_s, false);
        } catch (const std::exception &error) {
            QString metin = nkMessageOf(error);
            // If 2022 and 2023 are done and 2024 fails, the text ends in "2022, 2023"; a failure
            // in the first year adds nothing.
            if (!degisenler.isEmpty())
                metin += u"\r\n"_s + DilCevir(u"Değiştirilen çalışma yılları : "_s) + degisenler.join(u", "_s);
            throw NkError(metin);
        }
        degisenler << calismaYili;
    }
    // False for an empty choice and when each year was skipped.
    return !baglantilar.empty();
}

QString NkSubeKoduDegisimi::BitisMesaji() const
{
    QString metin = DilCevir(u"İşlem tamamlandı."_s);
    if (!m_atlananlar.isEmpty())
        metin += u"\r\n"_s + DilCevir(u"Veritabanı bulunamadığı için atlanan çalışma yılları : "_s)
            + m_atlananlar.join(u", "_s);
    return metin;
}
