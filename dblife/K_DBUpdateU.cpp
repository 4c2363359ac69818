/*
 * Updates the structure of the databases that belong to the companies' working years and shows the
 * progress on a gauge. The button, the automatic start, the developer field and the upgrade wizard
 * all enter through NkWinButton1Click, which takes the mode from the sender, makes the checks and
 * calls run. That walks the companies in Sirket_Q and their years in Yil_Q, and for each year
 * updateYear applies the scripts to the databases found, on a background thread. Genel_DB and both
 * queries are shared by these steps, so updateYear needs the queries open on the year's records.
 * The caller sets the public options and callbacks before the run begins.
 */
#include "dblife/K_DBUpdateU.h"
#include "ui_K_DBUpdateU.h"

#include "core/NkServersOffForRun.h"
#include "core/db/NkKeptConnections.h"
#include "core/ErrorLog.h"
#include "core/NkBackgroundWork.h"
#include "core/db/NkBackgroundConnections.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/NkMessageBox.h"
#include "core/NkSettings.h"
#include "core/genel/GenelRoutines.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextUtils.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/ErpRoutines.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/StructureHolders.h"
#include "dblife/UpdateReport.h"
#include "dblife/UpdateRoutines.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QUrl>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One kind of working-year database, in the order a year is updated (that of
// the module schemas, whose creation part names its procedure part too).
struct DatabaseKind
{
    // A pointer to the member of NkDatabaseNames that holds this kind's name, so that one loop
    // serves all kinds. The flag beside it says whether the update is handed Rutinler.
    QString NkDatabaseNames::*pattern;
    bool routines;
};

// A row's index is also used for nkModuleSchemas, so both must keep the same order: PelmarDBAdi at
// 0 is updated with schemas[0].
const DatabaseKind databaseKinds[] = {
    {&NkDatabaseNames::PelmarDBAdi, true},   {&NkDatabaseNames::GMuhasebeDBAdi, false},
    {&NkDatabaseNames::IMuhasebeDBAdi, false}, {&NkDatabaseNames::IKaynakDBAdi, false},
    {&NkDatabaseNames::Dosya2DBAdi, false},
};
// Stops the build when a row is added or removed here without a look at the module schemas; it
// checks the count, not the order.
static_assert(std::size(databaseKinds) == 5);

} // namespace

TK_DBUpdateF::TK_DBUpdateF(TNkGenelCmp &genel, TNkAdConnection &sirketDB, QWidget *parent)
    : QDialog(parent), m_genel(genel), m_sirketDB(sirketDB), ui(std::make_unique<Ui::TK_DBUpdateF>())
{
    ui->setupUi(this);
    addAction(ui->Kapat);
    ui->ToolButton2->setDefaultAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &QWidget::close);
    // Guarded because NkWinButton1Click catches only NkError, and only around run; what else is
    // raised must not pass through Qt's event loop.
    connect(ui->NkWinButton1, &TsBitBtnNK::OnClick, this,
            [this] { nkGuard([this] { NkWinButton1Click(ui->NkWinButton1); }); });
    // The developer entry stays out of sight inside the status bar.
    ui->EditPRG->move(ui->EditPRG->x(), 1000);
    // The two filters work as a pair: a click on the status bar puts the focus into the hidden
    // field, and Enter in that field starts the developer entry.
    ui->EditPRG->installEventFilter(this);
    ui->StatusBar1->installEventFilter(this);
    // Both queries use the company connection at once: Yil_Q is opened and closed for each company
    // while Sirket_Q stays open on it.
    Sirket_Q.SetConnection(&m_sirketDB);
    Yil_Q.SetConnection(&m_sirketDB);
    // Holder and Rutinler get the program's own values here, so a caller that wants others has to
    // set them after construction.
    Holder = nkModuleHolder;
    // The company's key is read when a routine asks for it, not here, where Sirket_Q is not open
    // yet; it is that of the company then being updated.
    Rutinler = nkErpRoutines(m_genel, Genel_DB, m_rutinSirketDB,
                             [this] { return Sirket_Q.FieldByName(u"BLKODU"_s).AsLargeInt(); });
}

TK_DBUpdateF::~TK_DBUpdateF() = default;

void TK_DBUpdateF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (AnaFormBasligi)
        setWindowTitle(AnaFormBasligi());
    // Queued, so that an automatic run starts after the show event has been handled and not inside
    // it.
    QMetaObject::invokeMethod(this, &TK_DBUpdateF::WmAppStartup, Qt::QueuedConnection);
}

bool TK_DBUpdateF::eventFilter(QObject *watched, QEvent *event)
{
    // The click is only noticed, not consumed; it goes on to the base class below.
    if (watched == ui->StatusBar1 && event->type() == QEvent::MouseButtonRelease)
        StatusBar1Click();
    if (watched == ui->EditPRG && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The main and the keypad Enter are both passed on as 13, the carriage return. Returning
        // true consumes the key, which would otherwise reach the dialog and could press its
        // default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EditPRGKeyPress(13);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TK_DBUpdateF::WmAppStartup()
{
    // the connected-users count may stop the run (NkAbort) from an event of its own
    if (Otomatik)
        nkGuard([this] { NkWinButton1Click(this); });
}

void TK_DBUpdateF::StatusBar1Click()
{
    ui->EditPRG->setFocus();
    ui->EditPRG->selectAll();
}

void TK_DBUpdateF::EditPRGKeyPress(int key)
{
    // A word that does not match is ignored without a message.
    if (key != 13 || !nkDeveloperWordMatches(ui->EditPRG->text(), nkSetting(NkSettingKeys::DbUpdateWordHash)))
        return;
    const QString question = u"Dikkat !!\r\nBu kısım veri tabanınıza zarar verebilir,\r\nUPDATE ve DELETE Kodları "
                             "çalıştırılmayacaktır,\r\nLütfen teknik sorumlu olmadan bu bölümü kullanmayınız !\r\n"
                             "Devam etmek istiyormusnuz ?"_s;
    // No is the default button. On Yes the field itself is passed as the sender, which is what
    // selects the developer mode.
    if (m_genel.MesajYESNO(question, NkMsg::DefaultButton2, NkMsg::IconWarning) == NkMsg::IdYes)
        NkWinButton1Click(ui->EditPRG);
}

bool TK_DBUpdateF::safetyChecksPass()
{
    const bool markerFile = nkSafetyChecksSkipped(m_genel.ProgramDizini());
    // One connected user passes; with two or more, AktifKullanicilarDevam must agree, and if it is
    // not set the run is refused. The count is left out with the marker file, in a run for one
    // year, and when BagliKullaniciSayisi is not set.
    if (!markerFile && TekYil == 0 && BagliKullaniciSayisi && BagliKullaniciSayisi() > 1
        && !(AktifKullanicilarDevam && AktifKullanicilarDevam()))
        return false;
    // An automatic run skips the questions only; the count of users above applies to it too.
    if (Otomatik)
        return true;
    const QString users = m_genel._(u"Bu işlemi yapmadan önce diğer kullanıcıların bağlı olmadıklarından emin olun!..^M"
                                    "Aksi takdirde problemle karşılaşabilirsiniz."_s);
    // The marker file spares this question but not the final one below.
    if (!markerFile && m_genel.MesajYESNO(users, NkMsg::IconQuestion, 0) != NkMsg::IdYes)
        return false;
    return m_genel.MesajYESNO(m_genel._(u"Veritabanı güncelleme işlemine başlanılsın mı?"_s), NkMsg::IconQuestion, 0)
        == NkMsg::IdYes;
}

void TK_DBUpdateF::NkWinButton1Click(QObject *sender)
{
    ui->NkWinButton1->setEnabled(false);
    // The wizard is tested for null first, since a null sender would otherwise equal a wizard that
    // was not set and start an upgrade. The automatic start passes the form itself and so gets the
    // normal mode.
    const NkUpdateMode mode = sender == ui->EditPRG ? NkUpdateMode::Developer
        : UpgradeWizard && sender == UpgradeWizard  ? NkUpdateMode::Upgrade
                                                    : NkUpdateMode::Normal;
    // the count of connected users counts none of this program's own
    const NkKeptConnections::Hold ownConnections;
    // An upgrade run passes neither the count of users nor the questions.
    if (mode != NkUpdateMode::Upgrade && !safetyChecksPass())
        return;
    const NkServersOffForRun serversOff(SunucuAktifAyarla);
    bool finished = false;
    try {
        // An NkError leaves finished false, so the window stays open after the message.
        finished = run(mode);
    } catch (const NkError &error) {
        m_genel.MesajBilgi(error.message(), 1);
    }
    // updateYear leaves the connection on the last database it worked on, also when an error cuts
    // the run short, so it is closed here for both outcomes.
    Genel_DB.Close();
    if (finished)
        close();
}

bool TK_DBUpdateF::run(NkUpdateMode mode)
{
    // The keys below are the company tables' own integers, never outside text.
    const QString yilKosulu = TekYil > 0 ? u" AND BLKODU=%1"_s.arg(TekYil) : QString();
    const int years = TekYil > 0
        ? 1
        : m_genel.SQLCalistir1(&m_sirketDB, u"SELECT COUNT(*) FROM SIRKET_YIL"_s, 0, true).toInt();
    ui->NKProgress1->SetMax(years);
    ui->NKProgress1->SetPosition(0);
    ui->NKProgress1->SetStatement(m_genel._(u"Veritabanı güncelleniyor."_s));
    ui->NKProgress1->show();
    ui->LabelGDB->show();
    if (years == 0) {
        m_genel.MesajBilgi(m_genel._(u"Şirket kaydı yapılmamış"_s), 0, ui->NkWinButton1);
        return false;
    }
    std::optional<NkUpdateReport> report;
    // In normal mode there is no report, and updateYear is given a null pointer for it.
    if (mode != NkUpdateMode::Normal)
        report.emplace();
    int failures = 0;
    int newerDatabases = 0;
    QStringList keptValues;
    int yearsDone = 0;
    // For a single year the company is found through the year's BLMASKODU, and AKTIF plays no
    // part.
    Sirket_Q.SetSQL(TekYil > 0 ? u"SELECT * FROM SIRKET WHERE BLKODU=(SELECT BLMASKODU FROM SIRKET_YIL WHERE "
                                 "BLKODU=%1)"_s.arg(TekYil)
                               : u"SELECT * FROM SIRKET WHERE AKTIF=1 ORDER BY BLKODU"_s);
    for (Sirket_Q.Open(); !Sirket_Q.Eof(); Sirket_Q.Next()) {
        // With company 3 and TekYil 12 the condition reads BLMASKODU=3 AND BLKODU=12; without
        // TekYil the second part is empty and all the company's years come, the oldest first.
        Yil_Q.SetSQL(u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU=%1%2 ORDER BY CALISMA_YILI"_s.arg(
            QString::number(Sirket_Q.FieldByName(u"BLKODU"_s).AsLargeInt()), yilKosulu));
        for (Yil_Q.Open(); !Yil_Q.Eof(); Yil_Q.Next()) {
            // Without UpgradeYilSecili an upgrade run skips every year. A skipped year does not
            // move the gauge.
            if (mode == NkUpdateMode::Upgrade
                && !(UpgradeYilSecili && UpgradeYilSecili(Yil_Q.FieldByName(u"BLKODU"_s).AsLargeInt())))
                continue;
            updateYear(mode, report ? &*report : nullptr, failures, newerDatabases, keptValues, yearsDone);
            ui->NKProgress1->SetPosition(++yearsDone);
            QCoreApplication::processEvents();
        }
        Yil_Q.Close();
    }
    Sirket_Q.Close();
    ui->LabelGDB->hide();
    // A report with nothing in it is not written, so a file from an earlier run then stays as it
    // was.
    if (report && !report->isEmpty()) {
        const QString path = m_genel.ProgramDizini() + u"PrgUPDATE.txt"_s;
        report->save(path, mode);
        if (mode == NkUpdateMode::Developer)
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    const QString message = nkUpdateFinalMessage(
        failures, nkUpdateLogFolder(m_genel.ProgramDizini(), m_genel.DatabaseType), newerDatabases, keptValues);
    // Only a result that somebody has to look into goes to the error log.
    if (failures > 0 || newerDatabases > 0 || !keptValues.isEmpty())
        HataLogYaz(message);
    // the end stays in sight, on the gauge too, until the form goes
    ui->NKProgress1->SetStatement(message.section(u"\r\n"_s, 0, 0));
    // The maximum counts the rows of SIRKET_YIL, including years of inactive companies and years
    // an upgrade skips, so the walk may end at 7 of 10; this fills the gauge.
    ui->NKProgress1->SetPosition(ui->NKProgress1->Max());
    if (!Otomatik)
        m_genel.MesajBilgi(message, 1);
    // Not reached when an exception ends the walk, so the records then stay in their databases for
    // the next run.
    releaseRecords();
    return true;
}

void TK_DBUpdateF::releaseRecords()
{
    // The exchange empties the member before the loop starts, so no database is released twice. An
    // error in one is logged and the others still get their turn.
    for (const QString &database : std::exchange(m_recordedDatabases, {})) {
        try {
            m_genel.ConnectDatabase(&m_sirketDB, &Genel_DB, true, database);
            nkReleaseUpdateRecord(m_genel, Genel_DB);
        } catch (const NkError &error) {
            // the next run counts its commands not run once more
            HataLogYaz(error.message());
        }
        Genel_DB.Close();
    }
}

void TK_DBUpdateF::updateYear(NkUpdateMode mode, NkUpdateReport *report, int &failures, int &newerDatabases,
                              QStringList &keptValues, int yearsDone)
{
    const TDatabaseType engine = m_genel.DatabaseType;
    const NkDatabaseLayout layout = nkCurrentLayout();
    const NkDatabaseNames names = layout.DBAdlari();
    // Taken from the records both queries stand on, so they must not be moved before this call.
    const NkCompanyYear year = NkCompanyYear::fromDataSets(Sirket_Q, Yil_Q);
    const QString logFolder = nkUpdateLogFolder(m_genel.ProgramDizini(), engine);
    const NkProcedureSettings procedures = nkProcedureSettings(m_genel);
    const auto schemas = nkModuleSchemas();
    // the year's databases that exist, so that the gauge shares the year among them
    QList<std::pair<size_t, QString>> databases;
    for (size_t index = 0; index < std::size(databaseKinds); ++index) {
        if (TekYil > 0 && !TekYilParcalari.isEmpty()
            && !TekYilParcalari.contains(schemas[index].creationPart, Qt::CaseInsensitive))
            continue;
        const QString database = layout.VeritabaniYolu(names.*databaseKinds[index].pattern, u"S"_s, year);
        // Two names from here on: database is the year's own, used for the label, the log and the
        // messages, while opened is the one connected to. They differ only when TekYilYerleri has
        // an entry.
        const QString opened = TekYilYerleri.value(database, database);
        // Firebird databases are looked up as files, SQL Server ones through the callback; without
        // the callback none is taken to exist and the year passes with nothing updated.
        if (engine == dbtSQLServer ? MSSQLVeritabaniVarMi && MSSQLVeritabaniVarMi(opened) : QFile::exists(opened))
            databases.append({index, database});
    }
    for (qsizetype n = 0; n < databases.size(); ++n) {
        const auto &[index, database] = databases[n];
        const DatabaseKind &kind = databaseKinds[index];
        const NkModuleSchema &schema = schemas[index];
        const QString opened = TekYilYerleri.value(database, database);
        m_genel.ConnectDatabase(&m_sirketDB, &Genel_DB, false, opened);
        ui->LabelGDB->setText(NkText::PathLines(database, NkText::DatabasePathColumns));
        NkApplySettings settings{nkStatementSettings(m_genel), mode,
                                 nkUpdateLogPath(logFolder, year.sirketKodu, year.calismaYili, database)};
        // Each database keeps its record of commands not run after its own update; releaseRecords
        // drops them together at the end of the run.
        settings.keepRecord = true;
        // A schema without a generic holder goes on with its engine's holder alone, and the update
        // receives null for the generic one.
        const std::optional<NkScriptHolder> generic =
            schema.genericHolder.isEmpty() ? std::nullopt : std::optional(Holder(schema.genericHolder));
        const NkScriptHolder engineHolder = Holder(engine == dbtSQLServer ? schema.sqlServerHolder : schema.firebirdHolder);
        const auto progress = nkOnThisThread<int, int>([&, n](int done, int planned) {
            // Each database takes an equal share of the year: with 2 years done, the second of 4
            // databases and 5 of 10 items applied, the position is 2 + (1 + 0.5) / 4 = 2.375.
            ui->NKProgress1->SetPosition(yearsDone + (double(n) + double(done) / planned) / double(databases.size()));
        });
        // Filled by reference from the background work and read only after that call has returned.
        NkDatabaseUpdateResult result;
        // the statements run off the window's thread, which shows the gauge
        nkRunWithConnectionsInBackground({&Genel_DB, &m_rutinSirketDB}, [&] {
            m_genel.ConnectDatabase(&m_sirketDB, &Genel_DB, true, opened);
            // the routines read the company's users on a connection of that thread's
            if (kind.routines)
                m_genel.ConnectDatabase(&m_sirketDB, &m_rutinSirketDB, true, m_sirketDB.Params().Value(u"Database"_s));
            result = nkUpdateDatabase(m_genel, Genel_DB, settings, report, generic ? &*generic : nullptr, engineHolder,
                                      kind.routines ? Rutinler : NkRoutineList{}, schema.creationPart, procedures,
                                      progress);
        });
        failures += result.failures;
        // Noted under the opened name, as releaseRecords connects to it again by that name.
        if (result.recordKept)
            m_recordedDatabases << opened;
        newerDatabases += result.newerThanProgram ? 1 : 0;
        for (const QString &kept : result.keptValues)
            keptValues << database + u": "_s + kept;
        // one whose creation was cut short is not brought: made aside, it is made again
        if (!result.baseStructureMissing)
            Getirilenler << opened;
    }
}
