/*
 * Keeps a one-row table in the database being updated, so that an interrupted structure update can
 * go on where it stopped. open makes or completes the table and copies its row into the m_stopped
 * members; firstLine and unfinishedCopies answer from that copy. lineDone writes the row but
 * leaves the copy alone, so the answers describe the earlier run throughout. m_open gates reading
 * and recording, and close, discard, dropPassed and release end the table's life in different
 * situations.
 */
#include "dblife/UpdateProgress.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

const QString NkUpdateProgress::Table = u"DBUPDATE_ADIM"_s;

bool nkIsServerDamage(const QString &errorText)
{
    // One optional word may stand before "length": "wrong length" and "wrong record length" both
    // match, in any case.
    static const QRegularExpression damage(u"consistency check|bugcheck|wrong (?:\\w+ )?length"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return damage.match(errorText).hasMatch();
}

namespace {

const QString &progressTable = NkUpdateProgress::Table;
// How many commands of the update were not run, up to the recorded line.
const QString failureColumn = u"CALISTIRILMAYAN"_s;

// The lines as the row keeps them: "4,9", empty for none.
QString linesText(const QList<int> &lines)
{
    QStringList texts;
    for (const int line : lines)
        texts << QString::number(line);
    return texts.join(u',');
}

QList<int> linesOf(const QString &text)
{
    QList<int> lines;
    // Skipping empty parts matters for a NULL or empty column: its single empty piece would
    // otherwise turn into 0, which is a valid line index.
    for (const QString &line : text.split(u',', Qt::SkipEmptyParts))
        lines << line.toInt();
    return lines;
}

} // namespace

NkUpdateProgress::NkUpdateProgress(TNkGenelCmp &genel, TNkAdConnection &connection, TDatabaseType engine)
    : m_genel(genel), m_connection(connection), m_engine(engine)
{
}

bool NkUpdateProgress::firebirdHas(const QString &catalogRows)
{
    return m_genel.SQLCalistir1(&m_connection, u"SELECT COUNT(*) FROM "_s + catalogRows, 0, true).toInt() > 0;
}

// Returns whether the table has the failure column. That decides which columns open and lineDone
// may name, since an older table is not given this one.
bool NkUpdateProgress::makeTable()
{
    // A row left by a build that kept no held-back copies gains their column,
    // so that its run still goes on at the line it stopped on.
    if (m_engine == dbtSQLServer) {
        m_genel.SQLCalistir1(&m_connection,
                             u"IF OBJECT_ID('%1') IS NULL CREATE TABLE %1 (VERSIYON BIGINT NOT NULL, SATIR INT NOT NULL, "
                               "AKTARILMAYAN VARCHAR(MAX), %2 INT) ELSE IF COL_LENGTH('%1', 'AKTARILMAYAN') IS NULL "
                               "ALTER TABLE %1 ADD AKTARILMAYAN VARCHAR(MAX)"_s
                                 .arg(progressTable, failureColumn),
                             {}, true);
        return m_genel.SQLCalistir1(&m_connection,
                                    u"SELECT CASE WHEN COL_LENGTH('%1', '%2') IS NULL THEN 0 ELSE 1 END"_s.arg(
                                        progressTable, failureColumn),
                                    0, true)
                   .toInt()
            > 0;
    }
    // Both placeholders stay open here; the two uses below fill in the table and the column they
    // ask about.
    const QString columns = u"RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='%1' AND RDB$FIELD_NAME='%2'"_s;
    if (!firebirdHas(u"RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'"_s.arg(progressTable))) {
        m_genel.SQLCalistir1(&m_connection,
                             u"CREATE TABLE %1 (VERSIYON BIGINT NOT NULL, SATIR INTEGER NOT NULL, AKTARILMAYAN BLOB "
                               "SUB_TYPE 1, %2 INTEGER)"_s.arg(progressTable, failureColumn),
                             {}, true);
        // A table just created has the count column, so the catalog need not be asked.
        return true;
    }
    if (!firebirdHas(columns.arg(progressTable, u"AKTARILMAYAN"_s))) {
        m_genel.SQLCalistir1(&m_connection, u"ALTER TABLE %1 ADD AKTARILMAYAN BLOB SUB_TYPE 1"_s.arg(progressTable), {},
                             true);
        // Firebird carries out a column change at commit, so the new column must be committed
        // before open selects it.
        m_genel.TrsCommit(&m_connection);
    }
    // an older build's table keeps its form: its run did not count
    return firebirdHas(columns.arg(progressTable, failureColumn));
}

void NkUpdateProgress::open(int failures)
{
    // nothing of a row an earlier open could not read is taken for this one's
    m_stoppedItem = 0;
    // -1 means no line is done, which makes firstLine give 0.
    m_stoppedLine = -1;
    m_stoppedCopies.clear();
    m_stoppedFailures.reset();
    m_countsFailures = makeTable();
    bool hasRow = false;
    {
        // Without the column a constant NULL is selected in its place, so the field positions stay
        // the same and the count reads as unknown.
        const QString count = m_countsFailures ? failureColumn : u"NULL"_s;
        const auto row = m_genel.QueryCreate(
            &m_connection, u"SELECT VERSIYON, SATIR, AKTARILMAYAN, %1 FROM %2"_s.arg(count, progressTable), true);
        if (!row->Eof()) {
            hasRow = true;
            m_stoppedItem = row->Fields(0)->AsLargeInt();
            m_stoppedLine = row->Fields(1)->AsInteger();
            m_stoppedCopies = linesOf(row->Fields(2)->AsString());
            m_stoppedFailures = row->Fields(3)->IsNull() ? std::nullopt : std::optional(row->Fields(3)->AsInteger());
        }
    }
    // a run killed between making the table and its row
    if (!hasRow) {
        // The starting row names item 0 and line -1, meaning nothing done yet. The members are not
        // filled from it, so recordedFailures stays empty although the row holds `failures`.
        m_genel.SQLCalistir1(&m_connection,
                             m_countsFailures
                                 ? u"INSERT INTO %1 (VERSIYON, SATIR, %2) VALUES (0, -1, %3)"_s.arg(progressTable,
                                                                                                  failureColumn)
                                       .arg(failures)
                                 : u"INSERT INTO %1 (VERSIYON, SATIR) VALUES (0, -1)"_s.arg(progressTable),
                             {}, true);
    }
    // Commits the table and its row ahead of the first lineDone, whose UPDATE needs a row to
    // change.
    m_genel.TrsCommit(&m_connection);
    m_open = true;
}

int NkUpdateProgress::firstLine(qint64 item) const
{
    return m_open && item == m_stoppedItem ? m_stoppedLine + 1 : 0;
}

QList<int> NkUpdateProgress::unfinishedCopies(qint64 item) const
{
    return m_open && item == m_stoppedItem ? m_stoppedCopies : QList<int>{};
}

// The UPDATE has no WHERE because the table holds a single row. A transaction is started if none
// runs, and it is left open for the caller to commit.
void NkUpdateProgress::lineDone(qint64 item, int line, const QList<int> &unfinishedCopies, int failures)
{
    if (!m_open)
        return;
    if (!m_connection.InTransaction())
        m_connection.StartTransaction();
    // all numbers are the program's own: an item's version, line indexes and a count
    const QString copies = unfinishedCopies.isEmpty() ? u"NULL"_s : u"'%1'"_s.arg(linesText(unfinishedCopies));
    QString update = u"UPDATE %1 SET VERSIYON=%2, SATIR=%3, AKTARILMAYAN=%4"_s.arg(progressTable)
                         .arg(item)
                         .arg(line)
                         .arg(copies);
    if (m_countsFailures)
        update += u", %1=%2"_s.arg(failureColumn).arg(failures);
    try {
        m_connection.ExecuteDirect(update);
    } catch (const NkError &error) {
        // Lock failures are told apart by the server's text and get their own type, so a caller
        // can end the run on them. Other errors go on unchanged.
        static const QRegularExpression locked(u"lock time-out|deadlock|update conflicts"_s,
                                               QRegularExpression::CaseInsensitiveOption);
        if (locked.match(error.message()).hasMatch())
            throw NkUpdateProgressLocked(error.message());
        throw;
    }
}

// Asks the database, not m_open, because the table may have been left by an earlier run that this
// object never opened.
bool NkUpdateProgress::tableStands()
{
    if (m_engine == dbtSQLServer)
        return m_genel
                   .SQLCalistir1(&m_connection,
                                 u"SELECT CASE WHEN OBJECT_ID('%1') IS NULL THEN 0 ELSE 1 END"_s.arg(progressTable), 0,
                                 true)
                   .toInt()
            > 0;
    return firebirdHas(u"RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'"_s.arg(progressTable));
}

// With version 120, a row naming item 120 or lower is finished and the table is dropped; a row
// naming 125 still has work ahead, so the table stays and just this object stops using it. When
// the run goes on, the table is left open for recording.
void NkUpdateProgress::dropPassed(qint64 version, bool runEnds)
{
    if (!tableStands())
        return;
    open(0);
    if (!runEnds)
        return;
    if (m_stoppedItem <= version)
        close();
    else
        m_open = false;
}

void NkUpdateProgress::release()
{
    if (tableStands())
        discard();
}

// Does nothing unless open, so it can be called repeatedly. A failed drop is swallowed here, while
// release and discard let it through.
void NkUpdateProgress::close()
{
    if (!m_open)
        return;
    try {
        discard();
    } catch (const std::exception &) {
        // the row names an item the version has passed: the next run passes over it
    }
}

void NkUpdateProgress::discard()
{
    // Cleared before the database is touched, so that even after a refused drop lineDone writes
    // nothing more.
    m_open = false;
    // Ends the current transaction first, which makes the last recorded line permanent and keeps
    // the drop apart from that work.
    m_genel.TrsCommit(&m_connection);
    m_genel.SQLCalistir1(&m_connection, u"DROP TABLE %1"_s.arg(progressTable), {}, true);
}
