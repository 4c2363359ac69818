/*
 * Takes the program from its first start message to a working session. WMAppStartup undoes an
 * interrupted transfer, checks that a main program is installed, lets the engine be chosen on a
 * first run and then shows the log-in form; GirisSonrasi does the rest once the company database
 * is connected. An engine transfer spans a restart: merkan_OLD.ini marks it, m_motorTransferi
 * carries it through the steps, and a journal placed over the data module's database operations
 * records it. Steps that cannot go on ask for closing and return.
 */
#include "shell/AnaFormU.h"

#include "controls/K_MesajU.h"
#include "controls/K_PGFMesajLVU.h"
#include "controls/NkPanelWindow.h"
#include "controls/NkStorage.h"
#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/NkSettings.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/ProgramFolders.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/files/FileRoutines.h"
#include "core/files/NkAdminSwitches.h"
#include "core/files/ServiceSettingsFiles.h"
#include "core/files/SuitePrograms.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkTextFile.h"
#include "dblife/K_DBUpdateU.h"
#include "dblife/NkTransferRun.h"
#include "formkit/NkFormRegistry.h"
#include "platform/ProgramFolder.h"
#include "shell/MerkanIniKeys.h"
#include "shell/OfflinePaketKurulumu.h"
#include "ui_AnaFormU.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

const QString EskiMotorDosyasi = u"merkan_OLD.ini"_s;

// The value of a "NAME=value" line of a settings file read as lines.
QString satirDegeri(const QStringList &lines, const QString &name)
{
    // The first matching line wins, and the value is all that follows the first equals sign:
    // "A=b=c" gives "b=c". A missing name gives an empty string, the same as an empty value.
    for (const QString &line : lines)
        if (line.section(u'=', 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.section(u'=', 1).trimmed();
    return {};
}

// The caption names the engine that is not in use, as that is where a transfer would lead.
QString ikinciMotorMenuBasligi(TDatabaseType motor)
{
    return motor == dbtSQLServer ? u"Firebird Veritabanına Transfer"_s : u"MSSQL Server Veritabanına Transfer"_s;
}

// Where the suite's programs were looked for and what a file must be to count.
QString arananProgramlar()
{
    const QString crlf = u"\r\n"_s;
    QString metin = crlf + crlf
                    + DilCevir(u"Aranan program dosyaları (her biri, sürüm bilgisindeki ürün sürümü en az "
                               "yanında yazan sürüm olan bir Windows program dosyası) :"_s);
    for (const NkSuiteProgram &program : NkSuitePrograms::AnaProgramlar)
        metin += crlf + ProgramDosyasi(program) + u" ("_s + QString::fromUtf8(program.enDusukSurum) + u')';
    return metin;
}

} // namespace

void TAnaF::WMAppStartup()
{
    if (m_hataLogAcilamadi)
        LogEkle(DilCevir(u"Hata kayıt dosyası açılamadı: "_s) + AyarDizini() + u"Error_Stack.Ini"_s, true);

    // Comes before the settings are used for a log-in. When it returns false, closing has already
    // been requested.
    if (!YarimKalanTransferiGeriAl())
        return;
    const QString eskiMotor = AyarDizini() + EskiMotorDosyasi;
    // The old settings file means an engine transfer is to be finished in this run. Its lines are
    // read now because VeritabaniMotoruSec needs the old DB_TYPE, and the journal starts before
    // the log-in so that database operations made from then on go through it.
    if (QFile::exists(eskiMotor)) {
        m_motorTransferi = true;
        nkGuard([&] { nkReadTextLines(eskiMotor, m_eskiMotorAyarlari); });
        TransferKaydiniBaslat();
    }

    if (!ProgramKurulu().AnaProgramVar()) {
        QString mesaj;
        for (const QString &ad : {u"ERP"_s, u"Genel Muhasebe"_s, u"İşletme Defteri"_s, u"İnsan Kaynakları"_s,
                                  u"Demirbaş"_s, u"Beyanname"_s})
            mesaj += GenelCmp->_(ad) + u"\r\n"_s;
        mesaj += u"\r\n"_s
                 + GenelCmp->_(u"Zezedez Evozad programının çalışabilmesi için yukarıdaki^Mprogramlardan en az bir "
                               "tanesinin kurulu olması gerekmektedir."_s);
        mesaj += arananProgramlar();
        GenelCmp->MesajBilgi(mesaj, 1);
        BaslangictaKapat();
        return;
    }

    // The list index is also the stored value: 0 is Firebird, 1 is SQL Server. It is saved and
    // copied to DatabaseType before the log-in form appears.
    if (m_ilkCalistirma) {
        if (!VeritabaniMotoruSec()) {
            BaslangictaKapat();
            return;
        }
        MerkanIni::Set(*FSAyar, MerkanIni::DB_TYPE, QString::number(ui->ComboDBEngine->currentIndex()));
        FSAyar->SaveValues();
        GenelCmp->DatabaseType = ui->ComboDBEngine->currentIndex() == 1 ? dbtSQLServer : dbtFirebird;
        DBAdlariniAyarla();
    }

    TD_Genel *data = TD_Genel::First();
    if (!data)
        return;
    GirisFormunuGoster(true);
    update();

    // The log-in form can close without a connection. Nothing in GirisSonrasi may run then, as it
    // works on the company database.
    if (!data->Sirket_DB->Connected())
        return;
    GirisSonrasi();
}

// Expects an open company connection. Failures in writing the service settings or creating the
// rights form are reported and do not stop the remaining steps.
void TAnaF::GirisSonrasi()
{
    ServisAyarlariniYaz();
    QCoreApplication::processEvents();
    if (MerkanIni::Flag(*FSAyar, MerkanIni::AUTOHIDE)) {
        hide();
        QCoreApplication::processEvents();
    }
    IlkGiris = false;
    YetkiFormunuHazirla();

    // Created once and reused after later log-ins; the main form is the parent.
    if (!m_mesajF)
        m_mesajF = new TK_MesajF(this);
    if (!m_mesajLVF)
        m_mesajLVF = new TK_PGFMesajLVF(this);

    // With a transfer pending, the copy starts from here, after the log-in, because both the
    // connection and the message forms exist by now.
    if (m_motorTransferi)
        MotorTransferiniBitir();
    else
        ui->DBTransfer1->setText(ikinciMotorMenuBasligi(GenelCmp->DatabaseType));
    ui->WindowsServisi1->menuAction()->setVisible(TNkGenelCmp::IsOSNT());
    if (nkProgramciDosyasiVar(platform::programFolder()))
        ui->SQLServerFB1->setText(GenelCmp->DatabaseType == dbtSQLServer ? u"SQLServer --> FB"_s
                                                                          : u"FB --> SQLServer"_s);
    HotKey->setEnabled(true);
    // Skipped during an engine transfer, so that its dialog does not hold up the run.
    if (!m_motorTransferi)
        ProgramSurumleriniKontrolEt();

    // Opening with Truncate and closing leaves an empty startup.txt whatever was there before.
    // Failing to create it is ignored.
    QFile marker(platform::programFolder() + u"startup.txt"_s);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.close();
    LogEkle(DilCevir(u"Server başlatıldı..."_s), true);
    // Placed after the log-in because it hands Sirket_DB to the handler.
    VeriServisiniKur();
    FranchiseKur();
    nkOfflinePaketKur(*this);

    // remove() is true only if the file was there and could be deleted, so one marker leads to one
    // update and the next start skips it.
    if (QFile::remove(platform::programFolder() + u"newInstallation.txt"_s))
        YeniKurulumGuncellemesi();
    if (MerkanIni::Flag(*FSAyar, MerkanIni::OI))
        WebSunucusunualr1Click();
}

// The rights editor is created hidden after each log-in so that the rights
// catalogue the suite's programs read matches the installed programs; a
// failed creation is reported and the log-in stays complete.
void TAnaF::YetkiFormunuHazirla()
{
    if (QFileInfo::exists(nkSetting(NkSettingKeys::LanguageCollectorMarker)))
        return;
    const NkFormRegistry::Factory yeni = NkFormRegistry::Find(u"TK_PersonelYetkiF"_s);
    if (!yeni)
        return;
    nkGuard([&] {
        // The form from an earlier log-in goes first, so there is one rights form at a time.
        delete m_yetkiF;
        m_yetkiF = yeni();
        LogEkle(DilCevir(u"Yetki listesi oluşturuldu."_s), false);
    });
}

// Only an installation that already has companies has databases to update.
void TAnaF::YeniKurulumGuncellemesi()
{
    TD_Genel &data = *TD_Genel::First();
    if (GenelCmp->SQLCalistir1(data.Sirket_DB, u"SELECT COUNT(*) FROM SIRKET"_s, 0, true).toInt() <= 0)
        return;
    DBUpdate1Click(this);
}

// The old settings stay as "merkan_OLD.ini" until the copy has ended: a run
// that fails or is killed finds them there to go back to.
void TAnaF::MotorTransferiniBitir()
{
    // Here the caption names the engine now in use, the reverse of ikinciMotorMenuBasligi: the
    // settings have already been switched, so the current engine is the target of the copy.
    ui->DBTransfer1->setText(GenelCmp->DatabaseType == dbtSQLServer ? u"MSSQL Server Veritabanına Transfer"_s
                                                                     : u"Firebird Veritabanına Transfer"_s);
    DBTransfer1Click();
}

// True means there was nothing to undo and startup may go on. If something was rolled back, the
// user is told and the program restarts; if the rollback itself failed, the program just closes.
bool TAnaF::YarimKalanTransferiGeriAl()
{
    bool geriAlindi = false;
    // The flag is set inside the guard, so after an exception it is still false. Both values are
    // needed to tell "nothing to do" from "failed".
    const bool basarili = nkGuard([&] { geriAlindi = NkTransferRun::RollBackInterrupted(AyarDizini()); });
    if (basarili && !geriAlindi)
        return true;
    if (geriAlindi)
        GenelCmp->MesajBilgi(GenelCmp->_(u"Transfer İşlemi Tamamlanamadı !!!"_s) + u"\r\n"_s
                                 + GenelCmp->_(u"Yarım kalan transfer işlemleri geri alındı."_s),
                             1);
    BaslangictaKapat();
    if (geriAlindi)
        ProgramiYenidenBaslat();
    return false;
}

void TAnaF::TransferKaydiniBaslat()
{
    TD_Genel *data = TD_Genel::First();
    if (!data || !data->VeritabaniIslemleri)
        return;
    // The previous operations object is remembered because the journal is built on top of it and
    // TransferKaydiniBitir has to put it back. Without a data module or operations object no
    // journal is started.
    m_oncekiVeritabaniIslemleri = data->VeritabaniIslemleri;
    m_transferKaydi = NkTransferRun::JournalingCreation(AyarDizini(), *m_oncekiVeritabaniIslemleri);
    data->VeritabaniIslemleri = m_transferKaydi.get();
}

void TAnaF::TransferKaydiniBitir()
{
    if (!m_transferKaydi)
        return;
    // Puts the old object back only if the journal is still the one installed, so a later
    // replacement is not overwritten. This must precede the reset, or the data module would keep a
    // pointer to a destroyed journal.
    if (TD_Genel *data = TD_Genel::First(); data && data->VeritabaniIslemleri == m_transferKaydi.get())
        data->VeritabaniIslemleri = m_oncekiVeritabaniIslemleri;
    m_transferKaydi.reset();
}

bool TAnaF::VeritabaniMotoruSec()
{
    // No question is asked here, since the choice follows from the old settings: an old DB_TYPE of
    // 1 selects index 0, Firebird, and another value selects index 1, SQL Server.
    if (m_motorTransferi) {
        // Finishing a transfer: the other engine than the one being left.
        ui->ComboDBEngine->setCurrentIndex(satirDegeri(m_eskiMotorAyarlari, u"DB_TYPE"_s) == u"1"_s ? 0 : 1);
        return true;
    }
    ui->ComboDBEngine->setCurrentIndex(0);
    NkPanelWindow dialog(ui->PanelDBSec, GenelCmp->_(u"Veritabanı Seçimi"_s), this);
    dialog.setObjectName(u"VeritabaniSecimi"_s);
    dialog.VazgecmeOnayi = [this] { return programKapatilsinMi(); };
    // The dialog lives on the stack, and the button handlers reach it through this pointer while
    // exec() runs.
    m_motorSecimi = &dialog;
    return dialog.exec() == QDialog::Accepted;
}

void TAnaF::sBitBtn2Click()
{
    const QString soru
        = GenelCmp->_(u"Dikkat : Bundan sonraki tüm veritabanı işlemleri^M\"%s\" bağlantı çalıştırılacak."_s)
              .replace(u"%s"_s, ui->ComboDBEngine->currentText())
                         + u"\r\n"_s + GenelCmp->_(u"Devam etmek istiyor musunuz?"_s);
    // Accepting ends exec() in VeritabaniMotoruSec with the engine then selected. Any answer but
    // yes leaves the dialog open for another choice.
    if (GenelCmp->MesajYESNO(soru, NkMsg::IconQuestion, 0) == NkMsg::IdYes && m_motorSecimi)
        m_motorSecimi->accept();
}

// "Vazgeç" of the engine choice, and Esc or the close box the same way: the
// program closes after a confirmation.
void TAnaF::sBitBtn3Click()
{
    if (m_motorSecimi)
        m_motorSecimi->reject();
}

bool TAnaF::programKapatilsinMi()
{
    // The second button is the default, so pressing Enter by reflex does not close the program.
    return GenelCmp->MesajYESNO(GenelCmp->_(u"Program kapatılacak.^MEmin misiniz?"_s), NkMsg::IconQuestion,
                                NkMsg::DefaultButton2)
        == NkMsg::IdYes;
}

// Collects the connection data from two places, the running session and the settings file, so it
// must run after DatabaseType and the database user are settled.
void TAnaF::ServisAyarlariniYaz()
{
    NkServiceSettings settings;
    settings.databaseType = GenelCmp->DatabaseType;
    settings.userName = GenelCmp->DBUserName;
    settings.password = GenelCmp->DBPassword;
    settings.collation = GenelCmp->DBCollate;
    settings.charSet = GenelCmp->DBCharSet;
    settings.instance = MerkanIni::Text(*FSAyar, MerkanIni::DB_INSTANCE);
    settings.unicode = GenelCmp->DBIsUnicode();
    settings.port = MerkanIni::Text(*FSAyar, MerkanIni::SERVICE_PORT);
    settings.pathAddition = MerkanIni::Text(*FSAyar, MerkanIni::DBPATH_ADDITION);
    settings.aliasAddition = MerkanIni::Text(*FSAyar, MerkanIni::DBALIAS_ADDITION);
    // The leading colons select the free function; without them the name would resolve to this
    // method. An error is written to both logs and startup goes on, leaving the services' settings
    // unwritten or incomplete.
    try {
        ::ServisAyarlariniYaz(AyarDizini(), settings);
    } catch (const NkError &e) {
        HataLogYaz(e.message());
        LogEkle(e.message(), true);
    }
}

void TAnaF::ProgramSurumleriniKontrolEt()
{
    // The check can be turned off through the admin switches.
    if (!nkAdminSwitches().ProgVersCont)
        return;
    const QStringList eskiler = EskiSurumluProgramlar();
    if (eskiler.isEmpty())
        return;
    // GirisSonrasi normally has created the form already; this covers a call that comes earlier.
    if (!m_mesajLVF)
        m_mesajLVF = new TK_PGFMesajLVF(this);
    // Columns are divided by a bar and rows by a line break, and the same two separators are
    // passed to ListeAyarla. The rows from EskiSurumluProgramlar must use the bar as well.
    const QString basliklar = QStringList{GenelCmp->_(u"Uygulama"_s), GenelCmp->_(u"Kullanılan Sürüm"_s),
                                          GenelCmp->_(u"Gerekli Sürüm"_s)}
                                  .join(u'|');
    m_mesajLVF->ListeAyarla(basliklar, eskiler.join(u"\r\n"_s), windowTitle(),
                            GenelCmp->_(u"Dikkat : Yukarıda listelenen uygulamaların güncellenmesi gerekiyor.^M"
                                        "Güncellenmemesi durumunda uygulamalar kullanılamayacaktır."_s),
                            u"|"_s, u"\r\n"_s);
    // Modal: the steps after this check wait until the list is closed.
    m_mesajLVF->exec();
}
