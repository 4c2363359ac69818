/*
 * Brings the ticked company-years of an older installation into the current one, one after
 * another, and takes back the one at which an error stops the run. Run opens the source company
 * database; companyYear then locks the company's folder, copies the databases in the way the
 * source type asks for, and removes its journal. Folders and year databases are entered in that
 * journal before they are made, so a roll-back finds them even after a broken run. One source and
 * one target connection serve all copies and are reopened for each database. Errors rise as
 * NkError to Run, which turns them into the result, the log and the state file.
 */
#include "dblife/NkUpgradeRun.h"

#include "core/NkServersOffForRun.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/RunLocks.h"
#include "core/db/NkKeptConnections.h"
#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextFile.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"
#include "dblife/NkReadOnlySource.h"
#include "dblife/NkTransferJournal.h"
#include "dblife/NkTransferStructure.h"
#include "dblife/NkUpgradeDatabases.h"
#include "dblife/NkUpgradeOlderCompany.h"
#include "dblife/NkUpgradeTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// First field of a tab-separated journal entry. A row has five fields: this mark, the database
// (SRK or D1), the table, the key column and the key. A folder has two: its mark and the path. An
// entry of another shape is taken for a database name.
const QString RowMark = u"ROW"_s;

const QString FolderMark = u"DIR"_s;

// The year databases of the previous version in their order of copying: list name, target kind, file.
struct YearKind
{
    QString name;
    NkTransferKind kind;
    QString file;
};
// The list name and the target kind differ twice: OM is written to PO and IM to ID. A file that
// the source year does not have is passed over when the list is worked through.
const QList<YearKind> YearKinds{{u"IK"_s, NkTransferKind::IK, u"IKAYNAK.FDB"_s},
                                {u"OM"_s, NkTransferKind::PO, u"PELMAR.FDB"_s},
                                {u"GM"_s, NkTransferKind::GM, u"GMUHASEBE.FDB"_s},
                                {u"IM"_s, NkTransferKind::ID, u"IMUHASEBE.FDB"_s},
                                {u"D2"_s, NkTransferKind::D2, u"DOSYA_2.FDB"_s}};

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Z0-9_$]{1,63}$"_s);
    return plain.match(name).hasMatch();
}

qint64 count(TNkAdConnection &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = nkRunBound(connection, sql, values);
    // No row and a NULL both count as 0; a failing query throws instead.
    return nkNextRow(query) ? query.value(0).toLongLong() : 0;
}

void execute(TNkAdConnection &connection, const QString &sql, const QVariantList &values)
{
    // Each deletion is committed by itself, so what has been taken back stays so when a later
    // entry fails.
    connection.StartTransaction();
    nkRunBound(connection, sql, values);
    connection.Commit();
}

// Takes back one journal entry: a row of the company or file database by its
// key, a folder the run made (when nothing else is in it), or a database.
void undoEntry(const QString &entry, const NkTransferSide &target, TNkAdConnection &company,
               NkUpgradeDatabases &databases)
{
    const QStringList parts = entry.split(u'\t');
    if (parts.value(0) == FolderMark && parts.size() == 2) {
        // Stale locks are swept first because rmdir removes only an empty folder. One that still
        // holds something stays, and that is no error.
        platform::FolderLock::SweepStale(parts[1]);
        QDir().rmdir(parts[1]);
        return;
    }
    if (parts.value(0) == RowMark && parts.size() == 5) {
        const QString &table = parts[2];
        const QString &keyColumn = parts[3];
        // The names come out of a file and go into the statement's text, so they must be plain;
        // the key alone can be bound.
        if (!isPlainName(table) || !isPlainName(keyColumn))
            throw NkError(u"Geçersiz günlük satırı: %1"_s.arg(entry));
        const QString sql = u"DELETE FROM %1 WHERE %2=?"_s.arg(table, keyColumn);
        // Rows of the file database need a connection of their own, opened for the one deletion
        // and gone with it. All other rows go through the company connection, which stays open for
        // the entries that follow.
        if (parts[1] == u"D1"_s) {
            TNkAdConnection files;
            target.Configure(files, NkTransferKind::D1);
            files.Open();
            execute(files, sql, {parts[4]});
            return;
        }
        if (!company.Connected())
            company.Open();
        execute(company, sql, {parts[4]});
        return;
    }
    // createYearDatabases enters the bare database name without a mark, so it arrives here.
    databases.Remove(entry);
}

void rollBack(const NkTransferJournal &journal, const NkTransferSide &target, TNkAdConnection &company)
{
    NkUpgradeDatabases databases(target);
    journal.RollBack([&](const QString &entry) { undoEntry(entry, target, company, databases); },
                     NkDatabaseLayout(target.layout).VeritabaniDizini());
}

} // namespace

QString NkUpgradeResult::Message() const
{
    if (!Succeeded())
        return nkTranslate(u"İşlem sırasında hata meydana geldi."_s) + u"\r\n"_s + hataBilgisi + u"\r\n"_s + error;
    QString text = nkTranslate(u"Pelmar7 Upgrade işlemi tamamlandı."_s);
    if (!problems.isEmpty())
        text += u"\r\n"_s + nkTranslate(u"Aktarılamayan kayıt sayısı : "_s) + QString::number(problems.size())
                + u" ("_s + NkUpgradeRun::LogFile() + u')';
    return text;
}

// This file's presence means that a company-year was begun and not completed: companyYear removes
// it at the end, and RollBackInterrupted looks for it.
QString NkUpgradeRun::JournalFile()
{
    return u"UpGrade.Journal"_s;
}
// Written at the end of a run whether it succeeded or failed.
QString NkUpgradeRun::LogFile()
{
    return u"UpGradeError.ini"_s;
}
// The ticks a failed run leaves behind; a completed run removes the file.
QString NkUpgradeRun::StateFile()
{
    return u"UpGradeSrk.ini"_s;
}
// Written only when the failure was a database error that carries its statement.
QString NkUpgradeRun::StatementFile()
{
    return u"UpgradeSQL.Txt"_s;
}

// Gives the path with the name as it is spelled on the disk, which matters where file names are
// case-sensitive: SIRKET.FDB also finds Sirket.fdb. Folders match too, as YearFolder needs.
// Without a match the plain joined path comes back, so a caller has to test whether it exists or
// let the opening fail.
QString NkUpgradeRun::FindFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}

// What the steps of a run share. There is no constructor: the first three members are filled in
// this order when the object is made, so a new member belongs behind them. source and target
// change their database from copy to copy, while sourceCompany stays open for the whole run.
struct NkUpgradeRun::Private
{
    TNkGenelCmp &genel;
    TNkAdConnection &company;
    NkUpgradeSettings settings;
    TNkAdConnection source;
    TNkAdConnection target;
    TNkAdConnection sourceCompany;
    // Empty until Run has opened sourceCompany. Declared behind the connection it is made from, so
    // it is destroyed before it.
    std::optional<NkReadOnlySource> sourceCompanyReadOnly;
    NkUpgradeResult result;
    QStringList log;
    QStringList companyKeys;
    Progress progress;
    int kaynakTipi = 0;
    int limit = 100;
    // Made anew for each company-year and null before the first, which Run tests before it rolls
    // back.
    std::unique_ptr<NkTransferJournal> journal;
    QString failedStatement;

    void gauge(NkUpgradeGauge which, qint64 position, qint64 maximum, const QString &text)
    {
        if (progress)
            progress(which, position, maximum, text);
    }
    void openSource(TNkAdConnection &connection, const QString &path);
    void openTarget(NkTransferKind kind, const NkUpgradeCompanyYear &row);
    NkUpgradeCopy makeCopy(const NkUpgradeCompanyYear &row, const QString &kind);
    void copyDatabase(const QString &kind, const QString &sourcePath, NkTransferKind target,
                      const NkUpgradeCompanyYear &row);
    void companyYear(const NkUpgradeCompanyYear &row);
    void previousVersionYear(const NkUpgradeCompanyYear &row);
    void olderProductYear(const NkUpgradeCompanyYear &row);
    void olderModule(const QString &module, NkTransferKind kind, const NkUpgradeCompanyYear &row,
                     const NkUpgradeOlderCompanyResult &made, const QString &kpbSimgesi);
    void bringTargetToStructure(NkTransferKind kind, qint64 companyKey);
    void orderSystem(const NkUpgradeCompanyYear &row);
    // The company-year's main database file of the source kind.
    QString mainFile(const NkUpgradeCompanyYear &row) const;
    void journalRow(const QString &database, const QString &table, const QString &keyColumn, const QVariant &key)
    {
        // The row of SIRKET is left out, so a roll-back keeps the company itself. Another row, say
        // key 15 of SIRKET_YIL, gives the fields ROW, SRK, SIRKET_YIL, the key column and 15, the
        // five that undoEntry counts on.
        if (table != u"SIRKET"_s)
            journal->Enter(QStringList{RowMark, database, table, keyColumn, key.toString()}.join(u'\t'), false);
    }
    void createYearDatabases(const NkUpgradeCompanyYear &row, const QString &year);
    // A year database is written only where this company-year made it: one
    // that stood before (the target's own year, a user's file at its place)
    // keeps what it holds.
    void requireMadeHere(const QString &name)
    {
        // The journal is asked first, since a database made by this company-year also exists by
        // now. A name that is neither entered nor present passes.
        if (!journal->Entries().contains(name) && NkUpgradeDatabases(settings.target).Exists(name))
            throw NkError(NkTransferJournal::AlreadyThere(name));
    }
    void makeFolder(const QString &folder);
    QString yearFolder(const NkUpgradeCompanyYear &row) const;
    // The target's non-unique indices are switched on again before it closes.
    void closeTarget()
    {
        // Indices can be switched only over an open connection. If that throws, Close is not
        // reached, and closeAll closes the connection itself.
        if (target.Connected())
            genel.DBIndexSetEnabled(&target, true);
        target.Close();
    }
    // Serves the good end and the failed one. Trouble with the indices is logged and not thrown,
    // so that sourceCompany is still closed and the first error is not replaced by this one.
    void closeAll()
    {
        source.Close();
        try {
            closeTarget();
        } catch (const NkError &error) {
            log << error.message();
            target.Close();
        }
        sourceCompany.Close();
        sourceCompanyReadOnly.reset();
    }
    void writeLog();
};

NkUpgradeRun::NkUpgradeRun(TNkGenelCmp &genel, TNkAdConnection &company, NkUpgradeSettings settings)
    : d(std::make_unique<Private>(genel, company, std::move(settings)))
{
}

// Defined here, where Private is a complete type, so that d can delete it.
NkUpgradeRun::~NkUpgradeRun() = default;

void NkUpgradeRun::Private::openSource(TNkAdConnection &connection, const QString &path)
{
    // The settings for the company database supply the connection's parameters for every source
    // file; only the path is then replaced by the file wanted.
    settings.source.Configure(connection, NkTransferKind::SRK);
    connection.Params().SetValue(u"Database"_s, path);
    log << u"\"%1\" Database bağlantısı yapılıyor"_s.arg(path);
    connection.Open();
    log << u"\"%1\" Database bağlantısı yapıldı"_s.arg(path);
}

void NkUpgradeRun::Private::openTarget(NkTransferKind kind, const NkUpgradeCompanyYear &row)
{
    NkCompanyYear year;
    year.sirketKodu = row.srKodu;
    year.calismaYili = row.cYili;
    // The last target gets its indices back and is closed before the shared connection is set up
    // for another database.
    closeTarget();
    // For the shared databases the test is left out: they hold other data as well, and the rows
    // added to them are journalled one by one instead.
    if (settings.target.IsYearKind(kind))
        requireMadeHere(settings.target.DatabaseName(kind, year));
    settings.target.Configure(target, kind, year);
    const QString path = target.Params().Value(u"Database"_s);
    log << u"\"%1\" Database bağlantısı yapılıyor"_s.arg(path);
    target.Open();
    // the non-unique indices wait until the database is filled
    genel.DBIndexSetEnabled(&target, false);
    log << u"\"%1\" Database bağlantısı yapıldı"_s.arg(path);
}

QString NkUpgradeRun::Private::yearFolder(const NkUpgradeCompanyYear &row) const
{
    return YearFolder(settings.sourceFolder, row);
}

QString NkUpgradeRun::YearFolder(const QString &sourceFolder, const NkUpgradeCompanyYear &row)
{
    // The row's own data path is used when it is marked as in use, otherwise the source folder.
    // From /veri, company 001 and year 2020 come to /veri/001/2020/, with each of the last two
    // levels found whatever its case.
    QString folder = row.veriyoluKul ? QDir::fromNativeSeparators(row.veriyolu) : sourceFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    folder = FindFile(folder, row.srKoduOrj);
    return FindFile(folder, row.cYili) + u'/';
}

void NkUpgradeRun::Private::createYearDatabases(const NkUpgradeCompanyYear &row, const QString &year)
{
    gauge(NkUpgradeGauge::Kayitlar, 0, 0, nkTranslate(u"Veritabanları kontrol ediliyor ve oluşturuluyor."_s));
    NkCompanyYear companyYear;
    companyYear.sirketKodu = row.srKodu;
    companyYear.calismaYili = year;
    NkUpgradeDatabases databases(settings.target);
    for (const auto &[kind, part] : NkUpgradeDatabases::YearKinds()) {
        const QString name = databases.Name(kind, companyYear);
        const QString file = databases.CreationFile(kind, companyYear);
        makeFolder(QFileInfo(file).absolutePath());
        // Entered before the database is made: a run broken off in between leaves an entry without
        // a database, never a database that no entry names. The second argument tells the journal
        // whether it stood there already.
        journal->Enter(name, databases.Stands(kind, companyYear));
        settings.createDatabase(file, row.srKodu, year, part);
    }
}

// Each folder level the run makes is entered first, so a roll-back takes the empty ones away again.
void NkUpgradeRun::Private::makeFolder(const QString &folder)
{
    QStringList missing;
    // Climbs to the nearest folder that exists and puts each missing level in front, so the list
    // runs from the outside in. With /a present, /a/b/c gives /a/b and then /a/b/c, the order
    // mkdir needs, as it makes one level at a time.
    for (QString level = QDir::cleanPath(folder); !QFileInfo::exists(level); level = QFileInfo(level).absolutePath())
        missing.prepend(level);
    for (const QString &level : missing) {
        journal->Enter(FolderMark + u'\t' + level, false);
        if (!QDir().mkdir(level))
            throw NkError(u"%1 oluşturulamadı"_s.arg(level));
    }
}

NkUpgradeCopy NkUpgradeRun::Private::makeCopy(const NkUpgradeCompanyYear &row, const QString &kind)
{
    NkUpgradeCopy copy(genel, source, target);
    copy.kaynakTipi = kaynakTipi;
    copy.limit = limit;
    copy.azeri = settings.azeri;
    copy.sirketAnahtarlari = companyKeys;
    copy.row = row;
    copy.dateCorrections = settings.dateCorrections;
    copy.sourceCompany = &sourceCompany;
    copy.targetCompany = &target;
    copy.progress = progress;
    copy.rowPosted = settings.rowPosted;
    // These lookups ask the shared target connection, so their answers hold only while it is open
    // on the company database.
    copy.links.companyExists = [this](const QString &code) {
        return count(target, u"SELECT COUNT(*) FROM SIRKET WHERE SIRKETKODU=?"_s, {code}) > 0;
    };
    copy.links.companyKeyExists = [this](qint64 key) {
        return count(target, u"SELECT COUNT(*) FROM SIRKET WHERE BLKODU=?"_s, {key}) > 0;
    };
    copy.links.yearExists = [this](qint64 key, const QString &year) {
        return count(target, u"SELECT COUNT(*) FROM SIRKET_YIL WHERE BLMASKODU=? AND CALISMA_YILI=?"_s, {key, year})
               > 0;
    };
    // The row is captured by value, so the callback does not depend on the caller's reference.
    copy.links.createYearDatabases = [this, row](const QString &year) { createYearDatabases(row, year); };
    copy.links.companiesChanged = settings.companiesChanged;
    // rows of the shared databases are taken back one by one; the company row stays
    if (kind == u"SRK"_s || kind == u"SRK_GENEL"_s || kind == u"D1"_s) {
        // SRK_GENEL is a further pass over the company database, so its rows are entered under SRK
        // as well. The year databases need no row entries: a roll-back removes them whole.
        const QString database = kind == u"D1"_s ? u"D1"_s : u"SRK"_s;
        copy.links.rowInserted = [this, database](const QString &table, const QString &keyColumn, const QVariant &key) {
            journalRow(database, table, keyColumn, key);
        };
    }
    return copy;
}

void NkUpgradeRun::Private::copyDatabase(const QString &kind, const QString &sourcePath, NkTransferKind targetKind,
                                         const NkUpgradeCompanyYear &row)
{
    // The target goes first, so a year database that must not be written stops the copy before the
    // source is opened.
    openTarget(targetKind, row);
    openSource(source, sourcePath);
    const NkReadOnlySource readOnly(source);
    NkUpgradeCopy copy = makeCopy(row, kind);
    // Runs on an error too, so the log, the problems and the hataBilgisi of a failed copy still
    // reach the result. It must stand below the copy, to run before the copy is destroyed.
    const auto keep = qScopeGuard([&] {
        log << copy.Log();
        result.problems << copy.Problems();
        result.hataBilgisi = copy.HataBilgisi();
    });
    copy.VeritabaniAktar(kind);
    // After an error this line is not reached and closeAll closes the source. The target stays
    // open until the next openTarget or closeTarget.
    source.Close();
}

void NkUpgradeRun::Private::companyYear(const NkUpgradeCompanyYear &row)
{
    const QString caption =
        nkTranslate(u"Aktarılan Şirket"_s) + u" : "_s + row.srKodu + u" - "_s + row.srAdi + u" \\ "_s + row.cYili;
    log << u"### "_s + caption;
    // Otherwise a failure before the first copy would be reported with the text of the
    // company-year before it.
    result.hataBilgisi.clear();
    journal = std::make_unique<NkTransferJournal>(settings.settingsFolder + JournalFile());
    // a removal of the company in another program waits for its year; the folder is made first to be held
    NkCompanyYear targetYear;
    targetYear.sirketKodu = row.srKodu;
    targetYear.calismaYili = row.cYili;
    const QString companyFolder = NkDatabaseLayout(settings.target.layout).SirketDizini(targetYear);
    makeFolder(companyFolder);
    // Held until this method returns or throws, so it is released before Run begins a roll-back
    // that may remove the folder.
    const auto companyLock =
        nkCompanyLock(companyFolder, platform::FolderLock::Kind::Shared, nkTranslate(u"Pelmar7 Upgrade"_s));
    if (kaynakTipi == 0)
        previousVersionYear(row);
    else
        olderProductYear(row);
    // Comes after the copies, for both kinds of source, because it works on the PO database they
    // have filled.
    orderSystem(row);
    // Switching the indices on can still fail, so it is done while the journal exists and the
    // company-year can be taken back. A journal left behind would let RollBackInterrupted undo a
    // finished year, which is why a failed removal is an error, unless there was no file to
    // remove.
    closeTarget();
    // the company-year stands: nothing of it is to be taken back any more
    if (!QFile::remove(settings.settingsFolder + JournalFile()) && journal->Exists())
        throw NkError(u"%1 silinemedi"_s.arg(settings.settingsFolder + JournalFile()));
}

void NkUpgradeRun::Private::previousVersionYear(const NkUpgradeCompanyYear &row)
{
    // The company database leads: its copy is handed the callback that makes the year databases,
    // and openTarget accepts a year database that exists only when this company-year has entered
    // it.
    copyDatabase(u"SRK"_s, FindFile(settings.sourceFolder, u"SIRKET.FDB"_s), NkTransferKind::SRK, row);
    // the file database comes over once, while the installation has none of its rows
    openTarget(NkTransferKind::D1, row);
    if (count(target, u"SELECT COUNT(*) FROM DOSYA"_s) < 1)
        copyDatabase(u"D1"_s, FindFile(settings.sourceFolder, u"DOSYA.FDB"_s), NkTransferKind::D1, row);
    // A row without a year brings only the company and file databases and is not reported as a
    // converted year.
    if (row.cYili.isEmpty())
        return;
    const QString folder = yearFolder(row);
    for (const YearKind &year : YearKinds) {
        const QString file = FindFile(folder, year.file);
        if (QFileInfo::exists(file))
            copyDatabase(year.name, file, year.kind, row);
    }
    openTarget(NkTransferKind::SRK, row);
    // a count that cannot be read stops the company-year: the general tables would go wrong either way
    const qint64 years = count(target, u"SELECT COUNT(*) FROM SIRKET_YIL WHERE BLMASKODU NOT IN (SELECT BLKODU "
                                       "FROM SIRKET WHERE SIRKETKODU = 'DEMO_PELMAR')"_s);
    // The years of DEMO_PELMAR are left out of the count, so 1 means that the year just copied is
    // the only real one. The general tables come over with it; at the second year the count is 2
    // and they are left as they are.
    if (years == 1)
        copyDatabase(u"SRK_GENEL"_s, FindFile(settings.sourceFolder, u"SIRKET.FDB"_s), NkTransferKind::SRK, row);
    result.convertedYears << row.cYiliBlKodu;
}

void NkUpgradeRun::Private::olderProductYear(const NkUpgradeCompanyYear &row)
{
    openTarget(NkTransferKind::SRK, row);
    // Writes the company and its year first, through the same journal and callbacks as the
    // previous version's copy. The keys it returns are needed below for the structure update and
    // the list of converted years.
    NkUpgradeOlderCompany company(genel, sourceCompany, target);
    company.rowInserted = [this](const QString &table, const QString &keyColumn, const QVariant &key) {
        journalRow(u"SRK"_s, table, keyColumn, key);
    };
    company.createYearDatabases = [this, row](const QString &year) { createYearDatabases(row, year); };
    company.companiesChanged = settings.companiesChanged;
    const NkUpgradeOlderCompanyResult made = company.Aktar(row, log);
    if (row.cYili.isEmpty())
        return;
    const QString main = mainFile(row);
    // Stays empty when the main file is missing or AYAR has no row.
    QString kpbSimgesi;
    if (QFileInfo::exists(main)) {
        openSource(source, main);
        const NkReadOnlySource readOnly(source);
        log << u"AYAR Tablosundan KPB Simgesi alınıyor"_s;
        QSqlQuery symbol = nkRunBound(source, u"SELECT PARA_SIMGE FROM AYAR"_s);
        kpbSimgesi = nkNextRow(symbol) ? symbol.value(0).toString() : QString();
        // Lets go of the result before its connection is closed.
        symbol = QSqlQuery();
        source.Close();
    }
    olderModule(u"OM"_s, NkTransferKind::PO, row, made, kpbSimgesi);
    olderModule(u"GM"_s, NkTransferKind::GM, row, made, kpbSimgesi);
    olderModule(u"IM"_s, NkTransferKind::ID, row, made, kpbSimgesi);
    // Without a key there is no year to hand to the structure update that follows the run.
    if (made.yearKey > 0)
        result.convertedYears << made.yearKey;
}

// A ticked module whose routines exist; the ledgers only where the target's year has their database.
void NkUpgradeRun::Private::olderModule(const QString &module, NkTransferKind kind, const NkUpgradeCompanyYear &row,
                                        const NkUpgradeOlderCompanyResult &made, const QString &kpbSimgesi)
{
    // A module that is not ticked or has no routine is passed over without an error, and so is a
    // ledger whose database the target year lacks. PO is not tested and goes straight to
    // openTarget.
    const auto routine = settings.olderProductRoutines.constFind(module);
    if (!settings.modules.contains(module) || routine == settings.olderProductRoutines.cend())
        return;
    NkCompanyYear year;
    year.sirketKodu = row.srKodu;
    year.calismaYili = row.cYili;
    if (kind != NkTransferKind::PO && !NkUpgradeDatabases(settings.target).Exists(settings.target.DatabaseName(kind, year)))
        return;
    openTarget(kind, row);
    bringTargetToStructure(kind, made.companyKey);
    openSource(source, mainFile(row));
    const NkReadOnlySource readOnly(source);
    NkUpgradeCopy copy = makeCopy(row, module);
    copy.kpbSimgesi = kpbSimgesi;
    // DM has no pass of its own here; its tick only sets a flag for the routines of the other
    // modules.
    copy.demirbas = settings.modules.contains(u"DM"_s);
    // As in copyDatabase, the findings are kept even when a routine throws.
    const auto keep = qScopeGuard([&] {
        log << copy.Log();
        result.problems << copy.Problems();
        result.hataBilgisi = copy.HataBilgisi();
    });
    copy.GeneratorAktar();
    routine.value()(copy);
    source.Close();
}

// A module database of an older product's year is made at its base
// structure; the routines write the program's tables and columns, so it is
// brought to the program's structure before anything is written into it.
// A line that fails stops the company-year, which takes the database back.
void NkUpgradeRun::Private::bringTargetToStructure(NkTransferKind kind, qint64 companyKey)
{
    QString structureLog;
    const int failures = nkTransferBringToVersion(genel, target, company, kind, companyKey, &structureLog);
    if (failures > 0)
        throw NkError(nkTranslate(u"\"%1\" veritabanı programın yapı sürümüne getirilemedi; yapı güncellemesinde %2 "
                                  "satır çalıştırılamadı : %3"_s)
                          .arg(target.Params().Value(u"Database"_s))
                          .arg(failures)
                          .arg(structureLog));
}

QString NkUpgradeRun::Private::mainFile(const NkUpgradeCompanyYear &row) const
{
    // The position is the source type: 0 gives PELMAR.FDB, 1 SEFRANO.FDB and 2 DRAVELLU.FDB. The
    // order must follow those numbers; any other number gives an empty name.
    static const QStringList files{u"PELMAR.FDB"_s, u"SEFRANO.FDB"_s, u"DRAVELLU.FDB"_s};
    return FindFile(yearFolder(row), files.value(kaynakTipi));
}

// The old order system becomes the advanced one, also when nothing else of the year came over.
void NkUpgradeRun::Private::orderSystem(const NkUpgradeCompanyYear &row)
{
    if (row.cYili.isEmpty())
        return;
    const QString main = mainFile(row);
    // A year without its main file has no order system to convert, which is no error.
    if (!QFileInfo::exists(main))
        return;
    openSource(source, main);
    const NkReadOnlySource readOnly(source);
    openTarget(NkTransferKind::PO, row);
    NkUpgradeCopy copy = makeCopy(row, u"OM"_s);
    copy.SiparisSistemiDuzenle(source);
    source.Close();
}

void NkUpgradeRun::Private::writeLog()
{
    // The problems are added to a copy, so that writing the log twice in one run does not repeat
    // them in it.
    QStringList lines = log;
    for (const NkTransferProblem &problem : result.problems)
        lines << QStringList{problem.table, problem.key, problem.column, problem.reason}.join(u'\t');
    nkWriteTextLines(settings.settingsFolder + LogFile(), lines, NkFileAccess::OwnerOnly);
}

NkUpgradeResult NkUpgradeRun::Run(int kaynakTipi, const QList<NkUpgradeCompanyYear> &rows, const Progress &progress)
{
    d->kaynakTipi = kaynakTipi;
    d->progress = progress;
    d->result = {};
    d->limit = nkUpgradeLimit(d->settings.programFolder);
    // This and the next object last until Run returns, so they also cover the roll-back and the
    // structure update.
    const NkKeptConnections::Hold ownConnections;
    const NkServersOffForRun serversOff(d->settings.serversActive);
    QStringList state;
    qint64 ticked = 0;
    for (const NkUpgradeCompanyYear &row : rows) {
        // Takes in the companies of all rows, ticked or not, and each key once, though a company
        // has a row for every year.
        if (!d->companyKeys.contains(QString::number(row.blKodu)))
            d->companyKeys << QString::number(row.blKodu);
        state << row.Name() + (row.aktif ? u"=-1"_s : u"=0"_s);
        ticked += row.aktif ? 1 : 0;
    }
    const QString folder = d->settings.settingsFolder;
    qint64 done = 0;
    // Tells the error branch which company-year to take back: null before the first one starts and
    // again once all are through.
    const NkUpgradeCompanyYear *current = nullptr;
    try {
        d->openSource(d->sourceCompany, FindFile(d->settings.sourceFolder, u"SIRKET.FDB"_s));
        d->sourceCompanyReadOnly.emplace(d->sourceCompany);
        d->log << u"\"SourceSirket_DB\" bağlantı sağlandı"_s << u"Aktarım başlatıldı"_s;
        d->gauge(NkUpgradeGauge::Sirket, 0, ticked, {});
        for (int i = 0; i < rows.size(); ++i) {
            if (!rows[i].aktif)
                continue;
            current = &rows[i];
            d->companyYear(rows[i]);
            // A finished company-year loses its tick. If the second of three ticked rows fails,
            // the state file holds 0 for the first and -1 for the other two, the ones still to be
            // done.
            state[i] = rows[i].Name() + u"=0"_s;
            d->gauge(NkUpgradeGauge::Sirket, ++done, ticked, {});
        }
        // The year databases stand complete from here on, so a later error, one from the structure
        // update included, rolls nothing back.
        current = nullptr;
        d->closeAll();
        QFile::remove(folder + StateFile());
        d->log << u"### İŞLEM TAMAMLANDI ###"_s;
        d->writeLog();
        d->gauge(NkUpgradeGauge::Sirket, 0, 0,
                 nkTranslate(u"Tüm şirketler için DBUpdate işlemleri gerçekleştiriliyor."_s));
        // Called after the connections are closed and the log is written. An error from it lands
        // in the branch below, which writes the log again with that error in it.
        if (d->settings.structureUpdate)
            d->settings.structureUpdate(d->result.convertedYears);
        return d->result;
    } catch (const NkError &error) {
        d->result.error = error.message();
        if (const auto *dbError = dynamic_cast<const NkDbError *>(&error))
            d->failedStatement = dbError->statement();
    }
    // Comes before the roll-back, as a database that is still open could not be removed.
    d->closeAll();
    if (current && d->journal) {
        try {
            rollBack(*d->journal, d->settings.target, d->company);
        } catch (const NkError &error) {
            // A failing roll-back is only logged; the result keeps the error that stopped the run.
            d->log << error.message();
        }
    }
    // A failed run reports no converted years. Those finished before the error stay in the target
    // all the same, and their ticks are gone from the state.
    d->result.convertedYears.clear();
    d->log << d->result.error << d->result.hataBilgisi;
    d->writeLog();
    nkWriteTextLines(folder + StateFile(), state);
    if (!d->failedStatement.isEmpty())
        nkWriteTextLines(folder + StatementFile(), {d->failedStatement}, NkFileAccess::OwnerOnly);
    return d->result;
}

NkTransferSide NkUpgradeRun::InstallationSide(const TNkGenelCmp &genel, TNkAdConnection &company)
{
    static constexpr NkSettingKey DbInstance{"DB_INSTANCE", ""};
    NkTransferSide side;
    side.layout = NkLayoutSettings::fromSettings(genel.DatabaseType);
    side.characterSet = genel.DBCharSet;
    side.user = genel.DBUserName;
    side.password = genel.DBPassword;
    side.instance = nkSetting(DbInstance);
    side.application = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const NkConnectionParams &params = company.Params();
    // An empty server leaves the value the side starts with, whereas the port is taken over even
    // when empty.
    if (!params.Value(u"Server"_s).isEmpty())
        side.server = params.Value(u"Server"_s);
    side.port = params.Value(u"Port"_s);
    return side;
}

// Takes back the company-year of a run that ended before its own roll-back, such as one whose
// process was killed. False means there was no journal and nothing was touched. The folder must
// end in its separator, because the file name is simply appended. Unlike Run, this method does not
// catch an error from the roll-back but leaves it to the caller.
bool NkUpgradeRun::RollBackInterrupted(const QString &settingsFolder, const NkTransferSide &target,
                                       TNkAdConnection &company)
{
    const NkTransferJournal journal(settingsFolder + JournalFile());
    if (!journal.Exists())
        return false;
    rollBack(journal, target, company);
    return true;
}
