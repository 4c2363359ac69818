/*
 * Shows the queued mail and SMS rows with their companies in a read-only grid, filters and sorts
 * them, and deletes the rows listed. Each listing starts from the base SELECT of temelSorgu, to
 * which FiltreleAClick has the form helper add the filter conditions and the sort order before Q
 * is opened. Opening Q triggers gosterimKurallari, which turns stored codes into words. The first
 * show opens the base query to load the form's settings and then filters; closing the form saves
 * those settings.
 */
#include "shell/F_MailKuyrukU.h"

#include "controls/NkFiltreChoice.h"
#include "controls/NkFiltreEdit.h"
#include "controls/NkLanguageSetup.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/NkMessageBox.h"
#include "core/NkSettings.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormPlacement.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "grid/NKRXDBGrid.h"
#include "platform/ProgramFolder.h"
#include "shell/NkKartBaglama.h"
#include "ui_F_MailKuyrukU.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// Shared by the SELECT and the record count, so both use the same tables and the same aliases M
// and S.
const QString KuyrukTablolari = u"MAILSMS_KUYRUK M, SIRKET S"_s;

TNkGridColumn sutun(const QString &alan, const QString &baslik, int genislik)
{
    TNkGridColumn column;
    column.FieldName = alan;
    column.TitleCaption = baslik;
    column.Width = genislik;
    return column;
}
} // namespace

TF_MailKuyrukF::TF_MailKuyrukF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent)
    : TNkFormBaseF(parent), Q(new TNkAdQuery(this)), ActionKS(new QActionGroup(this)), m_genel(genel), m_data(data),
      ui(std::make_unique<Ui::TF_MailKuyrukF>())
{
    ui->setupUi(this);
    Q->setObjectName(u"Q"_s);
    Q->SetConnection(m_data.Sirket_DB);
    // The display rules are attached to field objects looked up in the opened set, so they are set
    // again after each open.
    Q->AfterOpen = [this](NkDataSet &) { gosterimKurallari(); };
    auto *kaynak = new NkDataSource(this);
    kaynak->SetDataSet(Q);
    ui->NKRXDBGrid1->SetColumns({sutun(u"SIRKETKODU"_s, u"Şirket Kodu"_s, 80), sutun(u"KISA_ADI"_s, u"Kısa Adı"_s, 110),
                                 sutun(u"ALICI_ADRES"_s, u"Alıcı Adres"_s, 140), sutun(u"KONU"_s, u"Konu"_s, 120),
                                 sutun(u"MODUL"_s, u"Modül"_s, 70), sutun(u"GONDERIM_TIPI"_s, u"Gönderim Tipi"_s, 85),
                                 sutun(u"SABLON"_s, u"Şablon"_s, 200), sutun(u"HATA_ACIKLAMA"_s, u"Durum"_s, 150)});
    ui->NKRXDBGrid1->SetDataSource(kaynak);
    ui->NKRXDBGrid1->SetReadOnly(true);
    ui->StatusBar1->addWidget(ui->LabelKayitSayisiBaslik);
    ui->StatusBar1->addWidget(ui->LabelKayitSayisi);
    new TNkFormPlacement(this);

    ui->RadioGONDERIM_TIPI->SetItems({u"Mail Gönder"_s, u"SMS Gönder"_s, u"Tümü"_s});
    // The conditions stand in the order of the items above: index 1, "SMS Gönder", gives
    // GONDERIM_TIPI=2. The last item lists all kinds and so has no condition.
    ui->RadioGONDERIM_TIPI->F_SQLValues = {u"GONDERIM_TIPI=1"_s, u"GONDERIM_TIPI=2"_s, QString()};
    ui->RadioDURUM->SetItems({u"Gönderilemeyenler"_s, u"Beklemede Olanlar"_s, u"Hepsi"_s});
    // A null never satisfies <>'' in SQL, so rows without an error text stay out of the first
    // choice; COALESCE makes null and empty text both count as waiting.
    ui->RadioDURUM->F_SQLValues = {u"HATA_ACIKLAMA<>''"_s, u"COALESCE(HATA_ACIKLAMA,'')=''"_s, QString()};
    // Index 2 is the "all" choice in both groups, so a cleared form does not narrow the list.
    for (TNkFiltreRadioGroup *radio : {ui->RadioGONDERIM_TIPI, ui->RadioDURUM})
        radio->F_DefaultIndex = 2;
    ui->EditKISA_ADI->F_FieldName = u"KISA_ADI"_s;
    // SIRKETKODU exists in both joined tables, so it needs the alias to be unambiguous.
    ui->EditSIRKETKODU->F_FieldName = u"M.SIRKETKODU"_s;
    for (TNkFiltreEdit *edit : {ui->EditKISA_ADI, ui->EditSIRKETKODU})
        edit->F_FilterType = ftLike2;

    ActionKS->setObjectName(u"ActionKS"_s);
    for (QAction *action : {ui->FiltreleA, ui->TemizleA, ui->KapatA, ui->DilDosyasiA})
        ActionKS->addAction(action);
    // A shortcut works only if its action belongs to a widget, so the form itself takes the whole
    // group.
    addActions(ActionKS->actions());
    // Enter in a filter control filters as F2 does
    ui->FiltreleA->setShortcuts({Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter});
    const std::pair<QAction *, void (TF_MailKuyrukF::*)()> komutlar[] = {{ui->FiltreleA, &TF_MailKuyrukF::FiltreleAClick},
                                                                        {ui->TemizleA, &TF_MailKuyrukF::TemizleAClick},
                                                                        {ui->DilDosyasiA, &TF_MailKuyrukF::DilDosyasiAClick}};
    // The handlers may throw, for instance from a query, and an exception must not travel through
    // Qt's signal delivery; nkGuard stands between them.
    for (const auto &[action, islem] : komutlar)
        connect(action, &QAction::triggered, this, [this, islem] { nkGuard([this, islem] { (this->*islem)(); }); });
    connect(ui->KapatA, &QAction::triggered, this, &QDialog::close);
    const std::pair<QPushButton *, QAction *> dugmeler[] = {
        {ui->BtnFiltrele, ui->FiltreleA}, {ui->BtnTemizle, ui->TemizleA}, {ui->BtnKapat, ui->KapatA}};
    for (const auto &[dugme, action] : dugmeler)
        connect(dugme, &QPushButton::clicked, action, &QAction::trigger);
    connect(ui->BtnSil, &QPushButton::clicked, this, [this] { nkGuard([this] { BtnSilClick(); }); });
}

TF_MailKuyrukF::~TF_MailKuyrukF() = default;

void TF_MailKuyrukF::temelSorgu()
{
    // The query is closed before its text is replaced. The fresh text also drops the conditions an
    // earlier filter added, which would otherwise pile up.
    Q->Close();
    Q->SetSQL(u"SELECT * FROM "_s + KuyrukTablolari + u"\nWHERE M.SIRKETKODU=S.SIRKETKODU"_s);
}

// The queue's codes read as words; a waiting row says so.
void TF_MailKuyrukF::gosterimKurallari()
{
    Q->FieldByName(u"GONDERIM_TIPI"_s).OnGetText = [this](const NkField &alan) {
        switch (alan.AsInteger()) {
        case 1: return m_genel._(u"Mail Gönder"_s);
        case 2: return m_genel._(u"SMS Gönder"_s);
        default: return QString();
        }
    };
    Q->FieldByName(u"MODUL"_s).OnGetText = [this](const NkField &alan) {
        const QString modul = alan.AsString();
        // Only the beginning counts: every module text that starts with SIPARIS reads as
        // "Sipariş", whatever follows. Texts matching neither prefix are shown as stored.
        if (modul.left(7) == u"SIPARIS")
            return m_genel._(u"Sipariş"_s);
        if (modul.left(6) == u"SERVIS")
            return m_genel._(u"Servis"_s);
        return modul;
    };
    Q->FieldByName(u"HATA_ACIKLAMA"_s).OnGetText = [](const NkField &alan) {
        // A key above zero marks a real record. Without this test the blank row of an empty list
        // would read as waiting too.
        const bool kayit = alan.DataSet()->FieldByName(u"BLKODU"_s).AsLargeInt() > 0;
        return kayit && alan.IsNull() ? u"Beklemede"_s : alan.AsString();
    };
}

void TF_MailKuyrukF::FiltreleAClick()
{
    const NkGenelUi genelUi(m_genel);
    genelUi.FFormFiltreBasla(this, ActionKS, {});
    // Runs on every way out, so the filter state begun above is ended even when opening the query
    // throws.
    const auto bitti = qScopeGuard([&] { genelUi.FFormFiltreBitir(this, ActionKS); });
    temelSorgu();
    QString metin;
    genelUi.FFormSQLKodAktar(Q, this, metin, {});
    genelUi.FFormSiralamaSQLAktar(this, Q, metin, {});
    // Once a table has an alias, the query must refer to it by that alias, so full table names in
    // the added text are changed to M and S. This has to come before Open.
    m_genel.AliasReplace(Q, {u"MAILSMS_KUYRUK"_s, u"SIRKET"_s}, {u"M"_s, u"S"_s});
    Q->Open();
    ui->LabelKayitSayisi->setText(QString::number(m_genel.KayitSayisiAl1(Q, KuyrukTablolari, u"M.BLKODU"_s)));
}

void TF_MailKuyrukF::TemizleAClick()
{
    NkGenelUi(m_genel).FFormTemizle(this, {});
}

void TF_MailKuyrukF::BtnSilClick()
{
    // Active is asked first, since a closed query has no rows to test.
    if (!Q->Active() || Q->IsEmpty()) {
        nkBalon(m_genel, ui->BtnSil, m_genel._(u"Listelenmiş kayıt bulunamadı."_s));
        return;
    }
    const QString soru =
        m_genel._(u"Listelenmiş tüm kayıtlar silinecektir."_s) + u"\r\n"_s + m_genel._(u"Devam etmek istiyor musunuz?"_s);
    // The second button is preselected, so a hasty Enter does not delete. Any answer but yes
    // leaves the queue untouched.
    if (m_genel.MesajYESNO(soru, NkMsg::IconQuestion, NkMsg::DefaultButton2) != NkMsg::IdYes)
        return;
    TNkGenelCmp::StatementList silinecekler;
    // The reference is taken once; its value follows the current row as the loop moves on.
    const NkField &anahtar = Q->FieldByName(u"BLKODU"_s);
    // One DELETE is built per listed key instead of repeating the filter, so a row queued after
    // the listing was made is not deleted unseen.
    for (Q->First(); !Q->Eof(); Q->Next())
        silinecekler << u"DELETE FROM MAILSMS_KUYRUK WHERE BLKODU="_s + QString::number(anahtar.AsLargeInt());
    m_genel.SQLCalistirScr(m_data.Sirket_DB, {&silinecekler}, true, u";"_s, true);
    // Lists again under the same filter, so the grid and the count no longer show the deleted
    // rows.
    FiltreleAClick();
    nkBalon(m_genel, ui->BtnSil, m_genel._(u"İşlem tamamlandı."_s));
}

// Translators' tool: the sort captions go into the database language file.
void TF_MailKuyrukF::DilDosyasiAClick()
{
    // A relative setting is taken from the program folder, not from the current directory, which
    // may be elsewhere.
    const QString dosya = nkSetting(NkSettingKeys::DatabaseLanguageFile);
    VeritabaniDilDosyasiCikarTek(QDir::isRelativePath(dosya) ? platform::programFolder() + dosya : dosya, this);
}

void TF_MailKuyrukF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    if (m_yuklendi)
        return;
    // Qt calls showEvent on each show, but the loading belongs to the first one. The flag is set
    // before the work, so a failed load is not repeated at the next show.
    m_yuklendi = true;
    setWindowTitle(nkMainFormCaption());
    nkGuard([this] {
        const NkGenelUi genelUi(m_genel);
        genelUi.FFormTemizle(this, {});
        temelSorgu();
        // The settings loader below is handed Q, so the unfiltered base query is opened first;
        // FiltreleAClick then replaces it.
        Q->Open();
        genelUi.FFormAyarYukle(this, Q, {});
        FiltreleAClick();
    });
}

void TF_MailKuyrukF::closeEvent(QCloseEvent *event)
{
    NkGenelUi(m_genel).FFormAyarKaydet(this, {});
    TNkFormBaseF::closeEvent(event);
}

void nkMailKuyrukFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data)
{
    // The factory keeps references to genel and data, so both must outlive every later opening of
    // the form.
    NkFormRegistry::Register(QString::fromLatin1(TF_MailKuyrukF::staticMetaObject.className()),
                             [&genel, &data] { return new TF_MailKuyrukF(genel, data); });
}
