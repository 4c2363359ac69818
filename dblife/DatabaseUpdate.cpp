/*
 * Brings one database up to the program's structure, and builds the log paths and the closing
 * message that go with such a run. nkUpdateDatabase reads the database's version first and may
 * turn the database away with no more than a log line. Otherwise it installs the server functions,
 * applies the generic items and then the engine's, retypes columns in the normal mode and
 * re-creates the stored procedures. Failures of the installation, the items and the retyping add
 * up in one result. The record of commands not run is closed at the end or left standing for
 * nkReleaseUpdateRecord.
 */
#include "dblife/DatabaseUpdate.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"
#include "core/files/DatabaseLayout.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ColumnRetype.h"
#include "dblife/ServerObjects.h"
#include "dblife/StructureHolders.h"
#include "platform/CodePage1254.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A log that cannot be written does not stop the update.
void appendToLog(const QString &path, const QString &line)
{
    QFile log(path);
    if (log.open(QIODevice::Append))
        log.write(platform::toCodePage1254(line + u"\r\n"_s));
}

// The tables a new database of the creation part is made with that this one
// lacks, looked at before its first item only: a creation of this program cut
// short leaves a database no item may build on (its base objects, GEN_IDT
// among them, come first), while a run stopped inside an item keeps its
// progress table and a database made elsewhere has no GEN_IDT. The base
// structure written here is the Firebird one.
QStringList missingBaseTables(TNkAdConnection &connection, TDatabaseType engine, qint64 version,
                              const QString &creationPart)
{
    // An empty list means "nothing to object to", so another engine or a database with a version
    // above 0 passes without a query.
    if (engine != dbtFirebird || version > 0)
        return {};
    QStringList missing = nkModuleBaseTables(creationPart);
    if (missing.isEmpty())
        return {};
    const QString sql = u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s;
    QSqlQuery tables = nkRunBound(connection, sql);
    // Names are held in upper case here and compared in upper case below, so the spelling in the
    // part's table list does not matter.
    QSet<QString> present;
    while (nkNextRow(tables, sql, &connection))
        present.insert(tables.value(0).toString().toUpper());
    // Without GEN_IDT, or with the progress table present, the check stands aside even if tables
    // are missing.
    if (!present.contains(u"GEN_IDT"_s) || present.contains(NkUpdateProgress::Table))
        return {};
    missing.removeIf([&present](const QString &table) { return present.contains(table.toUpper()); });
    return missing;
}

} // namespace

QString nkUpdateLogFolder(const QString &programDizini, TDatabaseType engine)
{
    const QString folder =
        programDizini + u"Settings/Ini/DBUpdate/"_s + (engine == dbtSQLServer ? u"MS/"_s : u"FB/"_s);
    QDir().mkpath(folder);
    return folder;
}

QString nkUpdateLogPath(const QString &folder, const QString &sirketKodu, const QString &calismaYili,
                        const QString &database)
{
    // Backslashes become slashes because QFileInfo takes a backslash for a separator on Windows
    // only. "C:\Data\ERP.2024.FDB" gives "ERP.2024": just the last extension goes. The
    // four-argument arg() fills its places in one pass, so a "%1" inside a folder or database name
    // stays as it is.
    QString name = database;
    name.replace(u'\\', u'/');
    return u"%1%2_%3_%4.Log"_s.arg(folder, sirketKodu, calismaYili, QFileInfo(name).completeBaseName());
}

QString nkUpdateFinalMessage(int failures, const QString &logFolder, int newerDatabases,
                             const QStringList &keptValues)
{
    // Kept values alone are enough to withhold the plain "completed" text, since the user has data
    // to look at even when no command failed.
    if (failures == 0 && newerDatabases == 0 && keptValues.isEmpty())
        return nkTranslate(u"Veritabanı güncellemesi tamamlandı."_s);
    QStringList lines;
    if (failures > 0)
        lines << nkTranslate(u"Veritabanı güncellemesi %1 komut çalıştırılamadan bitti."_s).arg(failures);
    if (newerDatabases > 0)
        lines << nkTranslate(u"%1 veritabanının sürümü programın sürümünden yeni olduğu için güncellenmedi."_s)
                     .arg(newerDatabases)
              << nkTranslate(u"Eski versiyonu kullanmaktasınız, programınızı güncellemeniz önerilir"_s);
    if (!keptValues.isEmpty())
        lines << nkTranslate(u"Tarihe ya da sayıya çevrilemeyen değerler yanlarındaki sütunlarda saklandı:"_s)
              << keptValues;
    lines << nkTranslate(u"Ayrıntılar: "_s) + logFolder;
    return lines.join(u"\r\n"_s);
}

NkStatementSettings nkStatementSettings(const TNkGenelCmp &genel)
{
    return {genel.DatabaseType, genel.DBCollate, genel.DBIsUnicode(), NkDatabaseLayout::UtilsDizini()};
}

NkProcedureSettings nkProcedureSettings(const TNkGenelCmp &genel)
{
    NkProcedureSettings procedures;
    procedures.engine = genel.DatabaseType;
    procedures.collation = genel.DBCollate;
    procedures.charset = genel.DBCharSet;
    procedures.unicode = genel.DBIsUnicode();
    procedures.programDizini = genel.ProgramDizini();
    return procedures;
}

void nkReleaseUpdateRecord(TNkGenelCmp &genel, TNkAdConnection &connection)
{
    // The record is reached through the database itself, so this works after the applier that
    // wrote it has gone.
    NkUpdateProgress(genel, connection, genel.DatabaseType).release();
}

NkDatabaseUpdateResult nkUpdateDatabase(TNkGenelCmp &genel, TNkAdConnection &connection,
                                        const NkApplySettings &settings, NkUpdateReport *report,
                                        const NkScriptHolder *generic, const NkScriptHolder &engineHolder,
                                        const NkRoutineList &routines, const QString &procedurePart,
                                        const NkProcedureSettings &procedures,
                                        const std::function<void(int done, int planned)> &progress)
{
    NkDatabaseUpdateResult result;
    int done = 0;
    // Starts at 1 for the closing procedure step; the items to run are added once the version has
    // been accepted.
    int planned = 1; // the procedures
    // The caller's settings stay as they are; this copy gets the counting callback, which replaces
    // an itemApplied already set. The callback holds done and planned by reference, so it reports
    // the total as raised further down, and both must outlive the applier's work.
    NkApplySettings counted = settings;
    counted.itemApplied = [&] {
        if (progress)
            progress(++done, planned);
    };
    NkScriptApplier applier(genel, connection, counted, report);
    const qint64 version = applier.structureVersion();
    // The program's version is the higher last version of the two holders; a missing generic
    // holder counts as 0. A database at exactly this version is not turned away: its functions and
    // procedures are still renewed.
    const int programVersion = std::max(generic ? generic->lastVersion() : 0, engineHolder.lastVersion());
    if (version > programVersion) {
        result.newerThanProgram = true;
        appendToLog(settings.logPath,
                    u"Veritabanının sürümü (%1) programın sürümünden (%2) yeni; güncelleme yapılmadı."_s.arg(version).arg(
                        programVersion));
        return result;
    }
    // Must come before the server functions are installed, so that a database cut short in its
    // creation is left as found. The log names at most the first ten missing tables but gives
    // their full number.
    if (const QStringList missing = missingBaseTables(connection, settings.statements.engine, version, procedurePart);
        !missing.isEmpty()) {
        result.baseStructureMissing = true;
        result.failures = 1;
        appendToLog(settings.logPath, u"Veritabanının temel yapısı eksik (%1 tablo yok: %2); güncelleme yapılmadı."_s.arg(
                                          missing.size())
                                          .arg(missing.mid(0, 10).join(u", "_s)));
        return result;
    }
    try {
        // the version read keeps SP_GEN_ID in use on this attachment; the
        // server must not re-create a procedure its requests still run
        connection.Close();
        connection.Open();
        nkInstallServerObjects(connection, settings.statements.engine, procedures.charset, settings.statements.collation);
    } catch (const NkError &error) {
        // An NkError here costs one failure and a log line, and the items still run afterwards.
        ++result.failures;
        appendToLog(settings.logPath, u"   %1 : %2"_s.arg(u"server functions"_s, error.message()));
    }
    // the engine's items start where the generic ones brought the version
    const int genericVersion = generic ? generic->lastVersion() : 0;
    // Example: with the database at 40 and the generic holder ending at 50, the engine's items are
    // counted from 50, not from 40. Counting from 40 would plan items that the generic run has
    // already passed, and the progress would stop short of its total.
    planned += (generic ? applier.itemsToRun(*generic, version) : 0)
               + applier.itemsToRun(engineHolder, std::max<qint64>(version, genericVersion));
    // The first report gives 0 done, so a listener knows the total before the first item ends.
    if (progress)
        progress(done, planned);
    // the record of the commands not run lives until the procedures are made
    if (generic)
        applier.ScriptUygula(*generic, true, {}, false);
    applier.ScriptUygula(engineHolder, false, routines, false);
    // Runs after the items, so it sees the columns in the state the items left them, and before
    // the procedures are re-created.
    if (settings.mode == NkUpdateMode::Normal) {
        const NkRetypeResult retyped =
            nkRetypeColumns(connection, settings.statements.engine, nkModuleRetypedColumns(procedurePart),
                            [&](const QString &line) { appendToLog(settings.logPath, line); });
        result.keptValues = retyped.kept;
        result.failures += retyped.failures;
    }
    QStringList scripts;
    RecreateStoredProcedures(genel, scripts, connection, procedurePart, procedures);
    // Exactly one of two ends: the record stays for the caller to drop with nkReleaseUpdateRecord,
    // and recordKept says whether there is one, or endRun closes it here.
    if (settings.keepRecord)
        result.recordKept = applier.recordOpen();
    else
        applier.endRun();
    if (progress)
        progress(++done, planned);
    // Added, not assigned: the installation and the retyping may have counted failures already.
    result.failures += applier.failures();
    return result;
}
