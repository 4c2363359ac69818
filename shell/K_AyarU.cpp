/*
 * Runs the settings dialog, whose values live in two places: a database record bound through
 * Ayar_S, and the language name in the m_ayarlar store. Each show refills the language list and
 * reopens the record. BtnTamamClick posts the record, saves the store and accepts, while reject
 * cancels the record's pending edit. The skin and the SMS account have editors of their own, which
 * open from buttons and do not wait for BtnTamamClick.
 */
#include "shell/K_AyarU.h"

#include "controls/NkCardFormWiring.h"
#include "controls/NkDBTimeEdit.h"
#include "controls/NkMainFormCaption.h"
#include "controls/NkStorage.h"
#include "controls/sSkinManagerNK.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkDataSource.h"
#include "core/genel/NkGenelCmp.h"
#include "core/senders/SmsSender.h"
#include "formkit/NkFormRegistry.h"
#include "platform/FileNameCase.h"
#include "platform/ProgramFolder.h"
#include "shell/MerkanIniKeys.h"
#include "shell/NkKartBaglama.h"
#include "ui_K_AyarU.h"

#include <QDir>
#include <QFileInfo>
#include <QIntValidator>
#include <QProcess>
#include <limits>

using namespace Qt::StringLiterals;

TK_AyarF::TK_AyarF(TNkGenelCmp &genel, TD_Genel &data, TNkStorage &ayarlar, QWidget *parent)
    : QDialog(parent), m_genel(genel), m_data(data), m_ayarlar(ayarlar), ui(std::make_unique<Ui::TK_AyarF>())
{
    ui->setupUi(this);
    ui->EditMAILSMS_INTERVAL->setValidator(new QIntValidator(1, 100, ui->EditMAILSMS_INTERVAL));
    ui->EditMAILGOND_SAYISI->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), ui->EditMAILGOND_SAYISI));
    nkBindDataFields(this, m_data.Ayar_S);
    for (const auto &[edit, alan] : {std::pair{ui->TimeSMS_BASLAMA_SAATI, u"SMS_BASLAMA_SAATI"_s},
                                     std::pair{ui->TimeSMS_BITIS_SAATI, u"SMS_BITIS_SAATI"_s}}) {
        edit->SetDataField(alan);
        edit->SetDataSource(m_data.Ayar_S);
    }
    const std::pair<QPushButton *, void (TK_AyarF::*)()> dugmeler[] = {
        {ui->BtnTamam, &TK_AyarF::BtnTamamClick},
        {ui->BtnTemaAyarlari, &TK_AyarF::BtnTemaAyarlariClick},
        {ui->BtnSMSKullaniciHesabi, &TK_AyarF::BtnSMSKullaniciHesabiClick}};
    for (const auto &[dugme, islem] : dugmeler)
        connect(dugme, &QPushButton::clicked, this, [this, islem] { nkGuard([this, islem] { (this->*islem)(); }); });
    connect(ui->BtnKapat, &QPushButton::clicked, this, &TK_AyarF::reject);
    addAction(ui->KapatA);
    connect(ui->KapatA, &QAction::triggered, this, &TK_AyarF::reject);
}

TK_AyarF::~TK_AyarF() = default;

QStringList TK_AyarF::Diller(const QString &programDizini)
{
    // The folder is looked up without regard to case, so "language" is also found where file names
    // are case-sensitive.
    const QDir klasor(platform::resolvePathNoCase(programDizini, u"Language"_s));
    QStringList diller;
    for (const QFileInfo &dosya : klasor.entryInfoList({u"*.lng"_s}, QDir::Files, QDir::Name)) {
        // "English.old.lng" gives "English".
        const QString ad = dosya.fileName().section(u'.', 0, 0);
        if (ad.compare(u"empty"_s, Qt::CaseInsensitive) != 0)
            diller << ad;
    }
    return diller;
}

void TK_AyarF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    ui->ComboDil->clear();
    ui->ComboDil->addItems(Diller(platform::programFolder()));
    // MatchFixedString ignores case. If the stored language has no file, findText returns -1 and
    // nothing is selected, which BtnTamamClick takes as "leave the setting alone".
    ui->ComboDil->setCurrentIndex(
        ui->ComboDil->findText(MerkanIni::Text(m_ayarlar, MerkanIni::LANGUAGEFILE), Qt::MatchFixedString));
    // Closing first makes Open read the record again, so each show starts from the stored values.
    m_data.Ayar_Ds->Close();
    m_data.Ayar_Ds->Open();
}

void TK_AyarF::BtnTamamClick()
{
    // If Post throws, nothing below runs: the language is not saved and the dialog stays open with
    // the user's input.
    if (m_genel.DsKontrol(m_data.Ayar_Ds, 0))
        m_data.Ayar_Ds->Post();
    // without a language file to choose the stored choice stays
    if (ui->ComboDil->currentIndex() >= 0)
        MerkanIni::Set(m_ayarlar, MerkanIni::LANGUAGEFILE, ui->ComboDil->currentText());
    m_ayarlar.SaveValues();
    accept();
}

// The main form keeps no skin manager; one over this computer's skin
// settings applies and stores the choice.
void TK_AyarF::BtnTemaAyarlariClick()
{
    TsSkinManagerNK tema;
    // The settings folder must be set before Customize, which works on the settings found there.
    tema.SetIniDizini(m_genel.IniDizini());
    tema.Customize();
}

// The tool shows its own account settings; it is started as a program,
// never through a shell.
void TK_AyarF::BtnSMSKullaniciHesabiClick()
{
    const QString arac = nkSmsAraci();
    if (!QFileInfo(arac).isFile()) {
        m_genel.MesajBilgi(m_genel._(u"TextRelay.exe programı bulunamadı.^MBu programı Cd nizdeki NK_ARAC klasöründen "
                                     "veya internet sitemizden edinebilirsiniz."_s),
                           1);
        return;
    }
    // The tool is started in its own folder. The error thrown on a failed start goes to the
    // nkGuard around the button's handler.
    if (!QProcess::startDetached(arac, {u"AYAR"_s}, QFileInfo(arac).absolutePath()))
        throw NkError(u"Cannot start %1"_s.arg(arac));
}

void TK_AyarF::reject()
{
    // The dataset belongs to the data module and outlives this dialog, so an edit left pending
    // would still be there after closing. Cancel is called only while the set is open.
    if (m_data.Ayar_Ds->Active())
        m_data.Ayar_Ds->Cancel();
    QDialog::reject();
}

void TK_AyarF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reopening the record may throw, and an exception must not leave a Qt event handler.
    nkGuard([this] { FormShow(); });
}

void nkAyarFormunuKaydet(TNkGenelCmp &genel, TD_Genel &data, TNkStorage &ayarlar)
{
    // The factory holds references, so all three objects must live as long as the form can be
    // opened.
    NkFormRegistry::Register(QString::fromLatin1(TK_AyarF::staticMetaObject.className()),
                             [&genel, &data, &ayarlar] { return new TK_AyarF(genel, data, ayarlar); });
}
