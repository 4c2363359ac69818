#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

namespace platform {

// Failure reported by the Firebird services API, with the server's message.
class FirebirdServiceError : public std::runtime_error
{
public:
    explicit FirebirdServiceError(const QString &message, intptr_t code = 0);
    // The failure a call's status vector reports: its text and its first code.
    static FirebirdServiceError fromStatus(const intptr_t *status);
    QString message() const { return m_message; }
    // The server's error code, 0 when none came.
    intptr_t code() const { return m_code; }

private:
    QString m_message;
    intptr_t m_code = 0;
};

// A service-manager attachment through the Firebird client library.
// `host` is "host" or "host/port"; the attachment is released on destruction.
class FirebirdServiceConnection
{
public:
    FirebirdServiceConnection(const QString &host, const QString &user, const QString &password);
    ~FirebirdServiceConnection();
    FirebirdServiceConnection(const FirebirdServiceConnection &) = delete;
    FirebirdServiceConnection &operator=(const FirebirdServiceConnection &) = delete;

    // What the attachment was made with, for a database attachment to the same server.
    struct Login
    {
        QString host;
        QString user;
        QString password;
    };
    const Login &login() const { return m_login; }

    // The server's version text, e.g. "LI-V3.0.11.33703 Firebird 3.0".
    QString serverVersion();
    // The server's installation folder as its configuration gives it.
    QString serverRootDirectory();

    // Files of the databases the server has open, as the server names them.
    QStringList attachedDatabases();

    // Server-side backup of a database file into a backup file, and restore
    // of a backup file into a new database file (an existing one is refused).
    // Each verbose line of the server goes to `line`; a failure raises with
    // the server's message.
    using LineSink = std::function<void(const QString &)>;
    void backup(const QString &database, const QString &backupFile, const LineSink &line);
    void restore(const QString &backupFile, const QString &database, const LineSink &line);

    // Shuts a database to every attachment, its owner's too, at once and
    // until it is brought online: false, with nothing changed, while anything
    // has it open. Any other failure raises with the server's message.
    bool shutDown(const QString &database);
    // Brings a shut database back into normal use; false when it was not shut.
    bool bringOnline(const QString &database);

    // Gives a user of the server's security database a new password; waits
    // until the server has done it and raises with its message otherwise.
    void setUserPassword(const QString &user, const QString &password);

    // The same services for a caller that reads their output itself: start
    // one, then take its lines with nextLine() until none is left.
    struct RestoreOptions
    {
        bool replace = false;     // an existing database file is overwritten
        bool createNewDb = true;
    };
    void startBackup(const QString &database, const QString &backupFile, bool verbose);
    void startRestore(const QString &backupFile, const QString &database, RestoreOptions options, bool verbose);
    // The next output line of the running service; none once it has ended.
    // `bufferSize` bounds one answer of the server. A failure of the service
    // raises with the server's message.
    std::optional<QString> nextLine(int bufferSize);

    // Raw handle for the backup and restore services.
    unsigned int handle() const { return m_handle; }

private:
    QString queryText(char item);

    unsigned int m_handle = 0;
    Login m_login;
};

// Version of the client library in use, e.g. "3.0.11.33703".
QString firebirdClientVersion();

// Text of a Firebird status vector, one message a line.
QString firebirdStatusText(const intptr_t *status);

} // namespace platform
