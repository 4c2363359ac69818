// The wizard's start: the checks, the pre-check and the run.
#include "organisation/K_SirketDevirU.h"
#include "ui_K_SirketDevirU.h"

#include "controls/K_MesajU.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "organisation/NkSirketDevir.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The lead text and the field name are translated apart, so each is its own key and the lead text
// serves all fields.
QString eksikBilgi(const QString &alan)
{
    return DilCevir(u"Eksik/Geçersiz bilgi girişi : "_s) + DilCevir(alan);
}

// True for an empty edit, since DevirTarihi then gives an invalid date.
bool bosTarih(const QLineEdit *edit)
{
    return !TK_SirketDevirF::DevirTarihi(edit).isValid();
}

} // namespace

// A hidden PanelBTN means a run is under way. The run pumps events, so a click can arrive here in
// the middle of it and must not start a second one. After a refused start the buttons are set
// again here; after a run calistir has already done it.
void TK_SirketDevirF::BtnSTARTClick()
{
    if (ui->PanelBTN->isHidden())
        return;
    if (!basla())
        butonlariAyarla();
}

// Returns true once calistir has been through, even if the run itself failed; false means that
// nothing was started.
bool TK_SirketDevirF::basla()
{
    TNkGenelCmp &genel = *NkGenelCmp();
    // The first member is true when the entry is wrong. Rows are told in this order and the first
    // wrong one ends the start, so the user sees one message at a time. RxDateEdit1 counts only
    // while CheckCRILKBKY is ticked.
    const QList<std::tuple<bool, QString, QWidget *>> kontroller{
        {ui->EditYIL->value() < 1, eksikBilgi(u"Oluşturulacak Çalışma Yılı"_s), ui->EditYIL},
        {bosTarih(ui->DateSON), eksikBilgi(u"Devir İçin Son İşlem Tarihi"_s), ui->DateSON},
        {!ui->CheckKONTROL->isChecked(), DilCevir(u"Lütfen öncelikle uyarıları okuyunuz ve onaylayınız !"_s),
         ui->CheckKONTROL},
        {ui->CheckCRILKBKY->isChecked() && bosTarih(ui->RxDateEdit1), eksikBilgi(u"İlk Bakiye Tarihi"_s),
         ui->RxDateEdit1},
        {Sirket_T.IsEmpty(), eksikBilgi(u"Devir İçin Şirket kaydı bulunamadı"_s), ui->NKRXDBGrid1},
    };
    for (const auto &[kosul, metin, kontrol] : kontroller)
        if (!genel.MesajBilgiExitF(kosul, metin, 0, kontrol))
            return false;
    if (genel.MesajYESNO(DilCevir(u"Devir işlemine başlanılsın mı?"_s), 256, 32) != 6)
        return false;
    // The link may be left unset, and calling an empty std::function throws, hence the test before
    // the call.
    if (m_baglantilar.SurumKontrolDur && m_baglantilar.SurumKontrolDur())
        return false;

    // Read once, so the pre-check and the run work on the same list.
    const QList<NkDevirSirketi> sirketler = Sirketler();
    NkDevirOrtami ortam;
    ortam.genel = &genel;
    ortam.sirketDB = D_Genel()->Sirket_DB;
    ortam.layout = nkCurrentLayout();
    NkSirketDevir onKontrol(ortam, Secenekler());
    const QStringList satirlar = onKontrol.OnKontrol(sirketler);
    // Sirket_T having rows is not enough: at least one must have DURUM set. This is told before
    // the pre-check's lines.
    const bool secili = std::any_of(sirketler.cbegin(), sirketler.cend(), [](const auto &s) { return s.DURUM; });
    if (!genel.MesajBilgiExitF(!secili, DilCevir(u"Devir işlemi için en az bir tane şirket seçilmelidir."_s), 0,
                               ui->NKRXDBGrid1))
        return false;
    // Even one line from the pre-check stops the start.
    if (!satirlar.isEmpty()) {
        if (m_baglantilar.MesajPenceresi)
            m_baglantilar.MesajPenceresi(satirlar);
        return false;
    }
    calistir(sirketler);
    return true;
}

// Runs on the form's own thread and returns when the rollover is over, whatever its outcome.
void TK_SirketDevirF::calistir(const QList<NkDevirSirketi> &sirketler)
{
    TNkGenelCmp &genel = *NkGenelCmp();
    NkDevirOrtami ortam;
    ortam.genel = &genel;
    ortam.sirketDB = D_Genel()->Sirket_DB;
    ortam.master = masterBaglantisi();
    ortam.layout = nkCurrentLayout();
    ortam.moduller = nkInstalledModules();
    ortam.programDizini = genel.ProgramDizini();
    ortam.geciciKlasor = genel.TempDizini();
    ortam.SunucuAktifAyarla = m_baglantilar.SunucuAktifAyarla;
    // The maximum goes in before the position, so the position is measured against the new range.
    ortam.Gosterge = [this](const QString &metin, double konum, int azami) {
        ui->NKProgress1->SetStatement(metin);
        ui->NKProgress1->SetMax(azami);
        ui->NKProgress1->SetPosition(konum);
    };
    ortam.OlaylariIsle = [] { QCoreApplication::processEvents(); };

    // With events still handled during the run, hiding the panel and disabling the form keep the
    // options and the start button out of reach.
    ui->PanelBTN->hide();
    ui->NKProgress1->SetPosition(0);
    ui->NKProgress1->show();
    setEnabled(false);
    // the gauge stays, with where the run ended, until the wizard goes
    const auto formuAc = [this] {
        ui->PanelBTN->show();
        setEnabled(true);
        butonlariAyarla();
    };
    // Brings the form back if the run throws; without it the wizard would stay disabled.
    auto bitti = qScopeGuard(formuAc);
    NkSirketDevir devir(std::move(ortam), Secenekler());
    const NkDevirRaporu rapor = devir.Calistir(sirketler);
    if (rapor.Basarili()) {
        ui->NKProgress1->SetStatement(DilCevir(u"Yeni yıl devir işlemi tamamlandı."_s));
        ui->NKProgress1->SetMax(100);
        ui->NKProgress1->SetPosition(100);
    }
    // the form is back before the outcome is told
    bitti.dismiss();
    // Called by hand now that the guard is dismissed, otherwise it would run a second time on
    // return.
    formuAc();
    // Done after a failed run too, as some companies may have been completed before the error.
    if (D_Genel()->Yil_Ds->Active())
        genel.DataSetYenile(D_Genel()->Yil_Ds);
    QStringList satirlar;
    if (!rapor.Tamamlanan.isEmpty())
        satirlar << DilCevir(u"Devri tamamlanan şirketler : "_s) + rapor.Tamamlanan.join(u", "_s);
    if (!rapor.Basarili())
        satirlar << rapor.Hata;
    satirlar << rapor.Uyarilar;
    // A successful run with warnings also goes to the lines window; the plain message is for a run
    // with nothing to add. Two finished companies, an error and one warning make three lines, the
    // names sharing the first.
    if (!rapor.Basarili() || !rapor.Uyarilar.isEmpty()) {
        if (m_baglantilar.MesajPenceresi)
            m_baglantilar.MesajPenceresi(satirlar);
        return;
    }
    genel.MesajBilgi(DilCevir(u"Yeni yıl devir işlemi tamamlandı."_s), 1);
}

// Without a message window from the caller, a modal TK_MesajF shows the lines joined by line
// breaks. The factory keeps its own copy of the links, so each wizard it opens gets the same set.
void nkSirketDevirFormunuKaydet(NkDevirFormBaglantilari baglantilar)
{
    if (!baglantilar.MesajPenceresi)
        baglantilar.MesajPenceresi = [](const QStringList &satirlar) {
            TK_MesajF mesaj;
            mesaj.MesajAyarla(satirlar.join(u"\r\n"_s));
            mesaj.exec();
        };
    NkFormRegistry::Register(u"TK_SirketDevirF"_s, [baglantilar] { return new TK_SirketDevirF(baglantilar); });
}
