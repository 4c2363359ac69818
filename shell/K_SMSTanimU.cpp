/*
 * Drives the three tabs of automatic SMS settings from one table of entries, m_sekmeler, over one
 * dataset. The constructor wires each entry's switch and company list, and the dataset's open and
 * scroll events grey out the tabs whose switch is off. Showing the form loads the company lists
 * and then opens the dataset. OK moves editor text into the fields, checks the tabs that are on
 * and posts, and the post commits; cancel drops the pending edit first and then closes.
 */
#include "shell/K_SMSTanimU.h"

#include "controls/NkCardFormWiring.h"
#include "controls/NkCloseQuery.h"
#include "controls/NkDBLangEdit.h"
#include "controls/NkMainFormCaption.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "shell/NkKartBaglama.h"
#include "ui_K_SMSTanimU.h"

#include <QIntValidator>

using namespace Qt::StringLiterals;

TK_SMSTanimF::TK_SMSTanimF(TNkGenelCmp &genel, TD_Genel &data, QWidget *parent)
    : QDialog(parent), SMS_Ds(new TNkAdQuery(this)), SMS_S(new NkDataSource(this)), m_genel(genel), m_data(data),
      ui(std::make_unique<Ui::TK_SMSTanimF>())
{
    ui->setupUi(this);
    SMS_Ds->setObjectName(u"SMS_Ds"_s);
    SMS_Ds->SetConnection(m_data.Sirket_DB);
    SMS_Ds->SetSQL(u"SELECT * FROM MAIL_SMS_TANIM"_s);
    SMS_S->SetDataSet(SMS_Ds);
    // The click handlers below keep references to these entries, so the vector must not grow or be
    // refilled after they are connected. The birthday entry has an empty day field, which makes
    // anahtarDegisti skip its day default of 0.
    m_sekmeler = {
        {ui->CheckCARI_DOGUM_GUNU, ui->GroupCARI_DG, ui->LangEditCARI_DG_SIRKETLER, ui->MemoCARI_DG_SABLON,
         u"CARI_DOGUM_GUNU"_s, u"CARI_DG_SIRKETLER"_s, u"CARI_DG_SABLON"_s, {}, 0,
         u"Sayın #ADI #SOYADI, Doğum gününüzü kutlar mutlu ve sağlıklı yıllar dileriz."_s},
        {ui->CheckTAKNRM_UYARI, ui->GroupTAKNRM, ui->LangEditTAKNRM_SIRKETLER, ui->MemoTAKNRM_SABLON,
         u"TAKNRM_UYARI"_s, u"TAKNRM_SIRKETLER"_s, u"TAKNRM_SABLON"_s, u"TAKNRM_GUN_ONCE"_s, 3,
         u"Sayın #ADI #SOYADI, #VADE vadeli #TUTAR tutarlı taksit ödemeniz bulunmaktadır."_s},
        {ui->CheckTAKGCK_UYARI, ui->GroupTAKGCK, ui->LangEditTAKGCK_SIRKETLER, ui->MemoTAKGCK_SABLON,
         u"TAKGCK_UYARI"_s, u"TAKGCK_SIRKETLER"_s, u"TAKGCK_SABLON"_s, u"TAKGCK_GUN_SONRA"_s, 1,
         u"Sayın #ADI #SOYADI, #VADE vadeli #TUTAR tutarlı taksidin ödeme günü geçmiştir."_s},
    };
    // The day defaults above, 3 and 1, lie inside this range.
    for (QLineEdit *gun : {ui->EditTAKNRM_GUN_ONCE, ui->EditTAKGCK_GUN_SONRA})
        gun->setValidator(new QIntValidator(1, 60, gun));
    // Has to come before the click handlers are connected: Qt calls slots in the order of
    // connection, and anahtarDegisti reads the switch from its field, not from the check box.
    nkBindDataFields(this, SMS_S);
    for (const Sekme &sekme : m_sekmeler) {
        sekme.sirketler->SetDataField(sekme.sirketAlani);
        sekme.sirketler->SetDataSource(SMS_S);
        // the binding has written the switch by now
        connect(sekme.anahtar, &QCheckBox::clicked, this,
                [this, &sekme] { nkGuard([&] { anahtarDegisti(sekme, true); }); });
    }
    // A fixed key of 1 goes with the table holding a single row. The switches start at 0, so acik
    // reports each tab as off until the user turns it on.
    SMS_Ds->OnNewRecord = [](NkDataSet &ds) {
        ds.FieldByName(u"BLKODU"_s).SetAsInteger(1);
        for (const char *anahtar : {"CARI_DOGUM_GUNU", "CARI_DG_YETKILILER", "TAKNRM_UYARI", "TAKGCK_UYARI"})
            ds.FieldByName(QString::fromLatin1(anahtar)).SetAsInteger(0);
    };
    // Passes false so that merely opening or moving in the dataset never writes defaults into the
    // row.
    const auto durumlar = [this](NkDataSet &) {
        for (const Sekme &sekme : m_sekmeler)
            anahtarDegisti(sekme, false);
    };
    SMS_Ds->AfterScroll = durumlar;
    SMS_Ds->AfterOpen = durumlar;
    SMS_Ds->AfterPost = [this](NkDataSet &) { m_genel.TrsCommit(m_data.Sirket_DB); };

    connect(ui->BtnTamam, &QPushButton::clicked, this, [this] { nkGuard([this] { BtnTamamClick(); }); });
    connect(ui->BtnIptal, &QPushButton::clicked, this, &TK_SMSTanimF::IptalExecute);
    addAction(ui->Iptal);
    connect(ui->Iptal, &QAction::triggered, this, &TK_SMSTanimF::IptalExecute);
    nkCloseQueryDataSets(this, m_genel, {SMS_Ds});
}

TK_SMSTanimF::~TK_SMSTanimF() = default;

// Only the value 1 counts as on. A closed dataset or a missing field counts as off, so this can be
// called before FormShow has opened the data.
bool TK_SMSTanimF::acik(const Sekme &sekme) const
{
    const NkField *alan = SMS_Ds->Active() ? SMS_Ds->FindField(sekme.anahtarAlani) : nullptr;
    return alan && alan->AsInteger() == 1;
}

void TK_SMSTanimF::anahtarDegisti(const Sekme &sekme, bool varsayilanlar)
{
    const bool acikMi = acik(sekme);
    NkGenelUi::ControlsEnabled(sekme.grup, acikMi);
    if (!varsayilanlar || !m_genel.DsKontrol(SMS_Ds, 0))
        return;
    // Replaces only a day count that cannot be used: on the TAKNRM tab a stored 0 becomes 3, while
    // a 5 the user typed stays.
    if (!sekme.gunAlani.isEmpty()) {
        NkField &gun = SMS_Ds->FieldByName(sekme.gunAlani);
        if (gun.AsInteger() <= 0)
            gun.SetAsInteger(sekme.varsayilanGun);
    }
    // A template of blanks counts as empty; other text is kept. The default is translated here, so
    // the row stores it in the language in use at the click.
    NkField &sablon = SMS_Ds->FieldByName(sekme.sablonAlani);
    if (sablon.AsString().trimmed().isEmpty())
        sablon.SetAsString(m_genel._(sekme.varsayilanSablon));
}

void TK_SMSTanimF::BtnTamamClick()
{
    // The checks below and acik read fields, so text still waiting in an editor has to reach them
    // first.
    SMS_Ds->UpdateRecord();
    for (const Sekme &sekme : m_sekmeler) {
        // A tab that is switched off may stay incomplete.
        if (!acik(sekme))
            continue;
        nkEksikBilgi(m_genel, SMS_Ds->FieldByName(sekme.sablonAlani).AsString().trimmed().isEmpty(), u"Şablon"_s,
                     sekme.sablon);
        m_genel.MesajBilgiExitB(SMS_Ds->FieldByName(sekme.sirketAlani).AsString().trimmed().isEmpty(),
                                m_genel._(u"En az bir şirket seçmelisiniz."_s), sekme.sirketler);
    }
    // Post triggers the commit through AfterPost. With nothing to post the form still closes as
    // accepted.
    if (m_genel.DsKontrol(SMS_Ds, 0))
        SMS_Ds->Post();
    accept();
}

void TK_SMSTanimF::IptalExecute()
{
    // Done before close(), so the close query set up in the constructor does not meet the edit
    // being dropped.
    if (SMS_Ds->Active())
        SMS_Ds->Cancel();
    close();
}

void TK_SMSTanimF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    auto sirketler = m_genel.QueryCreate(m_data.Sirket_DB, u"SELECT BLKODU, KISA_ADI FROM SIRKET ORDER BY 2"_s, false);
    for (const Sekme &sekme : m_sekmeler)
        sekme.sirketler->NK_ItemsYukle(*sirketler, u"KISA_ADI"_s, u"BLKODU"_s);
    // Opened last, when the company editors already have their items to match the stored codes
    // with; AfterOpen then sets the state of the tabs.
    SMS_Ds->Open();
}

void TK_SMSTanimF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The factory keeps references to both arguments, so they must outlive the registration.
void nkSMSTanimFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data)
{
    NkFormRegistry::Register(QString::fromLatin1(TK_SMSTanimF::staticMetaObject.className()),
                             [&genel, &data] { return new TK_SMSTanimF(genel, data); });
}
