#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class NkHeldDatabase;
namespace platform {
class FirebirdServiceConnection;
}

// The Firebird server's backup and restore services for a caller that drives
// them itself and shows their output as it comes: set the server, the login
// parameters ("user_name=...", "password=..."), the database and the backup
// file; make the service active, start it, take lines until Eof, make it
// inactive. Failures raise NkError with the server's message.
class NkFirebirdService : public QObject
{
    Q_OBJECT
public:
    explicit NkFirebirdService(QObject *owner = nullptr);
    ~NkFirebirdService() override;

    QString ServerName;     // "host" or "host/port"
    QStringList Params;
    int BufferSize = 8192;  // bytes of one answer of the server
    bool Verbose = false;
    QString DatabaseName;
    QString BackupFile;

    bool Active() const;
    // Attaches to the server's service manager, or detaches.
    void SetActive(bool active);
    void ServiceStart();
    // True until a started service has delivered its last line.
    bool Eof() const { return m_eof; }
    // The next line of the service's output; an empty text once it ended.
    QString GetNextLine();

protected:
    virtual void start(platform::FirebirdServiceConnection &service) = 0;
    // Runs once the service ended without failure: swaps in the file built
    // beside its target.
    virtual void completed(platform::FirebirdServiceConnection &service);
    // Runs when the service failed or was left before its end: drops the
    // file built beside its target.
    virtual void failed();
    platform::FirebirdServiceConnection &service();
    // The service writes to a file beside `target`, which it replaces only
    // when it ends well; returns the path to write to.
    QString buildBeside(const QString &target, const QString &suffix);
    QString buildTarget() const { return m_target; }
    QString building() const { return m_building; }
    // The file built is in its target's place.
    void built();

private:
    QString param(const QString &name) const;

    std::unique_ptr<platform::FirebirdServiceConnection> m_service;
    bool m_eof = true;
    QString m_building; // the file being built
    QString m_target;   // the file it replaces
};

// The backup is written beside an earlier backup file and replaces it only
// when complete.
class NkBackupService : public NkFirebirdService
{
    Q_OBJECT
public:
    using NkFirebirdService::NkFirebirdService;

protected:
    void start(platform::FirebirdServiceConnection &service) override;
};

// With Replace an existing database is rebuilt beside itself and swapped in
// when the restore has ended, so a failed restore leaves it as it was. From
// the start to the swap the database is held shut (NkHeldDatabase): nothing
// another program commits meanwhile is acknowledged and then overwritten.
class NkRestoreService : public NkFirebirdService
{
    Q_OBJECT
public:
    enum Option { Replace = 0x1, CreateNewDB = 0x2 };
    Q_DECLARE_FLAGS(Options, Option)

    explicit NkRestoreService(QObject *owner = nullptr);
    ~NkRestoreService() override;
    Options RestoreOptions = CreateNewDB;
    // The caller's journal: the hold and the file built are entered before
    // they are taken, for the undo of a killed run.
    std::function<void(const QString &entry)> Journal;

protected:
    void start(platform::FirebirdServiceConnection &service) override;
    void completed(platform::FirebirdServiceConnection &service) override;
    void failed() override;

private:
    std::unique_ptr<NkHeldDatabase> m_held;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(NkRestoreService::Options)

// The two services of the backup form, both owned by Owner: buffer 32000,
// verbose; the backup on the server "localhost", the restore on the local
// server with Replace and CreateNewDB.
void YedekServisleriOlustur(QObject *Owner, NkBackupService *&Yedek, NkRestoreService *&GeriYukle);
