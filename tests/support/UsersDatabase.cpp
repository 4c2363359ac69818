/*
 * Makes a database file holding one table with one row, waits until the server has let go of it,
 * and keeps a snapshot of its bytes that later readings can be compared with.
 */
#include "tests/support/UsersDatabase.h"

#include "tests/support/DbTestStatements.h"
#include "tests/support/KilledChild.h"
#include "tests/support/WorkWait.h"

#include <QFile>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

UsersDatabase::UsersDatabase(const QString &path) : m_database(path)
{
    m_database.create();
    {
        // The enclosing block ends this attachment; while it lived, the count awaited below could
        // not reach zero.
        auto connection = m_database.connection();
        connection->Open();
        dbRun(*connection, {u"CREATE TABLE KULLANICININ (N INTEGER)"_s, u"INSERT INTO KULLANICININ VALUES (7)"_s});
    }
    // the server closes the file in its own time once the attachment has gone
    if (!QTest::qWaitFor([&path] { return otherAttachments(path) == 0; }, WorkWaitMs))
        throw std::runtime_error("the server keeps the user's database attached: " + path.toStdString());
    m_made = bytes();
}

QByteArray UsersDatabase::bytes() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path().toStdString());
    return file.readAll();
}
