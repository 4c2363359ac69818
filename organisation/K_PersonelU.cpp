/*
 * Edits user records over the data module's Personel_Ds and manages a photo and a signature for
 * each user in a file store. Actions call the dataset's own methods, while the data module reaches
 * the form's edits and picture boxes through the link it holds in PersonelForm. That link is set
 * on show and dropped on hide. Pictures are stored under a key built from the record's BLKODU, and
 * after a change the dataset's AfterScroll handler is run to reload them.
 */
#include "organisation/K_PersonelU.h"
#include "ui_K_PersonelU.h"

#include "controls/NkCardFormWiring.h"
#include "controls/NkCloseQuery.h"
#include "controls/NkDBDosya.h"
#include "core/NkExceptionGuard.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "organisation/NkModalAramalar.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QShowEvent>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

TK_PersonelF::TK_PersonelF(TNkDBResDosya &dosyalar, QWidget *parent)
    : TNkFormBaseF(parent), m_data(*D_Genel()), m_dosyalar(dosyalar), ui(std::make_unique<Ui::TK_PersonelF>())
{
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Kullanıcı Kayıtları"_s);
    nkBindDataFields(this, m_data.Personel_S);
    nkEnterMovesOn({ui->DBEditOZEL_KODU, ui->DBEditSICIL_NO, ui->DBEditTELEFONU, ui->DBEditCEP_TEL,
                    ui->DBEditE_MAIL, ui->EditUserName, ui->EditPassword, ui->EditAdi, ui->EditSoyadi,
                    ui->DBCheckAKTIF, ui->DBEditBABA_ADI, ui->DBEditDOGUM_TARIHI, ui->DBEditDOGUM_YERI,
                    ui->DBEditADRESI, ui->DBEditACIKLAMA1, ui->DBEditACIKLAMA2, ui->DBEditACIKLAMA3});
    // Kept in a replaceable function, so ResimEkle can get a file name without opening a dialog.
    OpenPictureDialog1 = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), u"Resimler (*.bmp *.jpg *.jpeg *.gif)"_s);
    };
    komutlariBagla();
    resimDugmeleriniBagla();
    nkCloseQueryDataSets(this, *NkGenelCmp(), {m_data.Personel_Ds});
}

TK_PersonelF::~TK_PersonelF()
{
    // Cleared only if the link is this form's own; another instance may have registered itself
    // since.
    if (m_data.PersonelForm == this)
        m_data.PersonelForm = nullptr;
}

// A refused post or deletion (the data module's checks) has already told the user why.
void TK_PersonelF::komutlariBagla()
{
    NkDataSet *ds = m_data.Personel_Ds;
    // Pairs each action with the dataset method it runs, so a new record command needs only a new
    // row here.
    const std::pair<QAction *, void (NkDataSet::*)()> kayitKomutlari[] = {
        {ui->DsPrior, &NkDataSet::Prior},   {ui->DsNext, &NkDataSet::Next}, {ui->DsInsert, &NkDataSet::Append},
        {ui->DsDelete, &NkDataSet::Delete}, {ui->DsPost, &NkDataSet::Post}, {ui->DsCancel, &NkDataSet::Cancel}};
    for (const auto &[komut, islem] : kayitKomutlari)
        connect(komut, &QAction::triggered, this, [ds, islem] { nkGuard([ds, islem] { (ds->*islem)(); }); });
    connect(ui->PersonelBul, &QAction::triggered, this, [this] { nkGuard([this] { PersonelBulExecute(); }); });
    connect(ui->Yetkiler, &QAction::triggered, this, [this] { nkGuard([this] { YetkilerExecute(); }); });
    connect(ui->Kapat, &QAction::triggered, this, &QWidget::close);
    connect(ui->BtnMAILYAZ, &TsBitBtnNK::OnClick, this, [this] { nkGuard([this] { MailYazClick(); }); });
}

void TK_PersonelF::resimDugmeleriniBagla()
{
    struct Grup
    {
        Picture resim;
        TsBitBtnNK *ekle, *goster, *kaldir;
    };
    for (const Grup &g : {Grup{Picture::Photo, ui->btnPERRES1, ui->btnPERRES2, ui->btnPERRES3},
                          Grup{Picture::Signature, ui->btnPERIMZA1, ui->btnPERIMZA2, ui->btnPERIMZA3}}) {
        // The slots run long after this loop's list is gone, so they capture a copy of the enum
        // value.
        const Picture resim = g.resim;
        const auto bagla = [this](TsBitBtnNK *dugme, std::function<void()> islem) {
            connect(dugme, &TsBitBtnNK::OnClick, this, [islem] { nkGuard(islem); });
        };
        bagla(g.ekle, [this, resim] { ResimEkle(resim); });
        bagla(g.goster, [this, resim] { ResimGoster(resim); });
        // The button asks before removing; a caller that passes false skips the question.
        bagla(g.kaldir, [this, resim] { ResimKaldir(true, resim); });
    }
}

void TK_PersonelF::showEvent(QShowEvent *event)
{
    TNkFormBaseF::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimizing. Running
    // FormShow then would throw the user back to the first page.
    if (!event->spontaneous())
        nkGuard([this] { FormShow(); });
}

// The data module knows the form only while it is on screen.
void TK_PersonelF::hideEvent(QHideEvent *event)
{
    if (m_data.PersonelForm == this)
        m_data.PersonelForm = nullptr;
    TNkFormBaseF::hideEvent(event);
}

void TK_PersonelF::FormShow()
{
    // Registered before the dataset opens and the pictures load, since the data module finds the
    // picture boxes through this link.
    m_data.PersonelForm = this;
    if (!m_data.Personel_Ds->Active())
        m_data.Personel_Ds->Open();
    ui->PageControl1->setCurrentIndex(0);
    ui->EditAdi->setFocus();
    // Needed even when the dataset was already open, because then nothing has scrolled since this
    // form registered.
    resimleriYukle();
}

// Runs the scroll handler by hand without moving the record, which loads the current user's
// pictures. The handler may be unset, and calling an empty one would throw.
void TK_PersonelF::resimleriYukle()
{
    if (m_data.Personel_Ds->AfterScroll)
        m_data.Personel_Ds->AfterScroll(*m_data.Personel_Ds);
}

void TK_PersonelF::kayitTamamlanmaliKontrol()
{
    const NkDataSet *ds = m_data.Personel_Ds;
    // A record being edited is refused too, not only a new one: the user has to post or cancel
    // first.
    const bool duzenleniyor = ds->State() == NkDataSetState::Edit || ds->State() == NkDataSetState::Insert;
    // without a saved user there is no key to hang a picture or a right on
    NkGenelCmp()->MesajBilgiExit(duzenleniyor || !ds->Active() || ds->IsEmpty(),
                                 DilCevir(u"Öncelikle kaydı tamamlayınız."_s), 1);
}

void TK_PersonelF::PersonelBulExecute()
{
    const qint64 secilen = nkPersonelAra(false, nullptr);
    // Zero or less means nobody was chosen, and the current record stays.
    if (secilen > 0)
        m_data.Personel_Ds->Locate(u"BLKODU"_s, secilen);
}

void TK_PersonelF::YetkilerExecute()
{
    // Goes first so that AKTIF is read from a saved, existing record.
    kayitTamamlanmaliKontrol();
    NkGenelCmp()->MesajBilgiExit(m_data.Personel_Ds->FieldByName(u"AKTIF"_s).AsInteger() != 1,
                                 DilCevir(u"Pasif personel için yetkilendirme yapılamaz!"_s), 1);
    QPointer<QWidget> editor;
    FormAc(u"TK_PersonelYetkiF"_s, editor, true);
}

void TK_PersonelF::MailYazClick()
{
    // Trimmed, so an address of spaces counts as empty.
    const QString adres = m_data.Personel_Ds->FieldByName(u"E_MAIL"_s).AsString().trimmed();
    NkGenelCmp()->MesajBilgiExit(adres.isEmpty(), DilCevir(u"Mail adresi boş olduğu için e-mail atılamaz."_s), 1);
    TNkGenelCmp::MailTo(adres);
}

QString TK_PersonelF::anahtar(Picture picture) const
{
    // For BLKODU 12 the key is the photo or signature prefix followed by "12". The prefix keeps
    // one user's two pictures apart, and the key follows the dataset's current record.
    return QString::fromLatin1(picture == Picture::Photo ? NkDosyaAnahtari::PersonelResim
                                                         : NkDosyaAnahtari::PersonelImza)
        + m_data.Personel_Ds->FieldByName(u"BLKODU"_s).AsString();
}

// The new file takes the old one's place in one transaction of the file
// database: when storing fails the old picture stays.
void TK_PersonelF::ResimEkle(Picture picture)
{
    // Checked before the dialog, so nobody picks a file that cannot be stored yet.
    kayitTamamlanmaliKontrol();
    const QString dosya = OpenPictureDialog1 ? OpenPictureDialog1() : QString();
    if (dosya.isEmpty() || !QFileInfo::exists(dosya))
        return;
    // Reloads the boxes even if storing throws, so they show what the store really holds.
    const auto yenile = qScopeGuard([this] { resimleriYukle(); });
    m_dosyalar.DosyaDegistir(dosya, anahtar(picture));
}

void TK_PersonelF::ResimGoster(Picture picture)
{
    const QLabel *kutu = resim(picture);
    if (!kutu->pixmap().isNull())
        NkGenelUi::FotoGoster(kutu);
}

void TK_PersonelF::ResimKaldir(bool sor, Picture picture)
{
    // The loaded box stands for the stored file: an empty one ends here without a question or a
    // deletion.
    if (resim(picture)->pixmap().isNull())
        return;
    // The second button is the default, so a hasty Enter does not delete. Any answer other than
    // yes keeps the picture.
    if (sor
        && NkGenelCmp()->MesajYESNO(DilCevir(u"Resmi kaldırmak istediğinizden emin misiniz."_s), NkMsg::IconQuestion,
                                    NkMsg::DefaultButton2)
            != NkMsg::IdYes)
        return;
    m_dosyalar.DosyaSil(anahtar(picture));
    resimleriYukle();
}

QLabel *TK_PersonelF::resim(Picture picture) const
{
    return picture == Picture::Photo ? ui->ImagePER : ui->ImageIMZA;
}

// These getters hand out widgets owned by the form; the data module may use them only while the
// form exists.
QObject *TK_PersonelF::EditAdi() const
{
    return ui->EditAdi;
}

QObject *TK_PersonelF::EditSoyadi() const
{
    return ui->EditSoyadi;
}

QObject *TK_PersonelF::EditUserName() const
{
    return ui->EditUserName;
}

QObject *TK_PersonelF::EditPassword() const
{
    return ui->EditPassword;
}

QObject *TK_PersonelF::Image(Picture picture) const
{
    return resim(picture);
}

// The store is captured by reference and has to outlive every use of the registration. Each
// opening creates a new form, found under the same class name that FormAc takes.
void nkPersonelFormunuKaydet(TNkDBResDosya &dosyalar)
{
    NkFormRegistry::Register(QString::fromLatin1(TK_PersonelF::staticMetaObject.className()),
                             [&dosyalar] { return new TK_PersonelF(dosyalar); });
}
