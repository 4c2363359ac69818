/*
 * Moves the installation from its current database engine to the other one, in two runs of the
 * program. In the first, BtnSTARTClick asks for confirmation and Devret checks both sides, keeps
 * the settings aside and restarts the program. In the second, MotorTransferiSuruyor is set, so
 * showing the form leads through WMAppStartup straight into Transfer. Transfer drives
 * NkTransferRun on the window's own thread, and the run reports back through the progress
 * overrides, which let pending events through so that the window and its timer keep up. Work that
 * belongs to the main form is reached through the callbacks in m_baglantilar.
 */
#include "dblife/K_DBTransferU.h"
#include "ui_K_DBTransferU.h"

#include "core/NkServersOffForRun.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/NkSettings.h"
#include "core/datamodule/D_Genel.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextFile.h"
#include "dblife/NkTransferElapsed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr NkSettingKey FormDbType{"DB_TYPE", "0"};
constexpr NkSettingKey FormDbInstance{"DB_INSTANCE", ""};
const QString TransferCRLF = u"\r\n"_s;
const QString FormSettingsFile = u"merkan.ini"_s;

// The clock starts at the first call and is shared by every form, so a single reading means
// nothing; TimerSURETimer uses the difference between two.
qint64 transferMilliseconds()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Calling an empty std::function throws, so a hook the caller left unset is passed over here.
void call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

} // namespace

TK_DBTransferF::TK_DBTransferF(TNkGenelCmp &genel, TD_Genel &data, NkTransferFormBaglantilari baglantilar,
                               QWidget *parent)
    : QDialog(parent), TimerSURE(new QTimer(this)), Saat(transferMilliseconds), m_genel(genel), m_data(data),
      m_baglantilar(std::move(baglantilar)), ui(std::make_unique<Ui::TK_DBTransferF>())
{
    ui->setupUi(this);
    ui->StatusBar1->addWidget(ui->StatusPanel0, 1);
    addAction(ui->Kapat);
    ui->ToolButtonKapat->setDefaultAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &TK_DBTransferF::KapatExecute);
    connect(ui->BtnSTART, &TsBitBtnNK::OnClick, this, &TK_DBTransferF::BtnSTARTClick);
    TimerSURE->setObjectName(u"TimerSURE"_s);
    TimerSURE->setInterval(1000);
    connect(TimerSURE, &QTimer::timeout, this, &TK_DBTransferF::TimerSURETimer);
}

// Defined here, where the generated Ui class is complete, because the unique_ptr needs its full
// type to delete it.
TK_DBTransferF::~TK_DBTransferF() = default;

void TK_DBTransferF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_baglantilar.AnaFormBasligi)
        setWindowTitle(m_baglantilar.AnaFormBasligi());
    // Queued, because with a transfer pending WMAppStartup runs the whole copy; a direct call
    // would hold up the show event until the copy ended.
    QMetaObject::invokeMethod(this, &TK_DBTransferF::WMAppStartup, Qt::QueuedConnection);
}

// The target is whatever the installation is not on now: SQL Server gives Firebird, and any other
// type gives SQL Server. The answer is therefore right only in the first run, before the engine
// has changed.
QString TK_DBTransferF::HedefMotorAdi() const
{
    return m_genel._(m_genel.DatabaseType == dbtSQLServer ? u"Firebird"_s : u"MSSQL Server"_s);
}

void TK_DBTransferF::WMAppStartup()
{
    ui->EditUser->setText(m_baglantilar.KullaniciAdi);
    ui->EditPass->setText(m_baglantilar.Parola);
    const bool pending = m_baglantilar.MotorTransferiSuruyor;
    ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->TabANA), !pending);
    ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->TabPROGRES), pending);
    ui->PageControl1->setCurrentWidget(pending ? ui->TabPROGRES : ui->TabANA);
    if (pending) {
        Transfer();
        return;
    }
    ui->BtnSTART->setText(m_genel._(u"%s Veritabanı Transfer İşlemine Başla"_s).replace(u"%s"_s, HedefMotorAdi()));
}

void TK_DBTransferF::KapatExecute()
{
    close();
}

void TK_DBTransferF::BtnSTARTClick()
{
    // While a transfer is pending the button starts the copy at once, without the checks and the
    // question of the first run.
    if (m_baglantilar.MotorTransferiSuruyor) {
        Transfer();
        return;
    }
    // Lives until the function returns, so it also covers Devret and the restart it asks for.
    const NkServersOffForRun serversOff(m_baglantilar.SunucuAktifAyarla);
    if (m_baglantilar.SurumKontrolDur && m_baglantilar.SurumKontrolDur())
        return;
    if (ui->EditUser->text().isEmpty() || ui->EditPass->text().isEmpty()) {
        m_genel.MesajBilgi(m_genel._(u"Geçersiz kullanıcı adı veya parolası."_s), 0, ui->EditPass);
        return;
    }
    if (m_genel.MesajYESNO(aktarimSorusu(), NkMsg::IconWarning, NkMsg::DefaultButton2) != NkMsg::IdYes)
        return;
    Devret();
}

// The engine's name replaces %s after the translation, since the text with %s in it is the key
// that is looked up.
QString TK_DBTransferF::aktarimSorusu() const
{
    const auto _ = [this](const QString &text) { return m_genel._(text); };
    const QString oturum = _(u"Oturum açarken \"%s\" veri tabanı bilgilerini girerek açınız."_s);
    return _(u"Dikkat"_s) + u"!"_s + TransferCRLF + TransferCRLF
        + _(u"Veri tabanı tansferi için Zezedez Evozad oturumu kapatılacaktır"_s) + TransferCRLF
        + QString(oturum).replace(u"%s"_s, HedefMotorAdi()) + TransferCRLF
        + _(u"Zezedez Evozad açıldıktan sonra transfer işlemi otomatik olarak başlayacaktır !"_s) + TransferCRLF
        + _(u"Devam etmek istiyor musunuz?"_s) + TransferCRLF + TransferCRLF + _(u"Not"_s) + u" : "_s
        + _(u"Transfer işlemini 1 kez gerçekleştirebilirsiniz."_s) + TransferCRLF;
}

// The settings file is read as the next run reads its kept copy, so the
// check sees the source exactly as the copy will.
void TK_DBTransferF::Devret()
{
    // The folder is joined to the file name without a separator, so IniDizini has to return it
    // with one at its end.
    const QString folder = m_genel.IniDizini();
    QStringList settings;
    nkReadTextLines(folder + FormSettingsFile, settings);
    const NkTransferSide source
        = NkTransferSide::FromOldSettings(settings, ui->EditUser->text(), ui->EditPass->text());
    QString refusal;
    {
        // The inner block ends the busy state before a refusal is shown in a message box.
        NkBusyScope busy(true, m_genel._(u"Veritabanları kontrol ediliyor."_s));
        refusal = NkTransferRun::CheckBeforeRestart(m_genel, source, hedefTaraf(), nkSetting(FormDbType));
    }
    if (!refusal.isEmpty()) {
        m_genel.MesajBilgi(refusal, 1);
        return;
    }
    // Comes before KeepOldSettings, so that the copy the next run takes its credentials from holds
    // the password just entered.
    if (m_baglantilar.ParolaKaydet)
        m_baglantilar.ParolaKaydet(ui->EditPass->text());
    try {
        // When this raises, the settings file is still in place and no restart has been asked for,
        // so the program goes on with the current engine.
        NkTransferRun::KeepOldSettings(folder);
    } catch (const NkError &error) {
        m_genel.MesajBilgi(error.message(), 1);
        return;
    }
    call(m_baglantilar.ProgramdanCik);
    // Removed only after its copy has been kept, and before the new start, which must not come up
    // with the old engine's settings.
    QFile::remove(folder + FormSettingsFile);
    call(m_baglantilar.ProgramiYenidenBaslat);
    close();
}

// Only the layout is filled in; user, password and character set keep their defaults, unlike in
// buTaraf.
NkTransferSide TK_DBTransferF::hedefTaraf() const
{
    NkTransferSide side;
    side.layout = NkLayoutSettings::fromSettings(m_genel.DatabaseType == dbtSQLServer ? dbtFirebird : dbtSQLServer);
    return side;
}

NkTransferSide TK_DBTransferF::buTaraf() const
{
    NkTransferSide side;
    side.layout = NkLayoutSettings::fromSettings(m_genel.DatabaseType);
    side.characterSet = m_genel.DBCharSet;
    side.user = m_genel.DBUserName;
    side.password = m_genel.DBPassword;
    side.instance = nkSetting(FormDbInstance);
    side.application = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return side;
}

// The source comes from the kept old settings and the target from this run's own connection, as
// the program is already on the new engine. The same run object does the copy and the roll-back,
// so it has to outlive both.
void TK_DBTransferF::Transfer()
{
    NkTransferSettings settings;
    settings.settingsFolder = m_genel.IniDizini();
    settings.oldSettings = m_baglantilar.EskiAyarlar;
    settings.source = NkTransferSide::FromOldSettings(settings.oldSettings, ui->EditUser->text(),
                                                      ui->EditPass->text());
    settings.source.application = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    settings.target = buTaraf();
    settings.serversActive = m_baglantilar.SunucuAktifAyarla;
    settings.detachFolder = [this](const QString &folder) { m_data.MSSQLVeritabanlariniAyir(folder); };
    settings.closeFileStore = m_baglantilar.DosyaDeposunuKapat;
    NkTransferRun run(m_genel, m_data, std::move(settings));

    // Emptied so that the first tick of this copy sets the zero point of the elapsed time.
    m_baslangic.reset();
    ui->StatusPanel0->clear();
    TimerSURE->start();
    // Returns only when the copy has ended. Until then the timer's ticks arrive through the
    // processEvents calls in GaugeChanged and DatabasesChanged.
    const NkTransferResult result = run.Run(*this);
    TimerSURE->stop();
    m_genel.MesajBilgi(result.Message(), 1);
    if (result.Succeeded()) {
        call(m_baglantilar.OturumuKapatIste);
    } else {
        try {
            run.RollBack(*this);
        } catch (const NkError &error) {
            // what is left is undone at the next start, from the journal
            m_genel.MesajBilgi(error.message(), 1);
        }
        // Reached whether the roll-back succeeded or raised an NkError, so a failed transfer ends
        // in a restart either way.
        call(m_baglantilar.ProgramdanCik);
        call(m_baglantilar.ProgramiYenidenBaslat);
    }
    call(m_baglantilar.MotorTransferiBitti);
    close();
}

void TK_DBTransferF::TimerSURETimer()
{
    const qint64 now = Saat();
    if (!m_baslangic)
        m_baslangic = now;
    // Whole seconds since the first tick: with readings of 5200, 6200 and 8300 the panel is given
    // 0, 1 and 3.
    ui->StatusPanel0->setText(nkTransferElapsedText((now - *m_baslangic) / 1000));
}

void TK_DBTransferF::GaugeChanged(NkTransferGauge gauge, qint64 position, qint64 maximum, const QString &text)
{
    TNKProgress *bar = gauge == NkTransferGauge::Sirket ? ui->NKProgressSIRKET
        : gauge == NkTransferGauge::Yil                ? ui->NKProgressYIL
                                                       : ui->NKProgressTABLO;
    bar->SetMax(double(maximum));
    bar->SetPosition(double(position));
    bar->SetStatement(text);
    // the copy runs on this thread: the window and the elapsed time keep up between its steps
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TK_DBTransferF::DatabasesChanged(const QString &source, const QString &target)
{
    ui->LabelFDB_KAYNAK->setText(source);
    ui->LabelFDB_HEDEF->setText(target);
    // User input is held back, not dropped, so a click on the close or start button cannot
    // re-enter the form in the middle of the copy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The form shows its gauges and databases only.
void TK_DBTransferF::CountersChanged(int, int, int) {}
