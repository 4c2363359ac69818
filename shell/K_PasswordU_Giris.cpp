// The program-start log-in: connection set-up on either engine, the first
// run's databases, the structure update, the servers and the settings.
#include "shell/K_PasswordU.h"
#include "ui_K_PasswordU.h"
#include "ui_AnaFormU.h"

#include "controls/NkDBDosya.h"
#include "controls/NkDatabaseStep.h"
#include "controls/NkStorage.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/Version.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/files/CommonRoutines.h"
#include "core/files/FileRoutines.h"
#include "core/files/SuitePrograms.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "dblife/FbMaintenance.h"
#include "dblife/HeldJournal.h"
#include "dblife/K_DataBaseOlusturU.h"
#include "dblife/NkUpgradeRun.h"
#include "platform/FirebirdServices.h"
#include "offline/NkOfflineAlim.h"
#include "shell/AnaFormU.h"
#include "shell/K_OfflineVeriU.h"
#include "shell/MerkanIniKeys.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Translated on its own, with the field's label added after it, so one translation serves each
// input check.
const QString EksikBilgi = u"Eksik/Geçersiz bilgi girişi : "_s;

// The cursor of a step that makes the user wait.
struct Kum
{
    // Qt keeps override cursors on a stack, so every push needs exactly one pop. The destructor
    // does it on an early return or an exception too, and scopes may nest.
    Kum() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Kum() { QApplication::restoreOverrideCursor(); }
};

// Used for the company connection and for the recovery of interrupted maintenance alike, so what
// the recovery brings back into use is on the server the log-in then opens.
QString firebirdSunucusu()
{
    return u"127.0.0.1"_s;
}

// One program's block of the connection summary.
struct ProgramBlogu
{
    QString ad;
    QList<std::pair<QString, NkSuiteProgram>> surumler; // label, program; shown when installed
    // Logged in place of the version lines when no program in `surumler` reports a version.
    QString yukluDegil;
};

// Built once, at the first call, and logged in this order. The texts are kept untranslated here;
// BaglantiOzeti translates them as it writes each line.
const QList<ProgramBlogu> &programBloklari()
{
    using namespace NkSuitePrograms;
    static const QList<ProgramBlogu> bloklar{
        {u"ERP"_s, {{u"ERP Versiyon"_s, ERP}}, u"ERP Yüklü Değil"_s},
        {u"Genel Muhasebe"_s,
         {{u"Genel Muhasebe Versiyon"_s, GenelMuhasebe}, {u"Genel Muhasebe KB Versiyon"_s, GenelMuhasebeKB}},
         u"Genel Muhasebe Yüklü Değil"_s},
        {u"E-Defter"_s, {{u"E-Defter Versiyon"_s, EDefter}}, u"E-Defter Yüklü Değil"_s},
        {u"İşletme Defteri"_s, {{u"İşletme Defteri Versiyon"_s, Isletme}}, u"İşletme Defteri Yüklü Değil"_s},
        {u"Beyanname"_s, {{u"Beyanname Versiyon"_s, Beyanname}}, u"Beyanname Yüklü Değil"_s},
        {u"Demirbaş"_s, {{u"Demirbaş Versiyon"_s, Demirbas}}, u"Demirbaş Yüklü Değil"_s},
        {u"İnsan Kaynakları"_s, {{u"İnsan Kaynakları Versiyon"_s, IKaynak}}, u"İnsan Kaynakları Yüklü Değil"_s},
    };
    return bloklar;
}

// An empty result is what BaglantiOzeti takes as "not installed".
QString surumu(const NkSuiteProgram &program)
{
    return DosyaSurumu(ProgramYolu(QString::fromLatin1(program.klasor), QString::fromLatin1(program.dosya)));
}

} // namespace

// Runs the log-in as a chain in which each step relies on the ones before it. A step that returns
// false ends the attempt with the form still open, so the user or the retry timer can begin again
// from the top; only ortakSon and geriYuklemeAc close the form. Errors that a step throws pass on
// to the caller.
void TK_PasswordF::programBasiGirisi()
{
    if (!portlarGecerli())
        return;
    m_anaForm.SunucuAktifAyarla(false);
    TNkStorage &ayar = *m_anaForm.FSAyar;
    MerkanIni::Set(ayar, MerkanIni::OL_MODE, ui->CheckOL->isChecked() ? u"True"_s : u"False"_s);
    if (sqlServer() && !sqlServerBilgileriGecerli())
        return;
    // Both databases are closed before the credentials change, so a repeated attempt never goes on
    // with a connection opened under the earlier ones.
    m_data.Sirket_DB->Close();
    m_anaForm.NkDBResDosya1->Close();
    m_genel.DBUserName = ui->EditUser->text();
    m_genel.DBPassword = ui->EditPass->text();
    // The restore branches off before the Firebird check, the creation of databases and the
    // company connection, so it does not need a company database that can be opened.
    if (GeriYukleme) {
        geriYuklemeAc();
        return;
    }
    if (!sqlServer() && !firebirdHazir())
        return;
    m_genel.SqlServerOSAuthent = false;
    m_genel.SqlServerInstance = ui->ComboINSTANCE->currentText();
    m_genel.DBServer = ui->ComboINSTANCE->currentText();
    if (!sqlServer()) {
        // The server has to answer before the recovery below, which works on it with the user and
        // password stored above.
        m_genel.WaitForFirebird(ui->EditPass->text(), 15, 2000, true);
        yarimKalanBakimiGeriAl();
    }
    if (!ilkCalistirmaVeritabanlari())
        return;
    // The first run may just have stored the character set and collation, so they are loaded now
    // and the connection parameters built again: the Firebird CharacterSet parameter is copied
    // from DBCharSet, and the earlier call in ilkCalistirmaVeritabanlari came before these values
    // were known.
    VeritabaniAyarlariniYukle();
    baglantiParametreleri();
    if (!baglan())
        return;
    if (!m_data.Sirket_DB->Connected()) {
        m_genel.MesajBilgi(m_genel._(u"Veritabanı ile bağlantı kurulamadı!."_s), 1);
        return;
    }
    VeritabaniAyarlariniOku();
    BaglantiOzeti();
    yarimKalanUpgradeGeriAl();
    {
        Kum kum;
        // The structure is brought up to date before the datasets open, so they open on the tables
        // as this program version expects them.
        SirketVeDosyaDBGuncelle();
        m_data.Sirket_Ds->Open();
        m_data.Personel_Ds->Open();
        m_data.ClientAccess_Ds->Open();
        m_data.Ayar_Ds->Open();
        m_data.VeritabanlariniKontrolEt();
    }
    if (!sunuculariBaslat())
        return;
    // Reached only when the databases are open and the servers run, so a port, user name or
    // password that did not work is not stored here.
    ayarlariKaydet();
    m_anaForm.MenuyuModaGoreAyarla(ui->CheckOL->isChecked());
    m_anaForm.OfflineTimerAyarla();
    ortakSon();
}

// Accepts whole numbers from 1 to 65535 with blanks around them ignored: " 8080 " passes, while
// "0", "70000" and "abc" are refused. sunuculariBaslat relies on this range when it narrows the
// same texts to quint16.
bool TK_PasswordF::portlarGecerli()
{
    for (auto [edit, label] : {std::pair{ui->EditPort, ui->LabelPort}, std::pair{ui->EditPort2, ui->LabelPort2}}) {
        bool sayi = false;
        const int port = edit->text().trimmed().toInt(&sayi);
        if (!sayi || port <= 0 || port > 65535) {
            m_genel.MesajBilgi(m_genel._(EksikBilgi) + label->text().trimmed(), 1, edit);
            return false;
        }
    }
    return true;
}

bool TK_PasswordF::sqlServerBilgileriGecerli()
{
    // An empty instance is looked up first. If the list then holds exactly one entry it is chosen
    // without asking; with none or several the box may stay empty, and the check below sends the
    // user to it.
    if (ui->ComboINSTANCE->currentText().trimmed().isEmpty()) {
        ComboINSTANCEDropDown();
        if (ui->ComboINSTANCE->count() == 1)
            ui->ComboINSTANCE->setCurrentIndex(0);
    }
    if (ui->ComboINSTANCE->currentText().trimmed().isEmpty()) {
        m_genel.MesajBilgi(m_genel._(EksikBilgi) + m_genel._(u"Instance"_s), 1, ui->ComboINSTANCE);
        return false;
    }
    const QString alias = ui->EditALIAS->text();
    // The alias may be left empty, and that test has to come first because at(0) needs at least
    // one character. "2abc" is refused, "abc2" passes.
    if (!alias.trimmed().isEmpty() && alias.at(0).isDigit()) {
        m_genel.MesajBilgi(m_genel._(u"Alias sayısal değerle başlayamaz !"_s), 1);
        return false;
    }
    TNkStorage &ayar = *m_anaForm.FSAyar;
    // The alias is stored before DBAdlariniAyarla is called, and both happen before the later
    // steps read VeritabaniAdlari for the database names and files.
    if (alias != MerkanIni::Text(ayar, MerkanIni::DBALIAS_ADDITION)) {
        MerkanIni::Set(ayar, MerkanIni::DBALIAS_ADDITION, alias);
        m_anaForm.DBAdlariniAyarla();
    }
    return true;
}

// The restore page opens only for credentials the server accepts; nothing
// is connected or saved.
void TK_PasswordF::geriYuklemeAc()
{
    if (sqlServer()) {
        m_data.MSSQLMasterBaglan();
    } else {
        // The service connection lives only inside this block: making it proves the credentials,
        // and it is gone again before the restore page opens. A refusal leaves as NkError, the
        // type baglan also handles, and the page is not reached.
        try {
            platform::FirebirdServiceConnection check(nkSetting(NkSettingKeys::ServiceAttachHost),
                                                      ui->EditUser->text(), ui->EditPass->text());
        } catch (const platform::FirebirdServiceError &error) {
            throw NkError(error.message());
        }
    }
    m_anaForm.YedekAyarYukle();
    if (m_anaForm.GeriYuklemeSayfasi)
        m_anaForm.GeriYuklemeSayfasi();
    m_anaForm.GercektenKapat = true;
    KapatilabilirMi = true;
    close();
    // Queued, so the main window closes from the event loop once this call has returned, and not
    // in the middle of this dialog's own closing.
    QMetaObject::invokeMethod(&m_anaForm, &QWidget::close, Qt::QueuedConnection);
}

bool TK_PasswordF::firebirdHazir()
{
    // An empty version means that no usable Firebird client library was found, so the user is told
    // to install Firebird before any connection is tried.
    if (platform::firebirdClientVersion().isEmpty()) {
        m_genel.MesajBilgi(m_genel._(u"Öncelikle firebird veritabanı sistemini kurmalısınız."_s), 1);
        return false;
    }
    return m_genel.FirebirdSurumKontrol();
}

// Returns true both when nothing had to be made and when the databases were made; false means that
// the settings were not completed, and the log-in stops before it connects.
bool TK_PasswordF::ilkCalistirmaVeritabanlari()
{
    const NkDatabaseLayout layout = nkCurrentLayout();
    const NkDatabaseNames &adlar = m_anaForm.VeritabaniAdlari();
    const QString klasor = layout.VeritabaniDizini();
    // The creation service names the Firebird server by the company connection.
    baglantiParametreleri();
    // The company database is tested first and so, when it has to be made, stands first in the
    // list. The test of first() below depends on that order.
    QList<TD_Genel::KurulumVeritabani> yapilacaklar;
    for (const TD_Genel::KurulumVeritabani &veritabani :
         {TD_Genel::KurulumVeritabani{klasor + adlar.SirketDBDosyaAdi, layout.VeritabaniYolu(adlar.SirketDBAdi, {}, {}),
                                      u"sirketdb"_s},
          TD_Genel::KurulumVeritabani{klasor + adlar.DosyaDBDosyaAdi, layout.VeritabaniYolu(adlar.DosyaDBAdi, {}, {}),
                                      u"dosyadb"_s}}) {
        if (m_data.KurulumVeritabaniYapilacak(veritabani))
            yapilacaklar << veritabani;
    }
    if (yapilacaklar.isEmpty()) {
        // a run killed once all were in place left its making folder
        m_data.KurulumVeritabanlariniOlustur(klasor, {}, {}, {}, {});
        return true;
    }
    TNkStorage &ayar = *m_anaForm.FSAyar;
    // a file database an earlier first run left unmade beside its company's is
    // made with the installation's settings, once they were stored
    const bool sirketYapilacak = yapilacaklar.first().parca == u"sirketdb"_s;
    // With the company database in place and only the file database to make, a stored DB_COLLATE
    // is enough and nothing is asked. If the company database is to be made, or no collation is
    // stored, the settings are determined first.
    if ((sirketYapilacak || MerkanIni::Text(ayar, MerkanIni::DB_COLLATE).isEmpty()) && !ilkCalistirmaAyarlari())
        return false;
    // The creation below already needs the Unicode mode, while VeritabaniAyarlariniYukle sets it
    // only after this function has returned.
    m_genel.SetDBIsUnicode(MerkanIni::Flag(ayar, MerkanIni::DB_UNICODE));
    const QString metin = m_genel._(u"Veritabanları kontrol ediliyor ve oluşturuluyor."_s);
    NkBusyScope busy(true, metin);
    gostergeyiGoster(metin, int(yapilacaklar.size()));
    // Hides the gauge on an exception as well. Being declared after `busy`, it runs before the
    // busy scope ends.
    const auto gizle = qScopeGuard([this] { gostergeyiGizle(); });
    m_data.KurulumVeritabanlariniOlustur(klasor, yapilacaklar, MerkanIni::Text(ayar, MerkanIni::DB_CHARSET),
                                         MerkanIni::Text(ayar, MerkanIni::DB_COLLATE),
                                         [this](const QString &dosya, int sira) { gostergede(dosya, double(sira)); });
    // Moves the gauge to its maximum, 2 of 2 when both databases were made, before the guard hides
    // it.
    ui->NKProgress1->SetPosition(double(yapilacaklar.size()));
    return true;
}

// The character set and collation of a new installation's databases: asked,
// or a Turkish installation's.
bool TK_PasswordF::ilkCalistirmaAyarlari()
{
    TNkStorage &ayar = *m_anaForm.FSAyar;
    // Compared in lower case, so "Türkçe" and "TÜRKÇE" both take the fixed Turkish settings below;
    // any other language file leads to the dialog.
    if (MerkanIni::Text(ayar, MerkanIni::LANGUAGEFILE).toLower() != u"türkçe") {
        if (sqlServer() && !AliasKontrol())
            return false;
        m_data.MSSQLMasterBaglan();
        TK_DatabaseOlusturF secim(m_genel, m_data.MSSQL_MAS, MerkanIni::Text(ayar, MerkanIni::LANGUAGEFILE), this);
        // A cancelled dialog stores nothing, so the choice is still open at the next attempt.
        if (secim.exec() != QDialog::Accepted)
            return false;
        MerkanIni::Set(ayar, MerkanIni::DB_CHARSET, secim.Settings().charset);
        MerkanIni::Set(ayar, MerkanIni::DB_COLLATE, secim.Settings().collation);
        MerkanIni::Set(ayar, MerkanIni::DB_UNICODE, secim.Settings().unicode ? u"True"_s : u"False"_s);
        return true;
    }
    // On SQL Server the collation determines the code page, so the character set is stored empty;
    // Firebird needs both names.
    MerkanIni::Set(ayar, MerkanIni::DB_CHARSET, sqlServer() ? QString() : u"WIN1254"_s);
    MerkanIni::Set(ayar, MerkanIni::DB_COLLATE, sqlServer() ? u"TURKISH_CI_AI"_s : u"PXW_TURK_CI_AI"_s);
    MerkanIni::Set(ayar, MerkanIni::DB_UNICODE, u"False"_s);
    return !sqlServer() || AliasKontrol();
}

void TK_PasswordF::gostergeyiGoster(const QString &metin, int adet)
{
    ui->NKProgress1->SetStatement(metin);
    // One unit of the gauge is one database, and a fractional position lies inside one: with two
    // databases, 1.5 is halfway through the second.
    ui->NKProgress1->SetMax(adet);
    ui->NKProgress1->SetPosition(0);
}

void TK_PasswordF::gostergede(const QString &veritabani, double konum)
{
    nkShowDatabaseStep(*ui->NKProgress1, *ui->LabelGDB, veritabani, konum);
}

void TK_PasswordF::gostergeyiGizle()
{
    ui->NKProgress1->hide();
    ui->LabelGDB->hide();
    // Lets the window repaint without the gauge but holds back clicks and keys, so no second
    // log-in can be started while this one is still running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// On a clash of names it shows the alias field and ends the attempt. At the next one
// sqlServerBilgileriGecerli stores the alias typed there and has the names set again, and this
// check then looks at the new name.
bool TK_PasswordF::AliasKontrol()
{
    if (MSSQLSirketDBKontrol())
        return true;
    ui->LabelALIAS->setVisible(true);
    ui->EditALIAS->setVisible(true);
    m_genel.MesajBilgi(m_genel._(u"Dikkat : MSSQL Server veritabanı sistemine daha önce pelmar kaydedilmiş.^MYeni bir "
                                 "bağlantı için isim giriniz."_s),
                       1, ui->EditALIAS);
    return false;
}

// True when the name is still free on the server, or when the database registered under it is this
// installation's own. The test is the path of the primary data file: the same name registered with
// a file in another folder gives false.
bool TK_PasswordF::MSSQLSirketDBKontrol()
{
    const QString ad = nkCurrentLayout().VeritabaniYolu(m_anaForm.VeritabaniAdlari().SirketDBAdi, {}, {});
    if (!m_data.MSSQLVeritabaniVarMi(ad))
        return true;
    const QString dosya = m_genel
                              .SQLCalistir1(m_data.MSSQL_MAS,
                                            u"SELECT FILENAME FROM SYS.SYSDATABASES WHERE NAME=%1"_s.arg(nkSqlQuoted(ad)),
                                            QString(), true)
                              .toString()
                              .trimmed();
    return dosya == nkCurrentLayout().VeritabaniDizini() + m_anaForm.VeritabaniAdlari().SirketDBDosyaAdi;
}

void TK_PasswordF::VeritabaniAyarlariniYukle()
{
    const TNkStorage &ayar = *m_anaForm.FSAyar;
    m_genel.DBCharSet = MerkanIni::Text(ayar, MerkanIni::DB_CHARSET);
    const QString collate = MerkanIni::Text(ayar, MerkanIni::DB_COLLATE);
    // Without a stored collation the character set's name stands in: WIN1254 with an empty
    // DB_COLLATE gives WIN1254. In Firebird a character set's default collation bears the same
    // name.
    m_genel.DBCollate = collate.isEmpty() ? m_genel.DBCharSet : collate;
    m_genel.SetDBIsUnicode(MerkanIni::Flag(ayar, MerkanIni::DB_UNICODE));
    if (m_genel.DBIsUnicode())
        m_genel.FieldToUnicode(&m_data, false);
    // Leaves the company connection closed, whatever its state was. A caller that still needs it
    // has to open it again, as VeritabaniAyarlariniOku does.
    m_data.Sirket_DB->Close();
}

// Fills in the parameters without connecting. DBUserName and DBPassword must be set beforehand,
// and on Firebird DBCharSet too, since their values are copied at this moment.
void TK_PasswordF::baglantiParametreleri()
{
    TNkAdConnection &db = *m_data.Sirket_DB;
    const NkDatabaseLayout layout = nkCurrentLayout();
    const NkDatabaseNames &adlar = m_anaForm.VeritabaniAdlari();
    db.Close();
    // Cleared so that no parameter of the other engine stays behind, such as OSAuthent from SQL
    // Server or Protocol from Firebird.
    db.Params().Clear();
    if (sqlServer()) {
        const QString ad = layout.VeritabaniYolu(adlar.SirketDBAdi, {}, {});
        db.SetDriverName(u"MSSQL"_s);
        db.Params().SetValue(u"Database"_s, ad);
        db.Params().SetValue(u"Server"_s, ui->ComboINSTANCE->currentText());
        db.Params().SetValue(u"OSAuthent"_s, u"No"_s);
        // On SQL Server an empty user name or password is left out altogether, while the Firebird
        // branch below always sets both.
        if (!m_genel.DBUserName.isEmpty())
            db.Params().SetValue(u"User_Name"_s, m_genel.DBUserName);
        if (!m_genel.DBPassword.isEmpty())
            db.Params().SetValue(u"Password"_s, m_genel.DBPassword);
        db.Params().SetValue(u"App"_s, QApplication::applicationFilePath());
        return;
    }
    db.SetDriverName(u"IB"_s);
    db.Params().SetValue(u"Database"_s, layout.VeritabaniYolu(adlar.SirketDBAdi, {}, {}));
    db.Params().SetValue(u"Server"_s, firebirdSunucusu());
    db.Params().SetValue(u"Protocol"_s, u"TCPIP"_s);
    db.Params().SetValue(u"CharacterSet"_s, m_genel.DBCharSet);
    db.Params().SetValue(u"User_Name"_s, m_genel.DBUserName);
    db.Params().SetValue(u"Password"_s, m_genel.DBPassword);
}

// Has three outcomes: true when the company database opened, false when the retry timer was
// started, and an exception for a failure the user must see.
bool TK_PasswordF::baglan()
{
    TNkAdConnection &db = *m_data.Sirket_DB;
    const NkDatabaseLayout layout = nkCurrentLayout();
    // a branch receive cut short is finished or undone before anything opens the data
    if (OfflineMod()) {
        NkOfflineAlimAyarlari alim;
        alim.engine = sqlServer() ? dbtSQLServer : dbtFirebird;
        alim.veriDizini = layout.VeritabaniDizini();
        if (sqlServer())
            m_anaForm.OfflineVeriBaglantilari().SqlServerAyarla(alim);
        NkOfflineAlim::Tamamla(alim);
    }
    const NkDatabaseNames &adlar = m_anaForm.VeritabaniAdlari();
    if (sqlServer()) {
        m_data.MSSQLVeritabaniBagla(db.Params().Value(u"Database"_s), layout.VeritabaniDizini() + adlar.SirketDBDosyaAdi);
        // The file database is passed over in offline mode, here and at the reopening below.
        if (!ui->CheckOL->isChecked())
            m_data.MSSQLVeritabaniBagla(layout.VeritabaniYolu(adlar.DosyaDBAdi, {}, {}),
                                        layout.VeritabaniDizini() + adlar.DosyaDBDosyaAdi);
    }
    m_anaForm.NkDBResDosya1->Open(&db, &m_genel, false, layout.VeritabaniYolu(adlar.DosyaDBAdi, {}, {}));
    Kum kum;
    // After the first log-in of the process there is no quiet retry: an error in opening goes
    // straight to the caller.
    if (!m_anaForm.IlkGiris) {
        db.Open();
        if (!ui->CheckOL->isChecked())
            m_anaForm.NkDBResDosya1->ReOpen();
        return true;
    }
    try {
        db.Open();
        m_anaForm.NkDBResDosya1->Close();
    } catch (const NkError &error) {
        // Lower-cased because the wording varies in case. Firebird's "Your user name and password
        // are not defined" matches by "user name".
        const QString metin = error.message().toLower();
        // A rejected user or password is reported at once: the server would
        // refuse it each time. Anything else (a server still starting) is
        // tried again quietly until it answers.
        if (metin.contains(u"username"_s) || metin.contains(u"user name"_s) || metin.contains(u"password"_s))
            throw;
        Timer1->start(TekrarAraligiMs);
        return false;
    }
    return true;
}

// Takes the character set and collation from the open database itself, so the stored settings
// follow the data actually connected, and then loads them into m_genel.
void TK_PasswordF::VeritabaniAyarlariniOku()
{
    TNkStorage &ayar = *m_anaForm.FSAyar;
    TNkAdConnection *db = m_data.Sirket_DB;
    // Trimmed because Firebird's system tables pad names with blanks, which would otherwise end up
    // in the stored setting.
    const auto oku = [&](const QString &sql) { return m_genel.SQLCalistir1(db, sql, QString(), true).toString().trimmed(); };
    // A value the database does not give keeps the stored one: a column
    // without a collation of its own names none.
    const auto sakla = [&](const MerkanIniKey &key, const QString &value) {
        if (!value.isEmpty())
            MerkanIni::Set(ayar, key, value);
    };
    if (sqlServer()) {
        sakla(MerkanIni::DB_COLLATE, oku(u"SELECT DATABASEPROPERTYEX(%1, 'COLLATION')"_s.arg(
                                         nkSqlQuoted(db->Params().Value(u"Database"_s)))));
    } else {
        sakla(MerkanIni::DB_CHARSET, oku(u"SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"_s));
        // The collation is read from the SIRKET.KISA_ADI column, as a sample of the database's
        // text columns. The join needs the character set's id as well as the collation's, because
        // Firebird numbers collations separately within each character set.
        sakla(MerkanIni::DB_COLLATE,
              oku(u"SELECT C.RDB$COLLATION_NAME FROM RDB$RELATION_FIELDS F JOIN RDB$FIELDS D ON "
                  "D.RDB$FIELD_NAME=F.RDB$FIELD_SOURCE JOIN RDB$COLLATIONS C ON "
                  "C.RDB$COLLATION_ID=F.RDB$COLLATION_ID AND "
                  "C.RDB$CHARACTER_SET_ID=D.RDB$CHARACTER_SET_ID WHERE F.RDB$RELATION_NAME='SIRKET' AND "
                  "F.RDB$FIELD_NAME='KISA_ADI'"_s));
    }
    // Remembered because VeritabaniAyarlariniYukle closes the connection; the steps that follow
    // the log-in's summary expect it open.
    const bool bagli = db->Connected();
    VeritabaniAyarlariniYukle();
    if (bagli)
        db->Open();
}

void TK_PasswordF::BaglantiOzeti()
{
    const auto satir = [this](const QString &etiket, const QString &deger) {
        m_anaForm.LogEkle(m_genel._(etiket) + u" : "_s + deger, false);
    };
    if (sqlServer()) {
        satir(u"Veritabanı"_s, u"MS SQL Server"_s);
        satir(u"Instance"_s, ui->ComboINSTANCE->currentText());
    } else {
        satir(u"Veritabanı"_s, u"Firebird"_s);
    }
    satir(u"Şirket Veritabanı Yolu"_s, m_data.Sirket_DB->Params().Value(u"Database"_s));
    satir(u"Veritabanı Karakter Seti"_s, m_genel.DBCharSet);
    satir(u"Veritabanı Sıralama Biçimi"_s, m_genel.DBCollate);
    if (sqlServer())
        satir(u"Unicode"_s, m_genel._(m_genel.DBIsUnicode() ? u"Evet"_s : u"Hayır"_s));
    satir(u"Çalışma Portu"_s, ui->EditPort->text());
    satir(u"Güncelleme Portu"_s, ui->EditPort2->text());
    // In offline mode the summary ends here, without the versions of the other programs or of this
    // one.
    if (ui->CheckOL->isChecked())
        return;
    for (const ProgramBlogu &blok : programBloklari()) {
        m_anaForm.LogEkle(u"----------"_s + m_genel._(blok.ad) + u"----------"_s, false);
        // One program found is enough for the block. For Genel Muhasebe with only the KB edition
        // present, just that version line is logged, and the "not installed" line is left out.
        bool yuklu = false;
        for (const auto &[etiket, program] : blok.surumler) {
            const QString surum = surumu(program);
            if (surum.isEmpty())
                continue;
            yuklu = true;
            satir(etiket, surum);
        }
        if (!yuklu)
            m_anaForm.LogEkle(m_genel._(blok.yukluDegil), false);
    }
    satir(u"Zezedez Evozad Versiyon"_s, NkSurum::ProgramSurumu.toString());
}

// A killed upgrade run left its journal: the company-year it had in hand is
// taken back before anything else touches the databases.
void TK_PasswordF::yarimKalanUpgradeGeriAl()
{
    TNkAdConnection &sirket = *m_data.Sirket_DB;
    // Works through the company connection, so it belongs after baglan; and it comes before the
    // structure update, which would otherwise change a half-upgraded state.
    if (NkUpgradeRun::RollBackInterrupted(m_genel.IniDizini(), NkUpgradeRun::InstallationSide(m_genel, sirket), sirket))
        m_anaForm.LogEkle(m_genel._(u"Yarım kalan upgrade işlemi geri alındı."_s), false);
}

// A killed maintenance or restore left a database shut, the company's own
// among them: it is back in use before the log-in looks for one or opens it.
// A killed rollover's source years come back into use too; the year it was
// making is undone when its wizard opens.
void TK_PasswordF::yarimKalanBakimiGeriAl()
{
    const NkServisGirisi giris{firebirdSunucusu(), m_genel.DBUserName, m_genel.DBPassword};
    // The three recoveries are independent, and one that finds nothing does not keep the next from
    // running. The journals of the first two are looked for in the data folder, those of the
    // rollover in the program folder, and the prefix tells the kinds apart.
    if (NkFbBakim::YarimKalanlariGeriAl(giris, m_genel.DataDizini()))
        m_anaForm.LogEkle(m_genel._(u"Yarım kalan veritabanı bakımı geri alındı."_s), false);
    if (NkTutmaGunlugu::YarimKalanlariGeriAl(giris, m_genel.DataDizini(), nkGeriYuklemeGunluguOneki))
        m_anaForm.LogEkle(m_genel._(u"Yarım kalan geri yükleme geri alındı."_s), false);
    if (NkTutmaGunlugu::YarimKalanTutmalariBirak(giris, m_genel.ProgramDizini(), nkDevirGunluguOneki))
        m_anaForm.LogEkle(m_genel._(u"Yarım kalan devrin kapattığı veritabanları yeniden kullanıma açıldı."_s), false);
}

bool TK_PasswordF::sunuculariBaslat()
{
    const auto durum = m_anaForm.SunuculariBaslat(quint16(ui->EditPort->text().trimmed().toInt()),
                                                  quint16(ui->EditPort2->text().trimmed().toInt()));
    if (durum == TAnaF::SunucuDurumu::Calisiyor)
        return true;
    m_genel.MesajBilgi(m_anaForm.SunucuHatasi(durum), 1);
    // The company connection is given up with the failed start, so the form is back to an
    // unconnected state for the next attempt.
    m_data.Sirket_DB->Close();
    return false;
}

void TK_PasswordF::ayarlariKaydet()
{
    TNkStorage &ayar = *m_anaForm.FSAyar;
    const auto bayrak = [](const QCheckBox *box) { return box->isChecked() ? u"True"_s : u"False"_s; };
    MerkanIni::Set(ayar, MerkanIni::DB_USERNAME, ui->EditUser->text());
    MerkanIni::Set(ayar, MerkanIni::PORT, ui->EditPort->text().trimmed());
    MerkanIni::Set(ayar, MerkanIni::PORT_GUNC, ui->EditPort2->text().trimmed());
    MerkanIni::Set(ayar, MerkanIni::PWDHAT, bayrak(ui->CheckBox1));
    MerkanIni::Set(ayar, MerkanIni::PWDHAT2, bayrak(ui->CheckBox2));
    MerkanIni::Set(ayar, MerkanIni::AUTOHIDE, bayrak(ui->CheckBox3));
    // Unticking the box also erases a password stored earlier, since an empty text is written over
    // it.
    MerkanIni::SetProtected(ayar, MerkanIni::ADMINPWD, ui->CheckBox1->isChecked() ? ui->EditPass->text() : QString());
    // A Firebird log-in leaves the stored instance as it was, so it is still there if SQL Server
    // is used again.
    if (sqlServer())
        MerkanIni::Set(ayar, MerkanIni::DB_INSTANCE, ui->ComboINSTANCE->currentText());
    MerkanIni::Set(ayar, MerkanIni::OL_MODE, bayrak(ui->CheckOL));
    // Comes last so that one save covers every value set above.
    ayar.SaveValues();
}

void TK_PasswordF::ortakSon()
{
    m_anaForm.YedekAyarYukle();
    Ui::TAnaF &menu = m_anaForm.Form();
    // The password change is offered only for a log-in that has a user name, and the maintenance
    // menu only on Firebird.
    menu.SifreDegistir1->setVisible(!m_genel.DBUserName.isEmpty());
    menu.VeritabaniBakimi1->setVisible(!sqlServer());
    m_anaForm.TimerGENEL->start();
    // Set before close(), as in geriYuklemeAc, so that the form's close handling already finds the
    // permission to close.
    KapatilabilirMi = true;
    m_anaForm.OturumKapatilacak = false;
    close();
}
