// The users whose rights a user may manage and the users whose CRM records
// a user may reach.
#include "organisation/rights/TK_PersonelYetkiF.h"

#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/rights/RightsEditorLinks.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Runs the user dataset's scroll handler without moving the record, so that what follows a change
// of user is done again for the same user.
void listeleriYenile(TD_Genel &data)
{
    if (data.Personel_Ds->AfterScroll)
        data.Personel_Ds->AfterScroll(*data.Personel_Ds);
}

} // namespace

// Adds the chosen users to one of two lists of the current user. With enAzBirSecim false, an empty
// choice brings no message: the loop has nothing to add and only the refresh runs.
void TK_PersonelYetkiF::AltListeyeEkle(const QString &tablo, const QString &generator, bool enAzBirSecim)
{
    const auto &ara = RightsEditorLinks::Instance().PersonelAra;
    QList<qint64> secilenler;
    if (!ara || ara(true, &secilenler) <= 0)
        return;
    TNkGenelCmp &genel = *NkGenelCmp();
    if (enAzBirSecim)
        genel.MesajBilgiExit(secilenler.isEmpty(), DilCevir(u"Bu işlemi uygulamak için en az bir kayıt seçmelisiniz."_s), 1);
    const qint64 personel = m_data.Personel_Ds->FieldByName(u"BLKODU"_s).AsLargeInt();
    // Any table name other than ALTPERSONEL selects the CRM list, so a third table would need its
    // own case here.
    TNkAdQuery *liste = tablo == u"ALTPERSONEL"_s ? m_data.AltPersonel_Q : m_data.CRMYetki_Q;
    QSet<qint64> listede;
    if (liste->Active())
        for (liste->First(); !liste->Eof(); liste->Next())
            listede.insert(liste->FieldByName(u"BLALTPERSONELKODU"_s).AsLargeInt());
    // A single choice is answered with a message when it is already listed or is the user himself;
    // among several, the loop passes over such entries silently. For user 7 with 5 listed,
    // choosing 5, 7 and 9 adds only 9.
    if (secilenler.size() == 1) {
        genel.MesajBilgiExit(listede.contains(secilenler.first()), DilCevir(u"Bu personel daha önce eklenmiş."_s), 1);
        genel.MesajBilgiExit(secilenler.first() == personel, DilCevir(u"Personelin kendisini ekleyemezsiniz."_s), 1);
    }
    TNkAdQuery hedef;
    hedef.SetConnection(m_data.Sirket_DB);
    hedef.SetSQL(u"SELECT * FROM "_s + tablo + u" WHERE BLPERSONELKODU="_s + QString::number(personel));
    hedef.Open();
    for (const qint64 secilen : std::as_const(secilenler)) {
        if (secilen == personel || listede.contains(secilen))
            continue;
        hedef.Append();
        hedef.FieldByName(u"BLKODU"_s).SetAsLargeInt(genel.DrawKey(m_data.Sirket_DB, generator, 1));
        hedef.FieldByName(u"BLPERSONELKODU"_s).SetAsLargeInt(personel);
        hedef.FieldByName(u"BLALTPERSONELKODU"_s).SetAsLargeInt(secilen);
        hedef.Post();
        // Committed row by row, so a failure at the third user leaves the first two stored.
        genel.TrsCommitA(m_data.Sirket_DB, {&hedef}, {}, false, true);
        // Keeps a user who occurs twice in the choice from being added twice.
        listede.insert(secilen);
    }
    listeleriYenile(m_data);
}

// Asks first, with the second button as the default, and then deletes the row the list stands on,
// found again in its table by BLKODU.
void TK_PersonelYetkiF::ListedenSil(TNkAdQuery *liste, const QString &tablo)
{
    if (NkGenelCmp()->MesajGosterONAY(0, NkMsg::DefaultButton2) != NkMsg::IdYes || !liste->Active() || liste->IsEmpty())
        return;
    TNkAdQuery satir;
    satir.SetConnection(m_data.Sirket_DB);
    satir.SetSQL(u"SELECT * FROM "_s + tablo + u" WHERE BLKODU="_s
                 + QString::number(liste->FieldByName(u"BLKODU"_s).AsLargeInt()));
    satir.Open();
    // The row may have been deleted elsewhere since the list was read. The lists are refreshed in
    // that case too, so it disappears from view.
    if (!satir.IsEmpty()) {
        satir.Delete();
        NkGenelCmp()->TrsCommitA(m_data.Sirket_DB, {&satir}, {}, false, true);
    }
    listeleriYenile(m_data);
}

void TK_PersonelYetkiF::ButtonaltPersonelEkleClick()
{
    AltListeyeEkle(u"ALTPERSONEL"_s, u"ALTPERSONEL_GEN"_s, true);
}

void TK_PersonelYetkiF::ButtonaltPersonelSilClick()
{
    ListedenSil(m_data.AltPersonel_Q, u"ALTPERSONEL"_s);
}

void TK_PersonelYetkiF::ButtonCrmPersonelEkleClick()
{
    AltListeyeEkle(u"CRM_YETKI"_s, u"CRM_YETKI_GEN"_s, false);
}

void TK_PersonelYetkiF::ButtonCrmPersonerlSilClick()
{
    ListedenSil(m_data.CRMYetki_Q, u"CRM_YETKI"_s);
}

// Flips the flag behind a display column, whose name is the flag's plus _STR: a column X_STR
// changes field X. A 1 becomes 0 and any other number becomes 1; columns without _STR are ignored.
void TK_PersonelYetkiF::DbGridCrmYetkiDblClick(const QString &alanAdi)
{
    TNkAdQuery *liste = m_data.CRMYetki_Q;
    if (!liste->Active() || liste->IsEmpty() || !alanAdi.contains(u"_STR"_s))
        return;
    const QString bayrak = QString(alanAdi).remove(u"_STR"_s);
    const qint64 anahtar = liste->FieldByName(u"BLKODU"_s).AsLargeInt();
    TNkAdQuery satir;
    satir.SetConnection(m_data.Sirket_DB);
    satir.SetSQL(u"SELECT * FROM CRM_YETKI WHERE BLKODU="_s + QString::number(anahtar));
    satir.Open();
    if (satir.IsEmpty())
        return;
    satir.Edit();
    NkField &alan = satir.FieldByName(bayrak);
    alan.SetAsInteger(alan.AsInteger() == 1 ? 0 : 1);
    satir.Post();
    NkGenelCmp()->TrsCommitA(m_data.Sirket_DB, {&satir}, {}, false, true);
    // Reopening reads the changed flag back into the list but loses the position, so the key saved
    // above finds the row again.
    liste->Close();
    liste->Open();
    liste->Locate(u"BLKODU"_s, anahtar);
}
