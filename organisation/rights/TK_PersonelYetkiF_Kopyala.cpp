// Copying rights between companies and users: every company is written in
// one transaction, so a failure leaves them all as they were.
#include "organisation/rights/TK_PersonelYetkiF.h"

#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/rights/RightsEditorLinks.h"

using namespace Qt::StringLiterals;

namespace {

// Rows of one user in every company, keyed by company.
QString kullaniciSatirlari(qint64 personel)
{
    return u"SELECT * FROM PERSONEL_YETKI WHERE BLPERSONELKODU="_s + QString::number(personel);
}

} // namespace

void TK_PersonelYetkiF::YetkileriTumSirketlereYaz(
    const std::function<QString(qint64 sirket, const QString &mevcut)> &yeniYetkiler)
{
    const qint64 personel = m_data.Personel_Ds->FieldByName(u"BLKODU"_s).AsLargeInt();
    TNkAdQuery sirketler;
    sirketler.SetConnection(m_data.Sirket_DB);
    sirketler.SetSQL(u"SELECT BLKODU FROM SIRKET ORDER BY BLKODU"_s);
    sirketler.Open();
    TNkAdQuery satirlar;
    satirlar.SetConnection(m_data.Sirket_DB);
    satirlar.SetSQL(kullaniciSatirlari(personel));
    // kept until the commit below writes them all: a row written at its post
    // would stay in the connection's transaction when a later one fails
    satirlar.SetCachedUpdates(true);
    satirlar.Open();
    for (sirketler.First(); !sirketler.Eof(); sirketler.Next()) {
        const qint64 sirket = sirketler.FieldByName(u"BLKODU"_s).AsLargeInt();
        if (satirlar.Locate(u"BLSIRKETKODU"_s, sirket)) {
            satirlar.Edit();
        } else {
            satirlar.Append();
            satirlar.FieldByName(u"BLKODU"_s)
                .SetAsLargeInt(NkGenelCmp()->DrawKey(m_data.Sirket_DB, u"PERSONEL_YETKI_GEN"_s, 1));
        }
        satirlar.FieldByName(u"BLPERSONELKODU"_s).SetAsLargeInt(personel);
        satirlar.FieldByName(u"BLSIRKETKODU"_s).SetAsLargeInt(sirket);
        NkField &yetkiler = satirlar.FieldByName(u"YETKILER"_s);
        yetkiler.SetAsString(yeniYetkiler(sirket, yetkiler.AsString()));
        satirlar.Post();
    }
    NkGenelCmp()->TrsCommitA(m_data.Sirket_DB, {&satirlar}, {}, false, true);
    HideSaveButton();
    if (m_data.SirketYetki_Q->AfterScroll)
        m_data.SirketYetki_Q->AfterScroll(*m_data.SirketYetki_Q);
}

void TK_PersonelYetkiF::Button17Click()
{
    // each company keeps the rights of programs this tree does not hold
    const QString secili = ui.FR_Yetki1->SeciliYetkileriGetir();
    YetkileriTumSirketlereYaz([&](qint64, const QString &mevcut) {
        return secili + ui.FR_Yetki1->AgactaOlmayanSatirlar(mevcut);
    });
}

void TK_PersonelYetkiF::Button18Click()
{
    const auto &ara = RightsEditorLinks::Instance().PersonelAra;
    const qint64 kaynak = ara ? ara(false, nullptr) : 0;
    if (kaynak <= 0)
        return;
    NkGenelCmp()->MesajBilgiExit(kaynak == m_data.Personel_Ds->FieldByName(u"BLKODU"_s).AsLargeInt(),
                                 DilCevir(u"Personelin kendi yetkileri kopyalanamaz. Başka bir personel seçiniz."_s), 1);
    TNkAdQuery kaynakSatirlari;
    kaynakSatirlari.SetConnection(m_data.Sirket_DB);
    kaynakSatirlari.SetSQL(kullaniciSatirlari(kaynak));
    kaynakSatirlari.Open();
    YetkileriTumSirketlereYaz([&](qint64 sirket, const QString &) {
        return kaynakSatirlari.Locate(u"BLSIRKETKODU"_s, sirket)
            ? kaynakSatirlari.FieldByName(u"YETKILER"_s).AsString()
            : QString();
    });
}
