// The rights editor: creation with the catalogue, showing, the pair's
// loading hooks the data module calls, save and cancel, terminals.
#include "organisation/rights/TK_PersonelYetkiF.h"

#include "core/NkExceptionGuard.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/SuitePrograms.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/rights/RightsCatalogue.h"
#include "organisation/rights/RightsEditorLinks.h"

#include <QCloseEvent>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Each name serves twice: as the part name inside EK_YETKILER and, after "Memo", as the object
// name of its edit box, so CARI_YETKI belongs to MemoCARI_YETKI. A rename has to be made in the
// form as well, and stored parts are found under the old name only.
const std::array<const char *, 8> kEkYetkiParcalari{"CARI_YETKI",   "STOK_YETKI",    "FATURA_YETKI",
                                                    "IRSALIYE_YETKI", "TEKLIF_YETKI", "SIPARIS_YETKI",
                                                    "DKMKAYIT_YETKI", "IK_PERSONEL_YETKI"};

// Accepts any of the three line endings and drops empty lines, so an empty text gives an empty
// list.
QStringList satirlar(const QString &metin)
{
    return metin.split(QRegularExpression(u"\r\n|\r|\n"_s), Qt::SkipEmptyParts);
}

} // namespace

TK_PersonelYetkiF::TK_PersonelYetkiF(QWidget *parent)
    : QDialog(parent)
    , m_data(*D_Genel())
    , m_yilQ(new TNkAdQuery(this))
{
    ui.setupUi(this);
    m_yilQ->setObjectName(u"Yil_Q"_s);
    m_yilQ->SetConnection(m_data.Sirket_DB);
    // PARAM1 is the company key, which CalismaYillariAc sets before each opening. The sort order
    // here is also the order of the years in the check list.
    m_yilQ->SetSQL(u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU=:PARAM1 ORDER BY CALISMA_YILI"_s);
    ui.DbGridAltPersonel->SetDataSource(m_data.AltPersonel_S);
    ui.DbGridCrmYetki->SetDataSource(m_data.CRMYetki_S);
    ui.ButtonYetkiKaydet->hide();
    ui.ButtonIptal->hide();

    TFR_NkPersonelYetki *agac = ui.FR_Yetki1;
    // A nonzero Tag means the tree is being loaded, so a toggle then does not count as a change to
    // save.
    connect(agac, &TFR_NkPersonelYetki::Toggled, this, [this] {
        if (ui.FR_Yetki1->Tag == 0)
            KaydetButonlariniGoster();
    });
    connect(agac, &QWidget::customContextMenuRequested, this, &TK_PersonelYetkiF::PopupGoster);
    connect(ui.ButtonYetkiKaydet, &QPushButton::clicked, this, &TK_PersonelYetkiF::ButtonYetkiKaydetClick);
    connect(ui.ButtonIptal, &QPushButton::clicked, this, &TK_PersonelYetkiF::ButtonIptalClick);
    connect(ui.ButtonHizliYetki, &QPushButton::clicked, this, &TK_PersonelYetkiF::HizliYetkilendirme);
    connect(ui.ButtonKapat, &QPushButton::clicked, this, &QDialog::close);
    connect(ui.ButtonPersonelBul, &QPushButton::clicked, this, &TK_PersonelYetkiF::PersonelBul);
    connect(ui.ButtonSirketBul, &QPushButton::clicked, this, &TK_PersonelYetkiF::SirketBul);
    connect(ui.ComboPersonel, &QComboBox::currentIndexChanged, this, &TK_PersonelYetkiF::ComboPersonelChange);
    connect(ui.ComboSirket, &QComboBox::currentIndexChanged, this, &TK_PersonelYetkiF::ComboSirketChange);
    connect(ui.ButtonTerminalEkle, &QPushButton::clicked, this, &TK_PersonelYetkiF::TerminalEkle);
    connect(ui.ButtonTerminalTumunuEkle, &QPushButton::clicked, this, &TK_PersonelYetkiF::TerminalTumunuEkle);
    connect(ui.ButtonTerminalCikar, &QPushButton::clicked, this, &TK_PersonelYetkiF::TerminalCikar);
    connect(ui.ButtonTerminalTumunuCikar, &QPushButton::clicked, this, &TK_PersonelYetkiF::TerminalTumunuCikar);
    // Filling the memos by program also emits textChanged; m_yukleniyor separates that from
    // typing. The year list and the spin boxes below follow the same rule.
    for (int i = 0; i < int(kEkYetkiParcalari.size()); ++i)
        connect(Memo(i), &QPlainTextEdit::textChanged, this, [this] {
            if (!m_yukleniyor)
                KaydetButonlariniGoster();
        });
    connect(ui.NkChkCalismaYili, &QListWidget::itemChanged, this, [this] {
        if (!m_yukleniyor)
            KaydetButonlariniGoster();
    });
    for (QSpinBox *sayi : {ui.SpinCARI_FILTRE_SAYISI, ui.SpinSTOK_FILTRE_SAYISI})
        connect(sayi, &QSpinBox::valueChanged, this, [this] {
            if (!m_yukleniyor)
                KaydetButonlariniGoster();
        });
    baglaKomutlari();

    // Runs once the widgets and connections exist. The data module learns of the form only
    // afterwards, so through this pointer it cannot reach a form whose tree is still empty.
    FormCreate();
    m_data.PersonelYetkiForm = this;
}

TK_PersonelYetkiF::~TK_PersonelYetkiF()
{
    // Another editor may have registered itself since; its pointer must not be cleared by this
    // one.
    if (m_data.PersonelYetkiForm == this)
        m_data.PersonelYetkiForm = nullptr;
}

const std::array<const char *, 8> &TK_PersonelYetkiF::EkYetkiParcalari()
{
    return kEkYetkiParcalari;
}

QPlainTextEdit *TK_PersonelYetkiF::Memo(int parca) const
{
    // The lookup goes by object name and gives null when no such box exists. Callers use the
    // result directly, so each name in the table needs its memo in the form.
    return findChild<QPlainTextEdit *>(u"Memo"_s + QLatin1StringView(kEkYetkiParcalari[size_t(parca)]));
}

// Builds the tree from the catalogue and publishes the catalogue; a failed
// publication is reported and the form stays usable.
void TK_PersonelYetkiF::FormCreate()
{
    QStringList katalog;
    ui.FR_Yetki1->Hazirla(&katalog);
    RightsCatalogue::Build(*ui.FR_Yetki1, ProgramKurulu());
    // The list is local to this method, so the frame must let go of its address; a later YetkiEkle
    // would otherwise append to a destroyed object.
    ui.FR_Yetki1->Hazirla(nullptr);
    try {
        RightsCatalogue::Publish(*m_data.Ayar_Ds, katalog);
    } catch (...) {
        // A failure midway can leave the settings row in edit or insert. Cancelling returns it to
        // browse, so the half-written text is not posted later by another user of this dataset.
        if (m_data.Ayar_Ds->State() != NkDataSetState::Browse && m_data.Ayar_Ds->Active())
            m_data.Ayar_Ds->Cancel();
        nkReportException(std::current_exception());
    }
}

void TK_PersonelYetkiF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reloading then would throw away the user's current selection and unsaved marks.
    if (!event->spontaneous())
        nkGuard([this] { FormShow(); });
}

void TK_PersonelYetkiF::FormShow()
{
    const NkProgramKurulu &kurulu = ProgramKurulu();
    // Tabs 0 and 1 stay visible whatever is installed; 2 to 6 depend on ERP and 7 on IKaynak. The
    // numbers are positions, so inserting or moving a tab in the form means changing them here.
    for (int i = 2; i <= 6; ++i) // Fatura .. Doküman Takip
        ui.PageControl2->setTabVisible(i, kurulu.ERP);
    ui.PageControl2->setTabVisible(7, kurulu.IKaynak);
    TFR_NkPersonelYetki *agac = ui.FR_Yetki1;
    agac->AgaciGenislet();
    if (QTreeWidgetItem *ilk = agac->CheckTree1()->topLevelItem(0)) {
        agac->CheckTree1()->setCurrentItem(ilk);
        agac->CheckTree1()->scrollToItem(ilk);
    }
    agac->Tag = 0;

    if (!m_data.PersonelYetki_Ds->Active())
        m_data.PersonelYetki_Ds->Open();
    {
        // the combos are filled without loading each pair on the way
        auto personelKaydir = std::exchange(m_data.Personel_Ds->AfterScroll, {});
        auto sirketKaydir = std::exchange(m_data.SirketYetki_Q->AfterScroll, {});
        // Puts both handlers back at the end of the block, even if an Open() in between raises.
        // Without it the dataset would stay without its loading rule, and later choices in the
        // combos would load nothing.
        const auto geriBagla = qScopeGuard([&] {
            m_data.Personel_Ds->AfterScroll = personelKaydir;
            m_data.SirketYetki_Q->AfterScroll = sirketKaydir;
        });
        m_data.SirketYetki_Q->Close();
        m_data.SirketYetki_Q->Open();
        // While the personnel form exists, its dataset is left in the state that form gave it.
        if (!m_data.PersonelForm && !m_data.Personel_Ds->Active())
            m_data.Personel_Ds->Open();
        ui.PageControl1->setCurrentIndex(0);
        ui.PageControl2->setCurrentIndex(0);
        ui.ListBoxTerminaller->clear();
        // An unset hook leaves the list of known terminals empty.
        if (const auto &liste = RightsEditorLinks::Instance().TerminalListesiGetir)
            ui.ListBoxTerminaller->addItems(satirlar(liste()));
        m_kopyalanan.clear();
        CombolariDoldur();
    }
    // choosing the first company and the user locates the rows, and the
    // module's after-scroll rule loads the pair
    if (ui.ComboSirket->count() > 0)
        ComboSirketChange(0);
    // With the personnel form open, the editor starts on the user current there. If that user is
    // not in the combo, findData returns -1 and max() turns it into 0, the first entry.
    if (ui.ComboPersonel->count() > 0) {
        int secilen = 0;
        if (m_data.PersonelForm)
            secilen = std::max(0, ui.ComboPersonel->findData(m_data.Personel_Ds->FieldByName(u"BLKODU"_s).AsString()));
        // The signal is blocked and the handler called by hand, so it runs exactly once. Left to
        // the signal, it would not run at all when the chosen index is already current.
        const QSignalBlocker sessiz(ui.ComboPersonel);
        ui.ComboPersonel->setCurrentIndex(secilen);
        ComboPersonelChange(secilen);
    }
    // the pair, its terminals and lists, also when the rows chosen were current already
    if (m_data.Personel_Ds->AfterScroll)
        m_data.Personel_Ds->AfterScroll(*m_data.Personel_Ds);
    // Has to come last, so that nothing changed by the loading above is taken for a pending edit.
    HideSaveButton();
}

void TK_PersonelYetkiF::CombolariDoldur()
{
    // Clearing a combo and adding its first entry both change the current index, which would run
    // the change handlers and move the datasets in the middle of the walk.
    const QSignalBlocker personelSessiz(ui.ComboPersonel);
    const QSignalBlocker sirketSessiz(ui.ComboSirket);
    ui.ComboPersonel->clear();
    ui.ComboSirket->clear();
    TNkAdQuery *personel = m_data.Personel_Ds;
    if (personel->Active()) {
        // The walk moves the dataset's cursor, which is shared with the personnel form; the
        // bookmark brings it back to the row it was on.
        const NkBookmark yer = personel->GetBookmark();
        for (personel->First(); !personel->Eof(); personel->Next()) {
            // Only rows with AKTIF = 1 are offered, so a lookup of another user's key in the combo
            // gives -1.
            if (personel->FieldByName(u"AKTIF"_s).AsInteger() != 1)
                continue;
            // The caption has no space before the bracket: number 12 gives "ADI SOYADI(12)". The
            // key is stored as text, so findData must be given text too.
            const QString sicil = personel->FieldByName(u"SICIL_NO"_s).AsString();
            ui.ComboPersonel->addItem(personel->FieldByName(u"ADI"_s).AsString() + u' '
                                          + personel->FieldByName(u"SOYADI"_s).AsString() + u'('
                                          + (sicil.isEmpty() ? u"SİCİL NO YOK"_s : sicil) + u')',
                                      personel->FieldByName(u"BLKODU"_s).AsString());
        }
        personel->GotoBookmark(yer);
    }
    TNkAdQuery *sirket = m_data.SirketYetki_Q;
    for (sirket->First(); !sirket->Eof(); sirket->Next())
        ui.ComboSirket->addItem(sirket->FieldByName(u"KISA_ADI"_s).AsString(), sirket->FieldByName(u"BLKODU"_s).AsString());
    // Leaves the cursor on the row of combo entry 0, which FormShow selects next.
    sirket->First();
}

void TK_PersonelYetkiF::ComboPersonelChange(int index)
{
    if (index < 0)
        return;
    // Locate moves the row, and the data module's after-scroll handling loads the pair. The move
    // can be refused, so the combo is compared with the row that is really current afterwards: if
    // 7 was picked but the row is still 5, the combo goes back to the entry holding "5".
    const bool bulundu = nkGuard([&] {
        m_data.Personel_Ds->Locate(u"BLKODU"_s, ui.ComboPersonel->itemData(index).toLongLong());
    });
    const QString blKodu = m_data.Personel_Ds->FieldByName(u"BLKODU"_s).AsString();
    if (!bulundu || ui.ComboPersonel->itemData(index).toString() != blKodu) {
        // the save question was answered Cancel: the list stays on the old user
        const QSignalBlocker sessiz(ui.ComboPersonel);
        ui.ComboPersonel->setCurrentIndex(ui.ComboPersonel->findData(blKodu));
    }
    // Read from the dataset rather than from the combo entry, so the caption fits the current row
    // even after a refused change.
    ui.LabelKullaniciCaption->setText(m_data.Personel_Ds->FieldByName(u"YETKI_CAPTION"_s).AsString());
}

void TK_PersonelYetkiF::ComboSirketChange(int index)
{
    if (index < 0)
        return;
    // Works as for the user: the company row leads, and the combo is set back without a signal
    // when the row did not follow. A second signal would start another Locate.
    const bool bulundu = nkGuard([&] {
        m_data.SirketYetki_Q->Locate(u"BLKODU"_s, ui.ComboSirket->itemData(index).toLongLong());
    });
    const QString blKodu = m_data.SirketYetki_Q->FieldByName(u"BLKODU"_s).AsString();
    if (!bulundu || ui.ComboSirket->itemData(index).toString() != blKodu) {
        const QSignalBlocker sessiz(ui.ComboSirket);
        ui.ComboSirket->setCurrentIndex(ui.ComboSirket->findData(blKodu));
    }
    ui.LabelSirketCaption->setText(m_data.SirketYetki_Q->FieldByName(u"YETKI_CAPTION"_s).AsString());
}

void TK_PersonelYetkiF::PersonelBul()
{
    const auto &ara = RightsEditorLinks::Instance().PersonelAra;
    // Single selection, so no list is passed for the keys. An unset hook counts as nothing chosen.
    const qint64 kod = ara ? ara(false, nullptr) : 0;
    const int at = kod > 0 ? ui.ComboPersonel->findData(QString::number(kod)) : -1;
    if (at >= 0)
        ui.ComboPersonel->setCurrentIndex(at); // an inactive user is not listed: nothing changes
}

void TK_PersonelYetkiF::SirketBul()
{
    const auto &ara = RightsEditorLinks::Instance().SirketAra;
    const qint64 kod = ara ? ara() : 0;
    // The key is turned into text to match the entries' data. Selecting the entry runs
    // ComboSirketChange, which does the loading; choosing the current company again emits no
    // signal and changes nothing.
    const int at = kod > 0 ? ui.ComboSirket->findData(QString::number(kod)) : -1;
    if (at >= 0)
        ui.ComboSirket->setCurrentIndex(at);
}

// ---- what the data module calls

bool TK_PersonelYetkiF::SaveButtonVisible() const
{
    // The save button's own hidden flag is the form's record of pending changes. isVisible() would
    // not do, as it is also false whenever the dialog itself is not shown.
    return !ui.ButtonYetkiKaydet->isHidden();
}

void TK_PersonelYetkiF::HideSaveButton()
{
    ui.ButtonYetkiKaydet->hide();
    ui.ButtonIptal->hide();
}

void TK_PersonelYetkiF::KaydetButonlariniGoster()
{
    ui.ButtonYetkiKaydet->show();
    ui.ButtonIptal->show();
}

QStringList TK_PersonelYetkiF::SelectedTerminals() const
{
    // Keeps the order of the list on screen.
    QStringList terminaller;
    for (int i = 0; i < ui.ListBoxTerminallerSecili->count(); ++i)
        terminaller << ui.ListBoxTerminallerSecili->item(i)->text();
    return terminaller;
}

void TK_PersonelYetkiF::SetSelectedTerminals(const QStringList &terminals)
{
    // Replaces the whole selection and does not show the save buttons, so it also serves for
    // loading; a change by the user goes through PersonelDuzenlemeyeAl first.
    ui.ListBoxTerminallerSecili->clear();
    ui.ListBoxTerminallerSecili->addItems(terminals);
}

void TK_PersonelYetkiF::SetSubUserButtons(bool addEnabled, bool deleteEnabled)
{
    ui.ButtonaltPersonelEkle->setEnabled(addEnabled);
    ui.ButtonaltPersonelSil->setEnabled(deleteEnabled);
}

void TK_PersonelYetkiF::SetCrmButtons(bool addEnabled, bool deleteEnabled)
{
    ui.ButtonCrmPersonelEkle->setEnabled(addEnabled);
    ui.ButtonCrmPersonerlSil->setEnabled(deleteEnabled);
}

void TK_PersonelYetkiF::SetRightsTreeTag(int tag)
{
    // Nonzero keeps toggles from showing the save buttons; it must return to 0 for the user's
    // clicks to count again.
    ui.FR_Yetki1->Tag = tag;
}

void TK_PersonelYetkiF::YetkileriIsaretle(const QString &yetkiler)
{
    ui.FR_Yetki1->YetkileriIsaretle(yetkiler);
}

void TK_PersonelYetkiF::CalismaYillariAc()
{
    // The query keeps the rows of the company it was opened with, so it is reopened with the key
    // of the current one. This must come before CalismaYiliListesiYukle, which only reads the
    // rows.
    m_yilQ->Close();
    m_yilQ->ParamByName(u"PARAM1"_s).SetValue(m_data.SirketYetki_Q->FieldByName(u"BLKODU"_s).AsLargeInt());
    m_yilQ->Open();
}

void TK_PersonelYetkiF::EkYetkileriYukle()
{
    m_yukleniyor = true;
    // Resets the flag on each way out. If it stayed set after an exception, typing in the memos
    // would no longer offer to save.
    const auto bitti = qScopeGuard([this] { m_yukleniyor = false; });
    const NkField &ek = m_data.PersonelYetki_Ds->FieldByName(u"EK_YETKILER"_s);
    for (int i = 0; i < int(kEkYetkiParcalari.size()); ++i)
        Memo(i)->setPlainText(NkGenelCmp()->BlobGetPart(&ek, QLatin1StringView(kEkYetkiParcalari[size_t(i)])));
    ui.SpinCARI_FILTRE_SAYISI->setValue(m_data.PersonelYetki_Ds->FieldByName(u"CARI_FILTRE_SAYISI"_s).AsInteger());
    ui.SpinSTOK_FILTRE_SAYISI->setValue(m_data.PersonelYetki_Ds->FieldByName(u"STOK_FILTRE_SAYISI"_s).AsInteger());
}

void TK_PersonelYetkiF::CalismaYiliListesiYukle()
{
    m_yukleniyor = true;
    const auto bitti = qScopeGuard([this] { m_yukleniyor = false; });
    QStringList yillar;
    for (m_yilQ->First(); !m_yilQ->Eof(); m_yilQ->Next())
        yillar << m_yilQ->FieldByName(u"CALISMA_YILI"_s).AsString();
    // The years serve as both captions and values. The stored marks are applied last, when the
    // entries they refer to exist.
    ui.NkChkCalismaYili->SetItems(yillar);
    ui.NkChkCalismaYili->SetValues(yillar);
    ui.NkChkCalismaYili->SetNk_CheckedValues(
        m_data.PersonelYetki_Ds->FieldByName(u"CALISMA_YILI_YETKISI"_s).AsString());
}

// ---- save and cancel

void TK_PersonelYetkiF::ButtonYetkiKaydetClick()
{
    TNkAdQuery *satir = m_data.PersonelYetki_Ds;
    const qint64 sirket = m_data.SirketYetki_Q->FieldByName(u"BLKODU"_s).AsLargeInt();
    const qint64 personel = m_data.Personel_Ds->FieldByName(u"BLKODU"_s).AsLargeInt();
    // One row holds the rights of one user in one company, so both keys together decide between
    // changing a row and adding one.
    if (satir->Locate(u"BLSIRKETKODU;BLPERSONELKODU"_s, {sirket, personel}))
        satir->Edit();
    else
        satir->Insert();
    // Needed for a new row; on a located row the same keys are written again.
    satir->FieldByName(u"BLPERSONELKODU"_s).SetAsLargeInt(personel);
    satir->FieldByName(u"BLSIRKETKODU"_s).SetAsLargeInt(sirket);
    NkField &yetkiler = satir->FieldByName(u"YETKILER"_s);
    // Codes without a node here are carried over, so rights of programs not installed survive a
    // save. With A and B in the tree and only A checked, the stored "B\r\nX\r\n" becomes
    // "A\r\nX\r\n". The old text is read before SetAsString replaces it.
    yetkiler.SetAsString(ui.FR_Yetki1->SeciliYetkileriGetir() + ui.FR_Yetki1->AgactaOlmayanSatirlar(yetkiler.AsString()));
    EkYetkileriKaydet();
    // one canonical form: each year followed by ",", nothing when none
    const QString yillar = ui.NkChkCalismaYili->Nk_CheckedValues();
    NkField &yil = satir->FieldByName(u"CALISMA_YILI_YETKISI"_s);
    // No checked year is stored as null, not as an empty text.
    yillar.isEmpty() ? yil.Clear() : yil.SetAsString(yillar);
    satir->FieldByName(u"CARI_FILTRE_SAYISI"_s).SetAsInteger(ui.SpinCARI_FILTRE_SAYISI->value());
    satir->FieldByName(u"STOK_FILTRE_SAYISI"_s).SetAsInteger(ui.SpinSTOK_FILTRE_SAYISI->value());
    satir->Post();
    // Editing the terminals puts the user's own row into edit, so it is posted as well, after the
    // rights row. Without terminal changes it is normally in browse and is left alone.
    const auto durum = m_data.Personel_Ds->State();
    if (durum == NkDataSetState::Edit || durum == NkDataSetState::Insert)
        m_data.Personel_Ds->Post();
    // Reached only when the posts went through. An exception skips it, so the buttons stay and the
    // changes still count as pending.
    HideSaveButton();
}

void TK_PersonelYetkiF::EkYetkileriKaydet()
{
    // The rights row must already be in edit or insert, as it is between Edit or Insert and Post
    // in ButtonYetkiKaydetClick. Each part is written into the same field under its own name.
    NkField *ek = &m_data.PersonelYetki_Ds->FieldByName(u"EK_YETKILER"_s);
    for (int i = 0; i < int(kEkYetkiParcalari.size()); ++i)
        NkGenelCmp()->BlobSetPart(ek, QLatin1StringView(kEkYetkiParcalari[size_t(i)]), Memo(i)->toPlainText());
}

void TK_PersonelYetkiF::ButtonIptalClick()
{
    // Hidden first, so SaveButtonVisible already answers false while the row is cancelled and the
    // pair reloaded.
    HideSaveButton();
    const auto durum = m_data.Personel_Ds->State();
    if (durum == NkDataSetState::Edit || durum == NkDataSetState::Insert)
        m_data.Personel_Ds->Cancel();
    // The company row does not move here, so its after-scroll handler is called by hand to load
    // the stored values over the discarded ones.
    if (m_data.SirketYetki_Q->AfterScroll)
        m_data.SirketYetki_Q->AfterScroll(*m_data.SirketYetki_Q);
}

// ---- terminals

void TK_PersonelYetkiF::PersonelDuzenlemeyeAl()
{
    const auto durum = m_data.Personel_Ds->State();
    // A row already in edit or insert keeps its state, so several terminal changes in a row gather
    // in one edit until save or cancel.
    if (durum != NkDataSetState::Edit && durum != NkDataSetState::Insert)
        m_data.Personel_Ds->Edit();
    KaydetButonlariniGoster();
}

void TK_PersonelYetkiF::TerminalEkle()
{
    PersonelDuzenlemeyeAl();
    const QListWidgetItem *secili = ui.ListBoxTerminaller->currentItem();
    if (!secili)
        return;
    // The duplicate test compares the exact text, including upper and lower case.
    NkGenelCmp()->MesajBilgiExit(SelectedTerminals().contains(secili->text()),
                                 DilCevir(u"Bu terminal daha önce eklenmiş."_s), 1);
    ui.ListBoxTerminallerSecili->addItem(secili->text());
}

void TK_PersonelYetkiF::TerminalTumunuEkle()
{
    PersonelDuzenlemeyeAl();
    if (ui.ListBoxTerminaller->count() == 0)
        return;
    QStringList tumu;
    for (int i = 0; i < ui.ListBoxTerminaller->count(); ++i)
        tumu << ui.ListBoxTerminaller->item(i)->text();
    // Replaces the selection instead of adding to it, so no duplicates arise from earlier choices;
    // a selected terminal that is not among the known ones drops out.
    SetSelectedTerminals(tumu);
}

void TK_PersonelYetkiF::TerminalCikar()
{
    PersonelDuzenlemeyeAl();
    // Deleting an item also takes it out of its list widget. With nothing selected the pointer is
    // null and the delete does nothing.
    delete ui.ListBoxTerminallerSecili->currentItem();
}

void TK_PersonelYetkiF::TerminalTumunuCikar()
{
    PersonelDuzenlemeyeAl();
    ui.ListBoxTerminallerSecili->clear();
}

// ---- closing

// The save question while changes are pending: true when the form may close.
bool TK_PersonelYetkiF::KapatmaOnayi()
{
    if (!SaveButtonVisible())
        return true;
    switch (NkGenelCmp()->MesajGosterONAY(1, 0)) {
    // The form closes only if the save succeeds; after a failure it stays open with its changes.
    case NkMsg::IdYes: return nkGuard([this] { ButtonYetkiKaydetClick(); });
    // Hiding the buttons clears the pending mark, so the question is not asked again during the
    // same closing.
    case NkMsg::IdNo: HideSaveButton(); return true;
    default: return false;
    }
}

void TK_PersonelYetkiF::closeEvent(QCloseEvent *event)
{
    if (!KapatmaOnayi())
        return event->ignore();
    // The base class calls reject() for a visible dialog, which asks KapatmaOnayi a second time.
    // By then the buttons are hidden, so it answers true without a message.
    QDialog::closeEvent(event);
}

void TK_PersonelYetkiF::reject()
{
    // Escape arrives here without a close event, so the question is needed in this place too.
    if (KapatmaOnayi())
        QDialog::reject();
}
