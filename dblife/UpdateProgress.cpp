#include "dblife/UpdateProgress.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"

using namespace Qt::StringLiterals;

const QString NkUpdateProgress::Table = u"DBUPDATE_ADIM"_s;

namespace {

const QString &progressTable = NkUpdateProgress::Table;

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

void NkUpdateProgress::open()
{
    // A row left by a build that kept no held-back copies gains their column,
    // so that its run still goes on at the line it stopped on.
    if (m_engine == dbtSQLServer) {
        m_genel.SQLCalistir1(&m_connection,
                             u"IF OBJECT_ID('%1') IS NULL CREATE TABLE %1 (VERSIYON BIGINT NOT NULL, SATIR INT NOT NULL, "
                               "AKTARILMAYAN VARCHAR(MAX)) ELSE IF COL_LENGTH('%1', 'AKTARILMAYAN') IS NULL "
                               "ALTER TABLE %1 ADD AKTARILMAYAN VARCHAR(MAX)"_s
                                 .arg(progressTable),
                             {}, true);
    } else if (!firebirdHas(u"RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'"_s.arg(progressTable))) {
        m_genel.SQLCalistir1(&m_connection,
                             u"CREATE TABLE %1 (VERSIYON BIGINT NOT NULL, SATIR INTEGER NOT NULL, AKTARILMAYAN BLOB SUB_TYPE 1)"_s
                                 .arg(progressTable),
                             {}, true);
    } else if (!firebirdHas(u"RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='%1' AND RDB$FIELD_NAME='AKTARILMAYAN'"_s.arg(
                   progressTable))) {
        m_genel.SQLCalistir1(&m_connection, u"ALTER TABLE %1 ADD AKTARILMAYAN BLOB SUB_TYPE 1"_s.arg(progressTable), {},
                             true);
        m_genel.TrsCommit(&m_connection);
    }
    bool hasRow = false;
    {
        const auto row = m_genel.QueryCreate(&m_connection, u"SELECT VERSIYON, SATIR, AKTARILMAYAN FROM %1"_s.arg(progressTable), true);
        if (!row->Eof()) {
            hasRow = true;
            m_stoppedItem = row->Fields(0)->AsLargeInt();
            m_stoppedLine = row->Fields(1)->AsInteger();
            m_stoppedCopies = linesOf(row->Fields(2)->AsString());
        }
    }
    // a run killed between making the table and its row
    if (!hasRow)
        m_genel.SQLCalistir1(&m_connection, u"INSERT INTO %1 (VERSIYON, SATIR) VALUES (0, -1)"_s.arg(progressTable), {},
                             true);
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

void NkUpdateProgress::lineDone(qint64 item, int line, const QList<int> &unfinishedCopies)
{
    if (!m_open)
        return;
    if (!m_connection.InTransaction())
        m_connection.StartTransaction();
    // all numbers are the program's own: an item's version and line indexes
    const QString copies = unfinishedCopies.isEmpty() ? u"NULL"_s : u"'%1'"_s.arg(linesText(unfinishedCopies));
    m_connection.ExecuteDirect(u"UPDATE %1 SET VERSIYON=%2, SATIR=%3, AKTARILMAYAN=%4"_s.arg(progressTable)
                                   .arg(item)
                                   .arg(line)
                                   .arg(copies));
}

void NkUpdateProgress::dropPassed(qint64 version)
{
    try {
        const bool exists = m_engine == dbtSQLServer
            ? m_genel.SQLCalistir1(&m_connection,
                                   u"SELECT CASE WHEN OBJECT_ID('%1') IS NULL THEN 0 ELSE 1 END"_s.arg(progressTable),
                                   0, true)
                      .toInt()
                  > 0
            : firebirdHas(u"RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'"_s.arg(progressTable));
        if (!exists)
            return;
        open();
    } catch (const std::exception &) {
        return; // as in close(): a row of a passed item is passed over
    }
    if (m_stoppedItem <= version)
        close();
    else
        m_open = false;
}

void NkUpdateProgress::close()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        m_genel.TrsCommit(&m_connection);
        m_genel.SQLCalistir1(&m_connection, u"DROP TABLE %1"_s.arg(progressTable), {}, true);
    } catch (const std::exception &) {
        // the row names an item the version has passed: the next run passes over it
    }
}
