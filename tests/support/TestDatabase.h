#pragma once
#include "core/db/NkAdConnection.h"

#include <QString>
#include <QStringList>
#include <memory>

// The character set and collation of a database, as an installation names them.
struct TestCharSet
{
    QString name = QStringLiteral("WIN1254");
    QString collation = QStringLiteral("PXW_TURK_CI_AI");
};

// What an installation that chose Unicode makes its databases with.
inline const TestCharSet UnicodeCharSet{QStringLiteral("UTF8"), QStringLiteral("UNICODE_CI_AI")};

// A fresh database on the private Firebird server, dropped at the end: made
// as the program makes them on a Turkish installation unless a test names
// another installation's character set.
// The server is named by MERKAN_TEST_FB_HOST (and MERKAN_TEST_FB_PORT), the
// folder for its files by MERKAN_TEST_FB_DIR, the credentials by ISC_USER and
// ISC_PASSWORD. available() is false (with the reason) when they are not set.
class TestDatabase
{
public:
    TestDatabase();
    // A database the test makes at this path itself (see adopt).
    explicit TestDatabase(QString path);
    ~TestDatabase();

    static bool available(QString *reason = nullptr);

    // Creates the database with the character set as its default and its
    // collation; raises when the server refuses.
    void create(const TestCharSet &charSet = {});
    // The database at the path was made by other means: dropped at the end.
    void adopt() { m_created = true; }
    // A created database with these statements run on it, each committed.
    static std::unique_ptr<TestDatabase> createdWith(const QStringList &statements);

    // A new connection to the database (not yet open).
    std::unique_ptr<TNkAdConnection> connection() const;
    // Fills a connection's parameters for this database.
    void configure(TNkAdConnection &connection) const;
    // The same for any database file on the server.
    static std::unique_ptr<TNkAdConnection> connectionTo(const QString &file);
    static void configure(TNkAdConnection &connection, const QString &file);

    QString path() const { return m_path; }
    static QString host();
    // MERKAN_TEST_FB_PORT, or the server's own 3050.
    static quint16 port();
    // "host", or "host/port" where a port is given: as the services name the server.
    static QString server();
    static QString folder();
    static QString user();
    static QString password();

private:
    QString m_path;
    bool m_created = false;
};

// Skips the current test with the reason when the server is not configured.
#define REQUIRE_TEST_DATABASE()                                                                                   \
    do {                                                                                                          \
        QString reason_;                                                                                          \
        if (!TestDatabase::available(&reason_))                                                                   \
            QSKIP(qPrintable(reason_));                                                                           \
    } while (false)
