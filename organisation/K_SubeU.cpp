// The branch form: creation, the data module's link, showing, navigation
// and the users and terminals of a branch.
#include "organisation/K_SubeU.h"
#include "ui_K_SubeU.h"

#include "controls/NkCardFormWiring.h"
#include "controls/NkCloseQuery.h"
#include "controls/NkDualListDialog.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "gateway/NkGatewayServer.h"
#include "organisation/NkKartTuslari.h"

#include <QActionGroup>
#include <QShowEvent>

using namespace Qt::StringLiterals;

// The data module must exist before this form is created, since D_Genel() is dereferenced at once.
// The controls exist only after setupUi, so the bindings, the commands and the list's columns
// follow it. Sube_Ds is handed to the close question, which covers unsaved changes in the branch.
TK_SubeF::TK_SubeF(NkGatewayServer &sunucu, QWidget *parent)
    : TNkFormBaseF(parent)
    , m_data(*D_Genel())
    , m_sunucu(sunucu)
    , ui(std::make_unique<Ui::TK_SubeF>())
    , m_eylemler(new QActionGroup(this))
{
    ui->setupUi(this);
    ui->PanelYil->resize(260, 280);
    alanlariBagla();
    eylemleriBagla();
    ui->Liste->SetColumns(nkGridColumns({{u"SUBE_KODU"_s, u"Şube Kodu"_s}, {u"SUBE_ADI"_s, u"Şube Adı"_s}}));
    ui->Liste->SetDataSource(m_data.Sube_S);
    nkCloseQueryDataSets(this, *NkGenelCmp(), {m_data.Sube_Ds});
}

TK_SubeF::~TK_SubeF()
{
    // The link is cleared only if it still points here; another branch form may have taken it over
    // in the meantime.
    if (m_data.SubeForm == this)
        m_data.SubeForm = nullptr;
}

void TK_SubeF::alanlariBagla()
{
    // The dataField property marks the data edits. Those that are line edits also get the card key
    // handling, with the flag true for the branch code alone.
    nkBindDataFields(this, m_data.Sube_S);
    for (QWidget *control : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(control) && !control->property("dataField").toString().isEmpty())
            new NkKartTuslari(control, control == ui->EditSUBEKODU);
}

// A refused post or deletion (the data module's checks) has already told
// the user why.
void TK_SubeF::eylemleriBagla()
{
    // A new action group is exclusive by default. This one only gathers the commands so that they
    // can be passed on together while a code change runs, so no action may influence another.
    m_eylemler->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    NkDataSet *ds = m_data.Sube_Ds;
    const std::pair<QAction *, void (NkDataSet::*)()> gezgin[] = {
        {ui->Onceki, &NkDataSet::Prior}, {ui->Sonraki, &NkDataSet::Next},  {ui->Yeni, &NkDataSet::Append},
        {ui->Sil, &NkDataSet::Delete},   {ui->Kaydet, &NkDataSet::Post},   {ui->Vazgec, &NkDataSet::Cancel}};
    // Each handler keeps its own copy of the dataset pointer and of the member function, because
    // the table is gone when the action fires. The call is resolved on Sube_Ds at that moment.
    for (const auto &[eylem, islem] : gezgin) {
        m_eylemler->addAction(eylem);
        connect(eylem, &QAction::triggered, this, [ds, islem] { nkGuard([ds, islem] { (ds->*islem)(); }); });
    }
    // Qt runs the slots of a signal in the order they were connected. This one therefore comes
    // after the Append above, when the new row has settled whether the code can be edited.
    connect(ui->Yeni, &QAction::triggered, this, [this] {
        if (ui->EditSUBEKODU->isEnabled())
            ui->EditSUBEKODU->setFocus();
    });
    for (QAction *eylem : {ui->Esitle, ui->Kapat})
        m_eylemler->addAction(eylem);
    connect(ui->Esitle, &QAction::triggered, this, [this] { nkGuard([this] { EsitleExecute(); }); });
    connect(ui->Kapat, &QAction::triggered, this, &QWidget::close);
    connect(ui->NkWinButton5, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { NkWinButton5Click(); }); });
    connect(ui->ButtonPersonelAta, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { PersonelAtaClick(); }); });
    connect(ui->ButtonTerminalAta, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { TerminalAtaClick(); }); });
    connect(ui->ButtonUygula, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { UygulaClick(); }); });
    // While the years are being chosen PanelYil sits in a dialog of its own, and that dialog is
    // rejected. The comparison with this form keeps the button from closing the form itself when
    // the panel is back in its place.
    connect(ui->ButtonIptal, &TsBitBtnNK::OnClick, this, [this] {
        if (auto *pencere = qobject_cast<QDialog *>(ui->PanelYil->window()); pencere && pencere != this)
            pencere->reject();
    });
}

void TK_SubeF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    // A spontaneous event comes from the window system, for instance on restoring a minimised
    // window. Running FormShow then would open the branches again and lose the user's row.
    if (event->spontaneous())
        return;
    // Set before FormShow, so that the module can already reach the form's controls while the
    // branches are being opened.
    m_data.SubeForm = this;
    nkGuard([this] { FormShow(); });
}

// Cleared however the form goes, also when a handler raised on the way out.
void TK_SubeF::hideEvent(QHideEvent *event)
{
    // Minimising leaves the link in place, in step with showEvent, which does not set it again on
    // restoring.
    if (!event->spontaneous() && m_data.SubeForm == this)
        m_data.SubeForm = nullptr;
    TNkFormBaseF::hideEvent(event);
}

void TK_SubeF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    NkDataSet *sirket = m_data.Sirket_Ds;
    // The check box appears only for companies whose YNOKC_KULLAN is 1.
    ui->DBCheckYNOKC->setVisible(sirket->FieldByName(u"YNOKC_KULLAN"_s).AsInteger() == 1);
    // Opens the branches of the company that Sirket_Ds stands on. The focus is chosen afterwards,
    // because a disabled code edit cannot take it and the name edit is used instead.
    NkGenelCmp()->DataSetAcInt(m_data.Sube_Ds, {sirket->FieldByName(u"BLKODU"_s).AsLargeInt()});
    if (ui->EditSUBEKODU->isEnabled())
        ui->EditSUBEKODU->setFocus();
    else
        ui->DBEdit1->setFocus();
}

QObject *TK_SubeF::EditSUBEKODU() const
{
    return ui->EditSUBEKODU;
}

QObject *TK_SubeF::DBEdit1() const
{
    return ui->DBEdit1;
}

void TK_SubeF::SetSubeKoduEnabled(bool enabled)
{
    ui->EditSUBEKODU->setEnabled(enabled);
}

void TK_SubeF::PersonelAtaClick()
{
    ListeAta(u"KULLANICILAR"_s, m_sunucu.KullaniciListesiGetir(true), u"Kayıtlı Kullanıcılar"_s,
             u"Yetkilendirilen Kullanıcılar"_s);
}

void TK_SubeF::TerminalAtaClick()
{
    ListeAta(u"TERMINALLER"_s, m_sunucu.TerminalListesiGetir(), u"Kayıtlı Terminaller"_s,
             u"Yetkilendirilen Terminaller"_s);
}

// The branch is saved by the usual save or the closing question.
void TK_SubeF::ListeAta(const QString &alan, const QString &liste, const QString &baslik1, const QString &baslik2)
{
    // The right list shows what the branch has, the left one what is still on offer. With "A|B|C|"
    // on offer and "b|" stored, the left list gets A and C and the right one b. A stored entry
    // that is no longer on offer stays on the right, so opening the picker does not drop it.
    NkDataSet *ds = m_data.Sube_Ds;
    QStringList kayitli = liste.split(u'|', Qt::SkipEmptyParts);
    const QStringList yetkili = ds->FieldByName(alan).AsString().split(u'|', Qt::SkipEmptyParts);
    for (const QString &oge : yetkili) {
        const auto ayni = std::find_if(kayitli.begin(), kayitli.end(), [&oge](const QString &aday) {
            return aday.compare(oge, Qt::CaseInsensitive) == 0;
        });
        // An entry missing from the offer gives end(), which must not be erased.
        if (ayni != kayitli.end())
            kayitli.erase(ayni);
    }
    TNkDualListDialog secim;
    secim.GenelCmp = NkGenelCmp();
    secim.SetTitle(DilCevir(u"Yetkilendirme"_s));
    secim.SetCaption_BtnOK(DilCevir(u"Tamam"_s));
    secim.SetCaption_BtnCnc(DilCevir(u"İptal"_s));
    secim.SetLabel1Caption(DilCevir(baslik1));
    secim.SetLabel2Caption(DilCevir(baslik2));
    secim.SetList1(kayitli);
    secim.SetList2(yetkili);
    // Cancelling returns before Edit, so the branch does not become a changed record.
    if (!secim.Execute())
        return;
    ds->Edit();
    NkField &alanDegeri = ds->FieldByName(alan);
    const QStringList secilen = secim.List2();
    // An empty choice is stored as null, not as a lone "|". Otherwise the text ends with a bar: A
    // and C become "A|C|", and the empty last part is skipped when it is read back.
    if (secilen.isEmpty())
        alanDegeri.Clear();
    else
        alanDegeri.SetAsString(secilen.join(u'|') + u'|');
}
