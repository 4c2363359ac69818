#include "dblife/ScriptApplier.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/UpdateReport.h"
#include "platform/CodePage1254.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString versionGenerator = u"VERSION_ID_GEN"_s;

QString errorText(const std::exception &error)
{
    if (const auto *nk = dynamic_cast<const NkError *>(&error))
        return nk->message();
    return QString::fromUtf8(error.what());
}

} // namespace

NkScriptApplier::NkScriptApplier(TNkGenelCmp &genel, TNkAdConnection &connection, NkApplySettings settings,
                                 NkUpdateReport *report)
    : m_genel(genel), m_connection(connection), m_settings(std::move(settings)), m_report(report),
      m_progress(genel, connection, m_settings.statements.engine)
{
}

qint64 NkScriptApplier::structureVersion()
{
    const qint64 version = m_genel.NewKodu(&m_connection, versionGenerator, 0);
    return version > 0 ? version : 0;
}

bool NkScriptApplier::itemRuns(const NkScriptItem &item, qint64 version) const
{
    return m_settings.mode != NkUpdateMode::Normal || item.Name.toLongLong() > version;
}

int NkScriptApplier::itemsToRun(const NkScriptHolder &holder, qint64 version) const
{
    return int(std::count_if(holder.items.cbegin(), holder.items.cend(),
                             [&](const NkScriptItem &item) { return itemRuns(item, version); }));
}

int NkScriptApplier::ScriptUygula(const NkScriptHolder &holder, bool withTokens, const NkRoutineList &routines,
                                  bool runEnds)
{
    // A log that cannot be written does not stop the update. Unbuffered, so
    // a killed run's log keeps every line it got to.
    m_log.setFileName(m_settings.logPath);
    if (!m_log.open(QIODevice::Append | QIODevice::Unbuffered))
        m_log.setFileName(QString());
    const qint64 version = structureVersion();
    int applied = 0;
    bool recording = m_settings.mode == NkUpdateMode::Normal;
    for (const NkScriptItem &item : holder.items) {
        if (!itemRuns(item, version))
            continue;
        if (recording) {
            recording = false;
            openRecord([this] { m_progress.open(m_failures); });
        }
        applyItem(item, withTokens, routines);
        ++applied;
        if (m_settings.itemApplied)
            m_settings.itemApplied();
    }
    if (recording)
        openRecord([&] { m_progress.dropPassed(version, runEnds); });
    if (runEnds)
        m_progress.close();
    m_log.close();
    return applied;
}

void NkScriptApplier::endRun()
{
    m_progress.close();
}

void NkScriptApplier::openRecord(const std::function<void()> &open)
{
    try {
        open();
    } catch (const std::exception &error) {
        // a lost connection or a lock says nothing about the record: the run
        // stops, and the record stays for the next to go on from
        if (!nkIsServerDamage(errorText(error)))
            throw;
        // the failure shows in the totals
        logFailure(NkUpdateProgress::Table, errorText(error));
        setAsideDamagedRecord();
    }
    takeUpRecord();
}

void NkScriptApplier::setAsideDamagedRecord()
{
    // what the damaged row counted is lost with it; a new record counts this run's
    m_recordTakenUp = true;
    try {
        // after an internal error the server serves the database again only
        // once every attachment has left it
        m_connection.Close();
        m_connection.Open();
        m_progress.discard();
    } catch (const std::exception &) {
        return; // no record to set aside: the update goes on as before records were kept
    }
    logLine(u"Güncelleme kaydı okunamadığı için kaldırıldı; güncelleme veritabanının sürümünden devam ediyor."_s);
    try {
        m_progress.open(m_failures);
    } catch (const std::exception &) {
        // the update goes on as before records were kept
    }
}

void NkScriptApplier::takeUpRecord()
{
    if (m_recordTakenUp || !m_progress.isOpen())
        return;
    m_recordTakenUp = true;
    m_recordedFailures = m_progress.recordedFailures().has_value();
    m_failures += m_progress.recordedFailures().value_or(0);
}

void NkScriptApplier::applyItem(const NkScriptItem &item, bool withTokens, const NkRoutineList &routines)
{
    if (!m_connection.InTransaction())
        m_connection.StartTransaction();
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    logLine(u"Update Database Version : %1 (%2)"_s.arg(
        item.Name, locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat)));
    m_dropGuard.beginItem();
    const int first = m_progress.firstLine(item.Name.toLongLong());
    if (first > 0) {
        logLine(u"Yarıda kalan güncelleme %1. satırdan devam ediyor."_s.arg(first + 1));
        resumeUnfinishedCopies(item, first, withTokens);
    }
    for (int index = first; index < item.Strings.size(); ++index) {
        try {
            applyLine(item, index, withTokens, routines);
        } catch (const NkUpdateProgressLocked &) {
            throw;
        } catch (const std::exception &error) {
            logFailure(item.Strings[index], errorText(error));
            recordFailedLine(item, index);
        }
    }
    if (m_settings.beforeVersion)
        m_settings.beforeVersion(item);
    writeVersion(item.Name);
}

void NkScriptApplier::resumeUnfinishedCopies(const NkScriptItem &item, int first, bool withTokens)
{
    const QList<int> copies = m_progress.unfinishedCopies(item.Name.toLongLong());
    if (copies.isEmpty())
        return;
    // the killed run's lines again in their order, so that its failed copies
    // and the drops they held back count among this run's commands not run
    const int end = std::min<int>(first, int(item.Strings.size()));
    for (int line = *std::min_element(copies.cbegin(), copies.cend()); line < end; ++line) {
        if (line < 0)
            continue;
        const QString statement = nkStructureStatement(item.Strings[line], m_settings.statements, withTokens);
        // a record of this build counts them already
        if (copies.contains(line)) {
            m_dropGuard.copyNotDone(line, statement);
            m_failures += m_recordedFailures ? 0 : 1;
        } else if (!m_recordedFailures && !m_dropGuard.blockingCopy(statement).isEmpty()) {
            ++m_failures;
        }
    }
}

void NkScriptApplier::applyLine(const NkScriptItem &item, int index, bool withTokens, const NkRoutineList &routines)
{
    const QString &line = item.Strings[index];
    if (line == u"***") {
        commitLine(item, index);
        return;
    }
    if (line.startsWith(u"CALLPROC"_s)) {
        const int number = line.mid(9).toInt();
        if (number < 0 || number >= int(routines.size()))
            throw NkError(u"Yordam bulunamadı: %1"_s.arg(number));
        // a routine commits its own work at its end, and the record with it
        commitLine(item, index, routines[size_t(number)]);
        return;
    }
    const QString statement = nkStructureStatement(line, m_settings.statements, withTokens);
    if (!nkStatementRunsIn(m_settings.mode, statement)) {
        if (nkIsDataStatement(statement))
            m_dropGuard.copyNotDone(index, statement);
        if (m_report)
            m_report->add(m_connection.Params().Value(u"Database"_s), u"###"_s, item.Name, statement);
        return;
    }
    runStatement(item, index, statement);
}

void NkScriptApplier::runStatement(const NkScriptItem &item, int index, const QString &statement)
{
    const QString copy = m_dropGuard.blockingCopy(statement);
    if (!copy.isEmpty()) {
        logFailure(statement, u"Kaldırılmadı; önceki aktarım yapılamadı: "_s + copy);
        commitLine(item, index);
        return;
    }
    if (addsExistingColumn(statement)) {
        logLine(u"   %1 : Sütun mevcut, eklenmedi."_s.arg(statement));
        commitLine(item, index);
        return;
    }
    try {
        commitLine(item, index, [&] { m_connection.ExecuteDirect(statement); });
    } catch (...) {
        // recorded with the failed line, so a resumed run holds back the same drops
        if (nkIsDataStatement(statement))
            m_dropGuard.copyNotDone(index, statement);
        throw;
    }
    logLine(u"   %1 : OK..."_s.arg(statement));
    if (m_report)
        m_report->add(m_connection.Params().Value(u"Database"_s), u"(OK)"_s, item.Name, statement);
}

void NkScriptApplier::commitLine(const NkScriptItem &item, int index, const std::function<void()> &work)
{
    if (!m_connection.InTransaction())
        m_connection.StartTransaction();
    m_progress.lineDone(item.Name.toLongLong(), index, m_dropGuard.unfinishedLines(), m_failures);
    if (work) {
        try {
            work();
        } catch (...) {
            // neither the failed work nor its record stays: the failure is recorded on its own
            m_connection.RollbackAfterFailure();
            throw;
        }
    }
    m_genel.TrsCommit(&m_connection);
}

void NkScriptApplier::recordFailedLine(const NkScriptItem &item, int index)
{
    try {
        commitLine(item, index);
    } catch (const NkUpdateProgressLocked &) {
        throw;
    } catch (const std::exception &) {
        // unrecorded, the failed line is tried once more after a kill
    }
}

bool NkScriptApplier::addsExistingColumn(const QString &statement)
{
    static const QRegularExpression addColumn(
        u"^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(?!(?:CONSTRAINT|PRIMARY|FOREIGN|UNIQUE|CHECK)\\b)(\\w+)\\s"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = addColumn.match(statement);
    if (!match.hasMatch())
        return false;
    const QString table = match.captured(1).toUpper();
    const QString column = match.captured(2).toUpper();
    const QString count = m_settings.statements.engine == dbtSQLServer
        ? u"SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE UPPER(TABLE_NAME)='%1' AND UPPER(COLUMN_NAME)='%2'"_s
        : u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='%1' AND RDB$FIELD_NAME='%2'"_s;
    // Both names are plain words of the statement (the pattern allows no quote).
    return m_genel.SQLCalistir1(&m_connection, count.arg(table, column), 0, true).toInt() > 0;
}

void NkScriptApplier::writeVersion(const QString &version)
{
    // On Firebird GEN_IDT is the view over the generators whose trigger moves
    // VERSION_ID_GEN itself, so the value lands where structureVersion reads it.
    m_genel.SQLCalistir1(&m_connection,
                         u"UPDATE GEN_IDT SET GEN_VALUE=%1 WHERE GEN_NAME=%2"_s.arg(version, u"'VERSION_ID_GEN'"_s),
                         {}, false);
}

void NkScriptApplier::logLine(const QString &text)
{
    if (m_log.isOpen())
        m_log.write(platform::toCodePage1254(text + u"\r\n"_s));
}

void NkScriptApplier::logFailure(const QString &statement, const QString &error)
{
    ++m_failures;
    QString oneLine = error;
    oneLine.replace(u"\r\n"_s, u" "_s);
    logLine(u"   %1 : %2"_s.arg(statement, oneLine));
}
