/*
 * Runs the whole copy: the company and file databases first, then each source company and its
 * years, written as rows of the shared datasets before the year's databases are filled. Every
 * database goes through copyDatabase, which brings the target's structure to version, lets
 * NkTransferCopier move the rows and adds its problems to the shared result. A problem is only
 * collected, while an exception ends the copy and becomes the result's error. Either one makes the
 * run a failure, which leaves the pending state in place for RollBack.
 */
#include "dblife/NkTransferRun.h"
#include "dblife/NkTransferRunFiles.h"

#include "core/NkServersOffForRun.h"
#include "core/files/RunLocks.h"
#include "core/db/NkKeptConnections.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkTransferCopier.h"
#include "dblife/NkReadOnlySource.h"
#include "dblife/NkTransferJournal.h"
#include "dblife/NkTransferStructure.h"
#include "dblife/NkUpgradeDatabases.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A gauge's position text: a blank, the position, "/" and the maximum.
QString positionText(qint64 position, qint64 maximum)
{
    return u" %1/%2"_s.arg(position).arg(maximum);
}

} // namespace

// State shared by the steps of one run. The source and destination connections are configured anew
// for each database, so only one pair is copied at a time, while sourceSrDb stays on the source's
// company database for as long as its companies and years are read.
struct NkTransferRun::Private
{
    TNkGenelCmp &genel;
    TD_Genel &data;
    NkTransferSettings settings;
    TNkAdConnection sourceDb;   // Source_DB
    TNkAdConnection sourceSrDb; // SourceSR_DB
    TNkAdConnection destDb;     // Dest_DB
    NkTransferProgress *progress = nullptr;
    NkTransferResult result;
    int databasesDone = 0;
    // Starts with the company and file databases; copyYears adds a company's years times the year
    // kinds once they are counted, so the total grows during the run.
    int databases = 2;
    int tables = 0;

    // `sourceYear` and `targetYear` name a module database on each side (a
    // company code may differ between the engines).
    void copyDatabase(NkTransferKind kind, const QStringList &excluded, const NkCompanyYear &sourceYear = {},
                      const NkCompanyYear &targetYear = {}, qint64 sirketBlKodu = 0);
    void copyCompanies();
    void copyYears(TNkAdQuery &company);
    void keepEncodedPasswords(TNkAdQuery &company);
    void requireOwnTargets();
    void refuseStandingTargets(const NkCompanyYear &year);
    void counters() { progress->CountersChanged(databasesDone, databases, tables); }
    void closeConnections();
};

// Lists every problem after the error and the count, so the text grows with the list; a run ended
// by an error alone shows no count.
QString NkTransferResult::Message() const
{
    if (Succeeded())
        return DilCevir(u"Transfer İşlemi Tamamlandı."_s);
    QString text = DilCevir(u"Transfer İşlemi Tamamlanamadı !!!"_s) + u"\r\n"_s;
    if (!error.isEmpty())
        text += error + u"\r\n"_s;
    if (!problems.isEmpty())
        text += DilCevir(u"Aktarılamayan kayıt sayısı : "_s) + QString::number(problems.size()) + u"\r\n"_s;
    for (const NkTransferProblem &problem : problems)
        text += u"%1 %2 %3 : %4\r\n"_s.arg(problem.table, problem.key, problem.column, problem.reason);
    if (!logPath.isEmpty())
        text += DilCevir(u"Ayrıntılar : "_s) + logPath + u"\r\n"_s;
    return text;
}

NkTransferRun::NkTransferRun(TNkGenelCmp &genel, TD_Genel &data, NkTransferSettings settings)
    : d(std::make_unique<Private>(genel, data, std::move(settings)))
{
}

NkTransferRun::~NkTransferRun() = default;

// NkError and NkAbort from the copy end up in the result instead of reaching the caller. The
// connections are closed before success is judged, so a failing close also turns the run into a
// failed one.
NkTransferResult NkTransferRun::Run(NkTransferProgress &progress)
{
    d->progress = &progress;
    d->result = {};
    // Both guards are locals of Run, so they last through the copy, the closing and the log, and
    // end on every way out.
    const NkKeptConnections::Hold ownConnections;
    const NkServersOffForRun serversOff(d->settings.serversActive);
    for (NkTransferGauge gauge : {NkTransferGauge::Sirket, NkTransferGauge::Yil, NkTransferGauge::Tablo})
        progress.GaugeChanged(gauge, 0, 0, {});
    progress.DatabasesChanged(u"..."_s, u"..."_s);
    try {
        d->requireOwnTargets();
        // These two tables are left out because copyCompanies writes their rows through the shared
        // datasets, one company and year at a time.
        d->copyDatabase(NkTransferKind::SRK, {u"SIRKET"_s, u"SIRKET_YIL"_s});
        d->copyDatabase(NkTransferKind::D1, {});
        d->copyCompanies();
    } catch (const NkError &error) {
        d->result.error = error.message();
    } catch (const NkAbort &) {
        d->result.error = DilCevir(u"İşlem durduruldu."_s);
    }
    try {
        d->closeConnections();
    } catch (const NkError &error) {
        // a copy that failed already keeps its own failure as the one to show
        if (d->result.error.isEmpty())
            d->result.error = error.message();
    }
    const QString folder = d->settings.settingsFolder;
    if (!d->result.Succeeded()) {
        // Set for every run that did not succeed; when only the error ended it, the log is written
        // with an empty list.
        d->result.logPath = folder + nkTransferLogFile();
        nkWriteTransferLog(d->result.logPath, d->result.problems);
        return d->result;
    }
    // Reached only by a run with no error and no problem. It is given the source's engine, since
    // the old settings are kept under that engine's name.
    nkTransferEnded(folder, d->settings.source.layout.databaseType);
    return d->result;
}

// Everything this process holds open on the target is closed before nkTransferUndo removes the
// databases: the run's own connections, the shared datasets, then the connections under them and
// the file store.
void NkTransferRun::RollBack(NkTransferProgress &progress)
{
    d->closeConnections();
    progress.GaugeChanged(NkTransferGauge::Tablo, 1, 1, DilCevir(u"Transfer işlemleri geri alınıyor..."_s));
    d->data.Sirket_Ds->Close();
    d->data.Yil_Ds->Close();
    d->data.Sirket_DB->Close();
    d->data.MSSQL_MAS->Close();
    if (d->settings.closeFileStore)
        d->settings.closeFileStore();
    // An empty function for a Firebird target, where there is nothing to detach.
    const auto detach = d->settings.target.layout.databaseType == dbtSQLServer ? d->settings.detachFolder
                                                                               : std::function<void(const QString &)>();
    nkTransferUndo(d->settings.settingsFolder, detach);
}

void NkTransferRun::Private::closeConnections()
{
    sourceDb.Close();
    sourceSrDb.Close();
    destDb.Close();
}

// The company and file databases on the target are the ones the login made for
// this transfer; anything else there would be overwritten.
void NkTransferRun::Private::requireOwnTargets()
{
    // The journal's lines are compared with the built paths as exact text, so both must be
    // composed the same way; another spelling of the same path counts as not made by this
    // transfer.
    const QStringList made = NkTransferJournal(settings.settingsFolder + nkTransferJournalFile()).Entries();
    const NkDatabaseLayout layout(settings.target.layout);
    const NkDatabaseNames names = layout.DBAdlari();
    for (const QString &file : {names.SirketDBDosyaAdi, names.DosyaDBDosyaAdi}) {
        const QString path = layout.VeritabaniDizini() + file;
        if (!made.contains(path))
            throw NkError(DilCevir(u"Hedef veritabanı bu transferle oluşturulmadı : "_s) + path);
    }
}

// A year's databases are the transfer's to make: one already at its place (a
// user's own, one left by another installation) would take the copy and, the
// journal not naming it, keep it past a roll-back.
void NkTransferRun::Private::refuseStandingTargets(const NkCompanyYear &year)
{
    // Runs before the year's row is appended, so a refused year leaves no row behind. The first
    // standing kind ends the whole copy.
    NkUpgradeDatabases targets(settings.target);
    for (const auto &kind : NkUpgradeDatabases::YearKinds())
        if (targets.Stands(kind.first, year))
            throw NkError(NkTransferJournal::AlreadyThere(targets.Name(kind.first, year)));
}

// Copies one database from configuring both sides to closing them. An exception skips the closing
// at the end, and Run's closeConnections does it then.
void NkTransferRun::Private::copyDatabase(NkTransferKind kind, const QStringList &excluded,
                                          const NkCompanyYear &sourceYear, const NkCompanyYear &targetYear,
                                          qint64 sirketBlKodu)
{
    // The D1 and D2 databases are copied in batches of 10 rows, the others in batches of 250. As
    // each batch is one target transaction, 1000 rows take about 100 commits in the first case and
    // 4 in the second.
    const bool files = kind == NkTransferKind::D1 || kind == NkTransferKind::D2;
    settings.target.Configure(destDb, kind, targetYear);
    settings.source.Configure(sourceDb, kind, sourceYear);
    destDb.Open();
    const NkReadOnlySource readOnly(sourceDb);
    const QString database = settings.target.DatabaseName(kind, targetYear);
    progress->DatabasesChanged(sourceDb.Params().Value(u"Database"_s), destDb.Params().Value(u"Database"_s));
    QString structureLog;
    // The target needs its full structure before rows arrive. Lines that could not be run are
    // listed as one problem for the whole database, with no key or column, and the copy still goes
    // on.
    const int failures =
        nkTransferBringToVersion(genel, destDb, *data.Sirket_DB, kind, sirketBlKodu, &structureLog);
    if (failures > 0)
        result.problems.append({database, {}, {},
                                DilCevir(u"yapı güncellemesinde %1 satır çalıştırılamadı : "_s).arg(failures)
                                    + structureLog});
    NkTransferCopier copier(genel, sourceDb, destDb, files ? 10 : 250);
    QString current;
    copier.SetProgress([&](const QString &table, qint64 position, qint64 maximum) {
        // The copier reports a table many times as its rows move, so it is counted only when the
        // name changes: reports for A, A, B add 2.
        if (table != current) {
            current = table;
            ++tables;
            counters();
        }
        progress->GaugeChanged(NkTransferGauge::Tablo, position, maximum,
                               DilCevir(u"\"%s\" tablosu aktarılıyor..."_s).replace(u"%s"_s, table)
                                   + positionText(position, maximum));
    });
    copier.Copy(excluded);
    // Taken by value, so the database name can be put before the table; the same table name occurs
    // in the databases of several years and would not tell them apart.
    for (NkTransferProblem problem : copier.Problems()) {
        problem.table = database + u':' + problem.table;
        result.problems.append(problem);
    }
    sourceDb.Close();
    destDb.Close();
    ++databasesDone;
    counters();
}

// Walks the source's companies by key. Each one is posted to the shared dataset, gets its stored
// passwords back and has its years copied before the next, because copyYears reads the target
// company from the dataset's current row.
void NkTransferRun::Private::copyCompanies()
{
    settings.source.Configure(sourceSrDb, NkTransferKind::SRK);
    const NkReadOnlySource readOnly(sourceSrDb);
    progress->DatabasesChanged(sourceSrDb.Params().Value(u"Database"_s),
                               data.Sirket_DB->Params().Value(u"Database"_s));
    TNkAdQuery company;
    company.SetConnection(&sourceSrDb);
    company.SetSQL(u"SELECT * FROM SIRKET ORDER BY BLKODU"_s);
    company.Open();
    const qint64 count = company.RecordCount();
    TNkAdQuery &target = *data.Sirket_Ds;
    if (!target.Active())
        target.Open();
    qint64 position = 0;
    for (; !company.Eof(); company.Next()) {
        progress->GaugeChanged(NkTransferGauge::Sirket, position, count,
                               company.FieldByName(u"SIRKETKODU"_s).AsString() + u" - "_s
                                   + company.FieldByName(u"KISA_ADI"_s).AsString() + positionText(position, count));
        target.Append();
        genel.AssignDsRecord(&company, &target, {});
        // Must follow the assignment, which would otherwise put the source's spelling back. From
        // here on the company code may differ between the two sides.
        if (settings.target.layout.databaseType == dbtSQLServer)
            target.FieldByName(u"SIRKETKODU"_s).SetAsString(TNkGenelCmp::FUPEng(target.FieldByName(u"SIRKETKODU"_s).AsString()));
        target.Post();
        keepEncodedPasswords(company);
        copyYears(company);
        ++position;
        progress->GaugeChanged(NkTransferGauge::Sirket, position, count,
                               company.FieldByName(u"SIRKETKODU"_s).AsString() + u" - "_s
                                   + company.FieldByName(u"KISA_ADI"_s).AsString() + positionText(position, count));
    }
    // the shared dataset shows the passwords as they are stored
    target.Close();
    target.Open();
}

// Posting a new company encodes its passwords; the source's are encoded
// already and are to stay as they are.
void NkTransferRun::Private::keepEncodedPasswords(TNkAdQuery &company)
{
    // The row is found by the source's BLKODU, so this relies on the posted company having kept
    // that key.
    const QString sql = u"UPDATE SIRKET SET MAIL_KUL_PAROLASI=?, FC_KULLANICI_PAROLA=? WHERE BLKODU=?"_s;
    QSqlQuery update(data.Sirket_DB->Database());
    if (!update.prepare(sql))
        throw NkDbError(update.lastError().text(), sql, update.lastError().nativeErrorCode());
    // The order of the names is the order of the question marks in the statement, with the key
    // last.
    for (const QString &name : {u"MAIL_KUL_PAROLASI"_s, u"FC_KULLANICI_PAROLA"_s, u"BLKODU"_s})
        update.addBindValue(company.FieldByName(name).Value());
    if (!update.exec())
        throw NkDbError(update.lastError().text(), sql, update.lastError().nativeErrorCode());
}

// Makes and fills the databases of one company's years, the latest year first. The shared company
// dataset must stand on the target row that belongs to `company`.
void NkTransferRun::Private::copyYears(TNkAdQuery &company)
{
    const qint64 sirketBlKodu = company.FieldByName(u"BLKODU"_s).AsLargeInt();
    TNkAdQuery year;
    year.SetConnection(&sourceSrDb);
    // the key is the source company's own integer
    year.SetSQL(u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU=%1 ORDER BY CALISMA_YILI DESC"_s.arg(sirketBlKodu));
    year.Open();
    const qint64 count = year.RecordCount();
    const QList<NkTransferKind> kinds = nkTransferYearKinds();
    // Added before any of these is copied, so the counter shows the company's full share at once.
    databases += int(count * kinds.size());
    counters();
    TNkAdQuery &target = *data.Yil_Ds;
    // a removal of the company in another program waits for its years' copies
    const auto companyLock = nkCompanyLock(
        NkDatabaseLayout(settings.target.layout).SirketDizini(NkCompanyYear::fromDataSets(*data.Sirket_Ds, year)),
        platform::FolderLock::Kind::Shared, DilCevir(u"Veritabanı transferi"_s));
    // The dataset is shared with the rest of the program, so its Tag goes back to 0 even when a
    // copy raises.
    const auto tagBack = qScopeGuard([&target] { target.Tag = 0; });
    qint64 position = 0;
    for (; !year.Eof(); year.Next()) {
        const QString calismaYili = year.FieldByName(u"CALISMA_YILI"_s).AsString();
        progress->GaugeChanged(NkTransferGauge::Yil, position, count, calismaYili + positionText(position, count));
        progress->GaugeChanged(NkTransferGauge::Tablo, 0, 0,
                               DilCevir(u"Veritabanları kontrol ediliyor ve oluşturuluyor."_s));
        if (!target.Active())
            target.Open();
        refuseStandingTargets(NkCompanyYear::fromDataSets(*data.Sirket_Ds, year));
        target.Append();
        target.Tag = 1;
        genel.AssignDsRecord(&year, &target, {});
        target.Post();
        // The source names come from the source's rows, the target names from the rows just
        // posted, since the company code may have been changed for the target.
        const NkCompanyYear sourceYear = NkCompanyYear::fromDataSets(company, year);
        const NkCompanyYear targetYear = NkCompanyYear::fromDataSets(*data.Sirket_Ds, target);
        // The source company's key goes along for the structure step of each database.
        for (NkTransferKind kind : kinds)
            copyDatabase(kind, {}, sourceYear, targetYear, sirketBlKodu);
        ++position;
        progress->GaugeChanged(NkTransferGauge::Yil, position, count, calismaYili + positionText(position, count));
    }
}
