/*
 * Builds the main window with the process-wide objects it owns, takes it from creation to the
 * final close, and writes its status log. The constructor creates and connects the components,
 * then FormCreate loads the settings file, on which the database and language steps after it
 * depend. The first show posts WM_APPSTARTUP, so WMAppStartup runs later from the event loop
 * instead of inside the show. GercektenKapat decides what a close does: while it is false the
 * window is only hidden, so code that means to end the program sets it before calling close().
 */
#include "platform/ShellOpen.h"
#include "shell/AnaFormU.h"

#include "controls/FileSearch.h"
#include "controls/NkDBDosya.h"
#include "controls/K_MesajU.h"
#include "controls/K_PGFMesajLVU.h"
#include "controls/NkFFormExtPopup.h"
#include "controls/NkLanguageSetup.h"
#include "controls/NkStorage.h"
#include "core/ErrorLog.h"
#include "core/NkAppExit.h"
#include "core/NkExceptionGuard.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/ProgramFolders.h"
#include "core/Version.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkKeptConnections.h"
#include "core/files/CommonRoutines.h"
#include "core/files/FileRoutines.h"
#include "core/files/NkAdminStore.h"
#include "core/files/NkAdminSwitches.h"
#include "core/files/SuitePrograms.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/genel/PelmarGenelBase.h"
#include "core/sql/TSQLHelper.h"
#include "formkit/NkAdminStoreKeys.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "gateway/NkDataService.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TKPFranchise.h"
#include "grid/NkListBusy.h"
#include "grid/NkRxDBGridPopup.h"
#include "platform/ProgramFolder.h"
#include "shell/K_FiltreFormU.h"
#include "shell/K_WinServiceU.h"
#include "shell/MailGonderilenler.h"
#include "shell/MerkanIniKeys.h"
#include "shell/NKSurumKontrol.h"
#include "ui_AnaFormU.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Set by the first form built and left alone by later ones while that form lives. QPointer turns
// null when the form is destroyed, so First() cannot return a dangling pointer.
QPointer<TAnaF> firstMainForm;

constexpr int LogMaxLines = 200;
constexpr int LogDroppedLines = 50;

} // namespace

TAnaF *TAnaF::First()
{
    return firstMainForm;
}

TAnaF::TAnaF(QWidget *parent)
    : QMainWindow(parent), FSAyar(new TNkStorage(MerkanIni::StoredValues(), this)),
      NkDBResDosya1(new TNkDBResDosya(this)), FileSearch1(new TFileSearch(this)),
      NkAdminStore1(new TNkAdminStore(this)), NkExtPopup1(new TNkFFormExtPopup(this)),
      GenelCmp(new TNkPelmarGenelCmp(this)), NkRxDBGridPopup1(new TNkRxDBGridPopup(this)),
      RxTrayIcon1(new QSystemTrayIcon(this)), PopupMenu1(new QMenu(this)),
      ProgramiAc1(new QAction(u"Programı Aç"_s, this)), WSocketServer1(new NkGatewayServer(*this, NkGatewayLoginOptions::Gateway(), this)),
      TimerGENEL(new QTimer(this)), TimerMAIL(new QTimer(this)),
      TimerYedek(new QTimer(this)), HotKey(new QShortcut(QKeySequence(u"Ctrl+Alt+K"_s), this)),
      ui(std::make_unique<Ui::TAnaF>())
{
    ui->setupUi(this);
    if (!firstMainForm)
        firstMainForm = this;
    FSAyar->setObjectName(u"FSAyar"_s);
    NkDBResDosya1->setObjectName(u"NkDBResDosya1"_s);
    FileSearch1->setObjectName(u"FileSearch1"_s);
    NkAdminStore1->setObjectName(u"NkAdminStore1"_s);
    NkExtPopup1->setObjectName(u"NkExtPopup1"_s);
    NkRxDBGridPopup1->setObjectName(u"NkRxDBGridPopup1"_s);
    NkRxDBGridPopup1->SetComponent(GenelCmp);
    RxTrayIcon1->setObjectName(u"RxTrayIcon1"_s);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    ProgramiAc1->setObjectName(u"ProgramiAc1"_s);
    WSocketServer1->setObjectName(u"WSocketServer1"_s);
    TimerGENEL->setObjectName(u"TimerGENEL"_s);
    TimerMAIL->setObjectName(u"TimerMAIL"_s);
    TimerYedek->setObjectName(u"TimerYedek"_s);
    ui->PanelDBSec->hide();

    // The three timers only get their interval and slot here; none is started in this constructor.
    TimerGENEL->setInterval(60'000);
    connect(TimerGENEL, &QTimer::timeout, this, &TAnaF::TimerGENELTimer);
    TimerYedek->setInterval(30'000);
    connect(TimerYedek, &QTimer::timeout, this, &TAnaF::TimerYedekTimer);
    TimerMAIL->setInterval(60'000); // until the settings give MAILSMS_INTERVAL
    connect(TimerMAIL, &QTimer::timeout, this, &TAnaF::TimerMAILTimer);

    PopupMenu1->addAction(ProgramiAc1);
    RxTrayIcon1->setContextMenu(PopupMenu1);
    RxTrayIcon1->setToolTip(u"TORMELIN Pelmar Zezedez Evozad (CTRL + ALT + K)"_s);
    RxTrayIcon1->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    RxTrayIcon1->show();
    connect(ProgramiAc1, &QAction::triggered, this, &TAnaF::ProgramiAc1Click);
    connect(RxTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            ProgramiAc1Click();
    });
    HotKey->setContext(Qt::ApplicationShortcut);
    HotKey->setEnabled(false); // registered after the first login
    connect(HotKey, &QShortcut::activated, this, &TAnaF::ProgramiAc1Click);
    connect(ui->ProgramdanCik1, &QAction::triggered, this, &TAnaF::ProgramdanCik1Click);
    connect(ui->ServisIslemleri1, &QAction::triggered, this, [this] {
        // installs, removes and rewrites the service's settings: administrators only
        if (!YetkiliGirisKontrol())
            return;
        TK_WinServiceF form(*GenelCmp, *FSAyar, this);
        form.ServisAyarlariniYaz = [this] { ServisAyarlariniYaz(); };
        form.exec();
    });
    MenuyuBagla();
    GenelCmp->FiltreForm = new TK_FiltreFormF(this);
    // The callback is stored in the general component, so it holds the form through a QPointer and
    // answers false once the form is gone.
    GenelCmp->SurumKontrolu = [form = QPointer<TAnaF>(this)](const QString &kod, const QString &ad,
                                                              const QString &surum) {
        return form && SurumKontrolSor(*form->GenelCmp, *form, kod, ad, surum);
    };
    ProgramiYenidenBaslat = [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); };
    AdresAc = [](const QString &address) { return platform::shellOpen(address); };
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TAnaF::WMEndSession);
    connect(ui->sBitBtn2, &TsBitBtnNK::OnClick, this, &TAnaF::sBitBtn2Click);
    connect(ui->sBitBtn3, &TsBitBtnNK::OnClick, this, &TAnaF::sBitBtn3Click);

    // Installed before FormCreate, so errors reported during it already reach this form's handler.
    // The reporter it replaces is kept for the destructor to put back.
    m_previousReporter =
        nkInstallErrorReporter([this](const NkErrorReport &report) { ApplicationEvents1Exception(report); });
    FormCreate();
    // a run that shows no line of its own says here what it waits for
    NkKeptConnections::SetDefaultStatusLine(
        [this](const QString &line) { ui->StatusBar1->showMessage(line, NkKeptConnections::WaitBoundMs); });
    // After FormCreate: its limits come from the settings store it opens.
    VeriServisi = new NkDataService(NkDataServiceLimits::fromSettings(), this);
}

// Qt deletes the child objects only after this body, in the base class destructor, so the settings
// store and the general component are still usable here. The explicit deletes and the waiting
// therefore fix an order that parent ownership alone would not give.
TAnaF::~TAnaF()
{
    // package builds still running end before their owner goes
    for (QThread *worker : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        worker->wait();
    // the hidden rights editor is a window of its own, no child of this form
    delete m_yetkiF;
    // the franchise run ends before the general component it uses goes
    delete Franchise;
    // The default status line's function captures this form, so it is replaced by an empty one
    // before the form goes. The error reporter is put back for the same reason.
    NkKeptConnections::SetDefaultStatusLine({});
    nkInstallErrorReporter(std::move(m_previousReporter));
    nkInstallSettingsSource(std::move(m_previousSettings));
    TransferKaydiniBitir();
    // The data module is only disconnected and unlinked when it points to this form; one linked to
    // another main form keeps its connection.
    if (TD_Genel *data = TD_Genel::First(); data && data->AnaForm == this) {
        // Its before-disconnect handler needs the general component, which
        // goes with this form.
        data->Sirket_DB->Close();
        data->AnaForm = nullptr;
        data->ResimDeposu = nullptr;
    }
    HataLogKapat();
}

// Runs once, from the constructor. The settings source receives FSAyar in a shared pointer whose
// deleter does nothing, because the form already owns the store as its child and a second delete
// would crash. When the system check fails, the method returns early, so the administrator store,
// the language, the database names and the data module's link are not set up.
void TAnaF::FormCreate()
{
    const QString urunAdi = u"Pelmar "_s + DilCevir(u"Zezedez Evozad"_s);
    const QString ayarDosyasi = AyarDizini() + u"merkan.ini"_s;
    // The engine is offered when there was no settings file before this start,
    // whatever the start-up itself saves meanwhile.
    m_ilkCalistirma = !QFile::exists(ayarDosyasi);
    // The existence check above has to come before this point, and the file name before
    // RestoreValues, which reads from it.
    FSAyar->SetFileName(ayarDosyasi);
    FSAyar->RestoreValues();
    // The built-in settings come from the same store.
    m_previousSettings = nkInstallSettingsSource(
        std::make_shared<NkStorageSettingsSource>(std::shared_ptr<TNkStorage>(FSAyar, [](TNkStorage *) {})));
    VeritabaniAyarlariniAl();
    if (!TNkGenelCmp::ProgramOSControl(11, u"TORMELIN "_s + urunAdi)) {
        // With this flag a close that follows ends the program instead of hiding it in the tray.
        // Exit code 1 tells a refused start from the normal end, which asks for 0.
        GercektenKapat = true;
        nkRequestExit(1);
        return;
    }

    NkAdminStore1->SetFileName(AyarDizini() + u"AdminStore.nkf"_s);
    RegisterAdminSwitches(*NkAdminStore1);
    GenelCmp->AdminStore = NkAdminStore1;
    new NkAdminStoreKeys(*NkAdminStore1);
    NkExtPopup1->SetComponent(GenelCmp, &GenelCmp->KullaniciAdi);
    NkGenelUi(*GenelCmp).BindCriteriaPopup(*NkExtPopup1);
    NkFormRegistry::SetListFormPopup(NkExtPopup1);
    NkListBusy::Bind(
        [this](QWidget *form, const QString &text) {
            NkGenelUi(*GenelCmp).FFormFiltreBasla(form, form->findChild<QActionGroup *>(), text);
        },
        [this](QWidget *form) { NkGenelUi(*GenelCmp).FFormFiltreBitir(form, form->findChild<QActionGroup *>()); });
    // The ERP statement classes (the structure update's routines among them) work through these.
    TPelmarBase::SetComponents(GenelCmp, new TSQLHelper(this));
    ui->ProgramlamaOzelMenu->menuAction()->setVisible(nkProgramciDosyasiVar(platform::programFolder()));

    // Places the window in the bottom right corner of the area that panels leave free.
    // QRect::right() is left + width - 1, so on an area 1920 wide starting at 0 a window 800 wide
    // goes to x = 1919 - 800 = 1119.
    const QRect workArea = screen()->availableGeometry();
    move(workArea.right() - width(), workArea.bottom() - height());
    const QString programSurumu = NkSurum::ProgramSurumu.toString();
    // The title shows the first eight characters of the version, and BetaEkiGetir adds the last
    // two of a beta. A version 12.34.56-07 would show as "12.34.56 (Beta-07)".
    setWindowTitle(u"TORMELIN "_s + urunAdi + u' ' + programSurumu.left(8) + BetaEkiGetir());
    // The program's dialogs take the main form's caption.
    QGuiApplication::setApplicationDisplayName(windowTitle());

    ProgramKurulu() = ProgramKuruluOku();
    ui->MuhasebeciKayit1->setVisible(ProgramKurulu().MuhasebeVar());

    // The language is settled first, then its file is chosen, and only then are the form's texts
    // loaded from it.
    IlkCalistirmaDilAyarla(*FSAyar, QString::fromUtf8(MerkanIni::LANGUAGEFILE.name));
    DilDosyasiSec(*FSAyar, *FileSearch1);
    FileSearch1->DilDosyasiYukle(this, false);
    DBAdlariniAyarla();

    HataLogAc();
    // A log that cannot be opened does not stop the start; the failure is only remembered in this
    // flag.
    m_hataLogAcilamadi = !HataLogAcik();
    if (TD_Genel *data = TD_Genel::First()) {
        data->AnaForm = this;
        data->ResimDeposu = NkDBResDosya1;
    }
}

void TAnaF::VeritabaniAyarlariniAl()
{
    // Only the stored number 1 selects SQL Server. A missing entry gives the default 0 and so
    // Firebird, as does any other number, such as 2.
    GenelCmp->DatabaseType = MerkanIni::Number(*FSAyar, MerkanIni::DB_TYPE, 0) == 1 ? dbtSQLServer : dbtFirebird;
    GenelCmp->DBCollate = MerkanIni::Text(*FSAyar, MerkanIni::DB_COLLATE);
    const QString surum = NkSurum::ProgramSurumu.toString();
    GenelCmp->SetComponentWL(&surum, 0);
    GenelCmp->FileSearch = FileSearch1;
}

NkLayoutSettings TAnaF::layoutSettings() const
{
    // Read from the store anew at each call, so the result follows later changes to the settings.
    NkLayoutSettings settings;
    settings.databaseType = GenelCmp->DatabaseType;
    settings.aliasAddition = MerkanIni::Text(*FSAyar, MerkanIni::DBALIAS_ADDITION);
    settings.pathAddition = MerkanIni::Text(*FSAyar, MerkanIni::DBPATH_ADDITION);
    settings.offline = OfflineMod();
    return settings;
}

void TAnaF::DBAdlariniAyarla()
{
    // The names are a stored copy. After a change of database type, additions or offline mode they
    // stay as they were until this method is called again.
    m_veritabaniAdlari = NkDatabaseLayout(layoutSettings()).DBAdlari();
}

QString TAnaF::BetaEkiGetir() const
{
    const QStringView surum = NkSurum::ProgramSurumu;
    // Only a version of exactly eleven characters counts as a beta; any other length gives an
    // empty suffix, so the title can append the result unconditionally.
    if (surum.size() != 11)
        return {};
    return u" (Beta-%1)"_s.arg(surum.right(2));
}

void TAnaF::LogEkle(const QString &text, bool withTime)
{
    QPlainTextEdit *memo = ui->DisplayMemo;
    const QString line = withTime ? u'(' + nkLogTimestamp() + u") "_s + text : text;
    memo->setUpdatesEnabled(false);
    // The check comes before the new line is added, so the log may reach 201 lines. The next call
    // then drops 50, leaving 151, and appends its own to make 152. Trimming in blocks spares a
    // removal on every line.
    if (memo->document()->blockCount() > LogMaxLines) {
        QTextCursor cursor(memo->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, LogDroppedLines);
        cursor.removeSelectedText();
    }
    memo->appendPlainText(line);
    // Painting was switched off above so that the trimmed and the extended text appear in one
    // repaint. Any new return between the two calls would leave the memo frozen.
    memo->setUpdatesEnabled(true);
    memo->ensureCursorVisible();
}

void TAnaF::ProgramiAc1Click()
{
    // Brings the window back whether it was hidden by a close or minimised. Showing it does not
    // put it in front of other windows, hence the two calls after it.
    showNormal();
    raise();
    activateWindow();
}

void TAnaF::BaslangictaKapat()
{
    FSAyar->SetActive(false);
    GercektenKapat = true;
    // The close is queued, so the start-up code that calls this can finish before closeEvent runs.
    // The flag is set by then, which makes it a real end.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TAnaF::ProgramdanCik1Click()
{
    GercektenKapat = true;
    // Its before-disconnect handler stores the terminals not yet in CLIENTS.
    if (TD_Genel *data = TD_Genel::First())
        data->Sirket_DB->Close();
    close();
}

void TAnaF::WMEndSession()
{
    TD_Genel *data = TD_Genel::First();
    // Runs the handler directly and leaves the connection open. Without a connection, or with no
    // handler set, there is nothing to run.
    if (data && data->Sirket_DB->Connected() && data->Sirket_DB->BeforeDisconnect)
        data->Sirket_DB->BeforeDisconnect(*data->Sirket_DB);
}

void TAnaF::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_ilkGosterim)
        return;
    // Cleared before the event is posted, so showing the window again from the tray neither
    // empties the log nor repeats the start-up. The event queue owns the posted event and deletes
    // it.
    m_ilkGosterim = false;
    ui->DisplayMemo->clear();
    QCoreApplication::postEvent(this, new QEvent(WM_APPSTARTUP));
}

bool TAnaF::event(QEvent *event)
{
    // The start-up event is consumed here; everything else must go on to QMainWindow, or the
    // window would stop painting and closing.
    if (event->type() == WM_APPSTARTUP) {
        WMAppStartup();
        return true;
    }
    return QMainWindow::event(event);
}

void TAnaF::closeEvent(QCloseEvent *event)
{
    if (!GercektenKapat) {
        // Refusing the event keeps the window alive, and hiding it leaves servers, timers and tray
        // icon as they are, so the program works on in the background.
        event->ignore();
        hide();
        return;
    }
    // The real end begins by switching off servers and timers, so that they are stopped before the
    // message forms are deleted.
    SunucuAktifAyarla(false);
    delete m_mesajF;
    delete m_mesajLVF;
    // MesajF() and MesajLVF() hand these pointers out, and the form outlives this event, so they
    // must not keep pointing to deleted forms.
    m_mesajF = nullptr;
    m_mesajLVF = nullptr;
    HotKey->setEnabled(false);
    RxTrayIcon1->hide();
    event->accept();
    nkRequestExit(0);
}
