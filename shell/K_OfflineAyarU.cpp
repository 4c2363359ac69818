/*
 * Edits the offline settings row held by the data module's Ayar_Ds and lists, for one chosen
 * company, its offline users with their last exchange times. The constructor binds the controls to
 * Ayar_S and runs FormCreate once, while each show runs FormShow, which refills the companies and
 * loads the grid through ComboSIRKETChange. m_sirketler and ComboSIRKET run in parallel, so an
 * index in one is used in the other. NkWinButton2Click checks and posts the edit, and KapatExecute
 * drops it.
 */
#include "shell/K_OfflineAyarU.h"

#include "controls/NkCardFormWiring.h"
#include "controls/NkDbCheckListBox.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/files/NkAdminStore.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkGridColumn.h"
#include "offline/NkOfflineOtomatikTablolar.h"
#include "ui_K_OfflineAyarU.h"

#include <QIntValidator>

using namespace Qt::StringLiterals;

namespace {

const QString OtomatikAlma = u"OFFLINE_OTM_VERIALMA"_s;
const QString Tablolar = u"OFFLINE_OTM_TABLOLAR"_s;
const QString Sure = u"OFFLINE_VERIGOND_SURESI"_s;

// A null old value counts as empty text and outer blanks are ignored, so neither makes a setting
// look changed.
QString eskiMetin(const NkField &field)
{
    const QVariant old = field.OldValue();
    return old.isNull() ? QString() : old.toString().trimmed();
}

} // namespace

TK_OfflineAyarF::TK_OfflineAyarF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent)
    : QDialog(parent), m_genel(genel), m_data(data), ui(std::make_unique<Ui::TK_OfflineAyarF>()),
      Offline_Q(new TNkAdQuery(this))
{
    ui->setupUi(this);
    Offline_Q->SetConnection(m_data.Sirket_DB);
    // Typing is held to whole numbers here. The minimum period waits for NkWinButton2Click,
    // because it depends on the automatic switch and the admin mode.
    ui->DBEditOFFLINE_VERIGOND_SURESI->setValidator(new QIntValidator(0, 100000, ui->DBEditOFFLINE_VERIGOND_SURESI));
    nkBindDataFields(this, m_data.Ayar_S);
    ui->NKRXDBGrid1->SetColumns(nkGridColumns({{u"USERNAME"_s, u"Kullanıcı Adı"_s},
                                               {u"ADI"_s, u"Adı"_s},
                                               {u"SOYADI"_s, u"Soyadı"_s},
                                               {u"IP_ADRESI"_s, u"IP"_s},
                                               {u"SON_VERIALMA_ZAMANI"_s, u"Son Veri Alma Zamanı"_s},
                                               {u"SON_GONDERIM_ZAMANI"_s, u"Son Veri Gönderim Zamanı"_s}}));
    auto *offlineS = new NkDataSource(this);
    offlineS->SetDataSet(Offline_Q);
    ui->NKRXDBGrid1->SetDataSource(offlineS);
    // activated fires on a user's choice but not on setCurrentIndex, which is why FormShow calls
    // ComboSIRKETChange itself.
    connect(ui->ComboSIRKET, &QComboBox::activated, this, [this] { nkGuard([this] { ComboSIRKETChange(); }); });
    connect(ui->NkWinButton2, &QPushButton::clicked, this, [this] { nkGuard([this] { NkWinButton2Click(); }); });
    connect(ui->NkWinButton1, &QPushButton::clicked, this, &TK_OfflineAyarF::KapatExecute);
    addAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &TK_OfflineAyarF::KapatExecute);
    FormCreate();
}

TK_OfflineAyarF::~TK_OfflineAyarF() = default;

// Captions and values are matched by position, so both lists must grow together. The caption is
// translated for display while the value stays as the code that is stored.
void TK_OfflineAyarF::TabloSecenegiEkle(const QString &caption, const QString &value)
{
    TNkDbCheckListBox *liste = ui->DBCheckListTB;
    liste->SetItems(liste->Captions() << m_genel._(caption));
    m_tabloDegerleri << value;
    liste->SetValues(m_tabloDegerleri);
}

void TK_OfflineAyarF::FormCreate()
{
    for (const NkOfflineOtomatikTablo &tablo : nkOfflineOtomatikTablolar())
        TabloSecenegiEkle(tablo.baslik, tablo.kod);
    ui->DBCheckListTB->SetDataField(Tablolar);
    ui->DBCheckListTB->SetDataSource(m_data.Ayar_S);
    m_genel.FieldToUnicode(this, false);
}

void TK_OfflineAyarF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    if (!m_data.Ayar_Ds->Active())
        m_data.Ayar_Ds->Open();
    // The form can be shown again, so both lists are emptied together to keep their indexes in
    // step.
    m_sirketler.clear();
    ui->ComboSIRKET->clear();
    NkGenelUi(m_genel).ComboVeriAktar(
        m_data.Sirket_DB, u"SELECT SIRKETKODU || ' - ' || KISA_ADI, BLKODU FROM SIRKET WHERE OFFLINE_KULLAN=1 ORDER BY 2"_s,
        &m_sirketler, false, {ui->ComboSIRKET});
    Offline_Q->Close();
    // The LEFT JOIN keeps users who have no OFFLINE_VERIGOND row; their times stay empty. The LIKE
    // needs a line break right after OFFLINE, so a line reading OFFLINE2 does not match.
    Offline_Q->SetSQL(u"SELECT P.USERNAME, P.ADI, P.SOYADI, O.* FROM PERSONEL P "
                      "JOIN PERSONEL_YETKI Y ON (P.BLKODU=Y.BLPERSONELKODU) "
                      "LEFT JOIN OFFLINE_VERIGOND O ON(O.BLPERSKODU = P.BLKODU AND O.BLSIRKETKODU = Y.BLSIRKETKODU) "
                      "WHERE Y.YETKILER LIKE '%OFFLINE\r\n%' "
                      "AND Y.BLSIRKETKODU=:P1"_s);
    // Without an offline company the query stays closed and the grid empty.
    if (ui->ComboSIRKET->count() > 0) {
        ui->ComboSIRKET->setCurrentIndex(0);
        ComboSIRKETChange();
    }
}

void TK_OfflineAyarF::ComboSIRKETChange()
{
    const int index = ui->ComboSIRKET->currentIndex();
    if (index >= 0 && index < m_sirketler.size())
        m_genel.DataSetAcInt(Offline_Q, {m_sirketler.at(index).toLongLong()});
}

void TK_OfflineAyarF::NkWinButton2Click()
{
    TNkAdQuery *ayar = m_data.Ayar_Ds;
    // input still in an edit counts, as leaving it for the button would write it
    ayar->UpdateRecord();
    const bool otomatik = ayar->FieldByName(OtomatikAlma).AsInteger() == 1;
    const int sure = ayar->FieldByName(Sure).AsInteger();
    const bool gorunur = ui->GroupAUTOSYNC->isVisible();
    // MesajBilgiExitB leaves the method when its condition holds, so nothing is posted after a
    // failed check. With the automatic switch on and the group visible, 0 stops here, 14 stops at
    // the next check and 15 passes both. Admin mode lifts the second check alone.
    m_genel.MesajBilgiExitB(gorunur && otomatik && sure == 0,
                            m_genel._(u"Eksik/Geçersiz bilgi girişi : "_s) + m_genel._(u"Veri Kontrol Süresi"_s),
                            ui->DBEditOFFLINE_VERIGOND_SURESI);
    const auto *store = qobject_cast<const TNkAdminStore *>(m_genel.AdminStore.data());
    m_genel.MesajBilgiExitB(gorunur && otomatik && sure <= 14 && !(store && store->AdminModu()),
                            m_genel._(u"Otomatik kontrol süresi minimum 15 dakika olabilir!"_s),
                            ui->DBEditOFFLINE_VERIGOND_SURESI);
    const QString tablolar = ayar->FieldByName(Tablolar).AsString();
    // The bars on both sides keep a longer code that merely contains this one from matching. A
    // count of 0 stops the save.
    if (otomatik && tablolar.contains(u"|D1_STOK_RESIM|"_s))
        m_genel.MesajBilgiExitB(
            m_genel.SQLCalistir1(m_data.Sirket_DB,
                                 u"SELECT COUNT(*) FROM SIRKET WHERE AKTIF=1 AND OFFLINE_KULLAN=1 AND OFFLINE_STOKRESIM=1"_s,
                                 0, true)
                    .toInt()
                < 1,
            m_genel._(u"Şirket kaydından \"Stok resimlerini gönder\" seçeneğini işaretlemeden \"Stok Resimleri\" "
                      "güncellemesi kullanılamaz!"_s));
    // Compared before DsPost, while the old values of the edit are still there. A change of the
    // period alone does not count.
    const bool degisti = eskiMetin(ayar->FieldByName(OtomatikAlma)) != ayar->FieldByName(OtomatikAlma).AsString().trimmed()
                         || eskiMetin(ayar->FieldByName(Tablolar)) != tablolar.trimmed();
    m_genel.DsPost(ayar);
    // Called after the post, so the hook finds the new settings already written.
    if (degisti && m_data.OfflineTriggerAyarla)
        m_data.OfflineTriggerAyarla(0);
    accept();
}

void TK_OfflineAyarF::KapatExecute()
{
    // Ayar_Ds belongs to the data module and outlives the dialog, so an edit left open here would
    // stay pending there.
    m_genel.DsCancel(m_data.Ayar_Ds);
    reject();
}

void TK_OfflineAyarF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    nkGuard([this] { FormShow(); });
}

void nkOfflineAyarFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data)
{
    // The creator keeps references, so genel and data must outlive every use of the registration.
    NkFormRegistry::Register(QString::fromLatin1(TK_OfflineAyarF::staticMetaObject.className()),
                             [&genel, &data] { return new TK_OfflineAyarF(genel, data); });
}
