#include "dblife/DatabaseUpdate.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseLayout.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ServerObjects.h"
#include "platform/CodePage1254.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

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
    QString name = database;
    name.replace(u'\\', u'/');
    return u"%1%2_%3_%4.Log"_s.arg(folder, sirketKodu, calismaYili, QFileInfo(name).completeBaseName());
}

QString nkUpdateFinalMessage(int failures, const QString &logFolder)
{
    if (failures == 0)
        return u"Veritabanı güncellemesi tamamlandı."_s;
    return u"Veritabanı güncellemesi %1 komut çalıştırılamadan bitti.^MAyrıntılar: %2"_s.arg(failures).arg(logFolder);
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

int nkUpdateDatabase(TNkGenelCmp &genel, TNkAdConnection &connection, const NkApplySettings &settings,
                     NkUpdateReport *report, const NkScriptHolder *generic, const NkScriptHolder &engineHolder,
                     const NkRoutineList &routines, const QString &procedurePart,
                     const NkProcedureSettings &procedures)
{
    int failures = 0;
    try {
        nkInstallServerObjects(connection, settings.statements.engine, procedures.charset, settings.statements.collation);
    } catch (const NkError &error) {
        ++failures;
        QFile log(settings.logPath);
        if (log.open(QIODevice::Append))
            log.write(platform::toCodePage1254(u"   %1 : %2\r\n"_s.arg(u"server functions"_s, error.message())));
    }
    NkScriptApplier applier(genel, connection, settings, report);
    if (generic)
        applier.ScriptUygula(*generic, true);
    applier.ScriptUygula(engineHolder, false, routines);
    QStringList scripts;
    RecreateStoredProcedures(genel, scripts, connection, procedurePart, procedures);
    return failures + applier.failures();
}
