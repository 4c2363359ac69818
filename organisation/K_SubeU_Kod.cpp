// The branch form's code operations: "Eşitle", the code change and the
// rewrite of a code in the ERP databases of the chosen working years.
#include "organisation/K_SubeU.h"
#include "ui_K_SubeU.h"

#include "core/NkDialogService.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/files/DatabaseLayout.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkGenelUi.h"
#include "organisation/NkKartTuslari.h"
#include "organisation/NkSubeKoduDegisimi.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

void TK_SubeF::kayitliOlmali() const
{
    // A branch has a key above 0 only once it is saved. The callers rely on not getting past this
    // call otherwise.
    NkGenelCmp()->MesajBilgiExit(m_data.Sube_Ds->FieldByName(u"BLKODU"_s).AsLargeInt() <= 0,
                                 DilCevir(u"Öncelikle kaydı tamamlayınız."_s), 1);
}

void TK_SubeF::EsitleExecute()
{
    kayitliOlmali();
    const QString soru = DilCevir(u"Dikkat : Bu işlem şube sisteminden önceki oluşan^Mkayıtları aktif şubeye bağlayacaktır."_s)
        + u"\r\n"_s + DilCevir(u"Devam etmek istiyor musunuz?"_s);
    // "No" is the preselected button, and only an explicit yes goes on.
    if (NkGenelCmp()->MesajYESNO(soru, NkMsg::IconQuestion, NkMsg::DefaultButton2) != NkMsg::IdYes)
        return;
    // The empty old code stands for records that carry no branch code. The branch's own row does
    // not change, so the result is not needed here.
    SubeKoduDegistir(QString(), m_data.Sube_Ds->FieldByName(u"SUBE_KODU"_s).AsString(), true);
}

void TK_SubeF::NkWinButton5Click()
{
    kayitliOlmali();
    TNkGenelCmp *genel = NkGenelCmp();
    NkField &kodAlani = m_data.Sube_Ds->FieldByName(u"SUBE_KODU"_s);
    const QString eskiKod = kodAlani.AsString();
    QString yeniKod = eskiKod;
    // The same variable goes in as the suggestion and comes back as the answer, so the user starts
    // from the present code.
    if (!nkDialogs().input(DilCevir(u"Şube Kodu Değiştir"_s), DilCevir(u"Şube Kodu"_s), yeniKod))
        return;
    // taken as the code edit would have taken it
    yeniKod = nkKodAlaniMetni(yeniKod).trimmed();
    // The checks look at the cleaned text, so blanks alone count as empty, and a code differing
    // only by outer blanks counts as unchanged.
    genel->MesajBilgiExit(yeniKod.isEmpty(), DilCevir(u"Şube kodunu boş geçemezsiniz"_s), 1);
    genel->MesajBilgiExit(yeniKod == eskiKod, DilCevir(u"Değiştirilecek şube kodunu aynı olamaz."_s), 1);
    // a code the branch row cannot hold must not reach the ERP databases first
    genel->MesajBilgiExit(yeniKod.size() > ui->EditSUBEKODU->maxLength(),
                          DilCevir(u"Eksik/Geçersiz bilgi girişi : "_s) + DilCevir(u"Şube Kodu"_s), 1);
    // The module's own check of the code comes last, still before any working year is touched.
    m_data.SubeKoduKontrol(yeniKod, ui->EditSUBEKODU);
    // The databases are rewritten first and the branch row after them. If the user cancels the
    // year choice or the rewrite reports false, the row keeps the old code.
    if (!m_data.SubeKilitliyken([&] { return SubeKoduDegistir(eskiKod, yeniKod, true); }))
        return;
    m_data.Sube_Ds->Edit();
    kodAlani.SetAsString(yeniKod);
    m_data.Sube_Ds->Post();
}

void TK_SubeF::yillariListele()
{
    QStringList yillar;
    NkDataSet *yil = m_data.Yil_Ds;
    if (yil->Active()) {
        // Yil_Ds is shared with the company form, so the walk has to put its cursor back. The
        // bookmark is tested first because it may no longer be valid.
        const NkBookmark yer = yil->GetBookmark();
        for (yil->First(); !yil->Eof(); yil->Next())
            yillar << yil->FieldByName(u"CALISMA_YILI"_s).AsString();
        if (yil->BookmarkValid(yer))
            yil->GotoBookmark(yer);
    }
    ui->CheckListYIL->SetItems(yillar);
    // With every year ticked beforehand, a call that does not ask for the years works on all of
    // them.
    for (int i = 0; i < yillar.size(); ++i)
        ui->CheckListYIL->SetChecked(i, true);
}

QList<NkSubeKoduYili> TK_SubeF::secilenYillar() const
{
    const NkDatabaseLayout &duzen = nkCurrentLayout();
    const QString desen = duzen.DBAdlari().PelmarDBAdi;
    QList<NkSubeKoduYili> secilen;
    NkDataSet *yilDs = m_data.Yil_Ds;
    if (!yilDs->Active())
        return secilen;
    const NkBookmark yer = yilDs->GetBookmark();
    const QStringList yillar = ui->CheckListYIL->Captions();
    for (int i = 0; i < yillar.size(); ++i) {
        // Locate is needed for its side effect: it places Yil_Ds on the year, and
        // NkCompanyYear::fromDataSets reads the current rows. The caption "2024" is looked up as
        // the number 2024. Unticked years and years no longer found are left out.
        if (!ui->CheckListYIL->Checked(i) || !yilDs->Locate(u"CALISMA_YILI"_s, QVariant(yillar.at(i).toInt())))
            continue;
        const NkCompanyYear yil = NkCompanyYear::fromDataSets(*m_data.Sirket_Ds, *yilDs);
        secilen.append({yil.calismaYili, duzen.VeritabaniYolu(desen, u"S"_s, yil)});
    }
    if (yilDs->BookmarkValid(yer))
        yilDs->GotoBookmark(yer);
    return secilen;
}

void TK_SubeF::UygulaClick()
{
    const QString soru = DilCevir(
        u"Bu işlemi yapmadan önce diğer kullanıcıların bağlı olmadıklarından emin olun!..^MAksi takdirde problemle karşılaşabilirsiniz."_s);
    if (NkGenelCmp()->MesajYESNO(soru, NkMsg::IconWarning, 0) != NkMsg::IdYes)
        return;
    // Accepting the panel's dialog is what lets the waiting SubeKoduDegistir continue; the cancel
    // button rejects the same dialog. If the warning is not confirmed, the dialog stays open.
    if (auto *pencere = qobject_cast<QDialog *>(ui->PanelYil->window()); pencere && pencere != this)
        pencere->accept();
}

bool TK_SubeF::SubeKoduDegistir(const QString &eskiKod, const QString &yeniKod, bool yilSor)
{
    TNkGenelCmp *genel = NkGenelCmp();
    // The list must be filled before the panel is shown and read only after it closes. With yilSor
    // false the panel is skipped, and the ticks just set choose every listed year.
    yillariListele();
    if (yilSor
        && NkGenelUi(*genel).PanelFormGoster(ui->PanelYil, DilCevir(u"Çalışma Yılı Seçimi"_s), true, true)
            != NkMsg::IdOk)
        return false;
    const QList<NkSubeKoduYili> yillar = secilenYillar();
    NkSubeKoduDegisimi degisim(m_data.Sirket_DB);
    bool islendi = false;
    {
        NkGenelUi(*genel).FFormFiltreBasla(this, m_eylemler, DilCevir(u"Güncelleniyor"_s));
        // The guard ends the busy state even if the rewrite throws. The inner block makes it end
        // before the closing message appears, so the message does not stand over a locked form.
        const auto bitir = qScopeGuard([this, genel] { NkGenelUi(*genel).FFormFiltreBitir(this, m_eylemler); });
        islendi = degisim.Calistir(yillar, eskiKod, yeniKod);
    }
    // Shown for success and failure alike; the returned value tells the caller whether to go on
    // with the branch row.
    genel->MesajBilgi(degisim.BitisMesaji(), 1);
    return islendi;
}
