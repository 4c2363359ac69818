#pragma once
#include "core/db/DatabaseType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <utility>

class NkDataSet;
class TNkAdConnection;
class NkGatewayStatement;

// What differs between the gateway of the main program and the service
// program, which answers the same log-in.
struct NkGatewayLoginOptions
{
    // Lowest program version by lower-cased EXENAME.
    QList<std::pair<QString, QString>> minimumVersions;
    // Only the allowed programs log in while the installation is a branch.
    bool offlineCheck = true;
    // Texts of the reply and the status log pass the translation lookup.
    bool translateTexts = true;
    // With ISSETUPEXISTS, UPDATEPORT and OFFLINEMODE; otherwise the reply ends at KP_VERSION.
    bool fullReply = true;
    // A new terminal's CLIENTS row is posted and committed at once; otherwise
    // it waits in the terminal list until the company connection closes.
    bool postTerminalAtOnce = false;
    // The user list in USERNAME order.
    bool orderedUserList = true;

    // The main program's gateway.
    static NkGatewayLoginOptions Gateway();
    // The main program's table of lowest versions.
    static QList<std::pair<QString, QString>> GatewayMinimumVersions();
};

// The values a log-in reply carries, as the caller knows them.
struct NkGatewayLoginSettings
{
    TDatabaseType databaseType = dbtFirebird;
    QString dbUserName;
    QString dbPassword;
    QString dbCollate;
    bool dbIsUnicode = false;
    QString dbPath; // the data folder under Firebird, empty under SQL Server
    QString dbCharSet;
    // Name patterns: company, ERP, general ledger, human resources, business
    // ledger, file database, second file database.
    std::array<QString, 7> aliases;
    // ERP, general ledger, tax returns, business ledger, fixed assets, human
    // resources, electronic ledger.
    std::array<bool, 7> installed{};
    // ERP, general ledger, business ledger, human resources.
    std::array<QString, 4> dbVersions;
    QString dbInstance;
    QString dbOsAuthent;
    QString kpVersion;
    QString updatePort;
    bool offlineMode = false;
    // Folder above the program folder, with "/" at the end: the suite's
    // programs and the "Setup" folder stand there.
    QString suiteFolder;
};

// One line for the status log.
struct NkGatewayLogLine
{
    QString text;
    bool withTime = false;
};

struct NkGatewayLoginResult
{
    bool succeeded = false;
    QString error; // SERVER_ERROR
    // The connection's log-in state after a success.
    QString userName, displayName, clientId, program, exeName, personelKodu;
    // Items joined by "^M", to be enciphered and sent.
    QString reply;
    // Status-log lines, in order, written after the reply went out.
    QList<NkGatewayLogLine> logLines;
    // A database error stopped the log-in: the reply is a failed one, then
    // "<class>: <message>" goes to the log and the connection closes.
    QString databaseFailure;
};

// Who a log-in named, as the company database knows them.
struct NkGatewayIdentity
{
    bool known = false;
    QString firstName, lastName, personelKodu;
};

// A log-in on its way through its steps: the request, who it named and what
// the result holds so far. The steps may run on different connections (and
// threads): the terminal registration on the company connection, the reads
// on any connection to the same database.
struct NkGatewayLoginProgress
{
    QString requestText;
    QString userName, password, clientId, program, exeName, exeDirName, setupFileName;
    NkGatewayIdentity identity;
    NkGatewayLoginResult result;
    // A database error stopped it (result.databaseFailure): no further reads.
    bool stopped() const { return !result.databaseFailure.isEmpty(); }
    // Identified, and naming a terminal the registration may have to add.
    bool wantsTerminal() const { return !stopped() && result.error.isEmpty() && !clientId.isEmpty(); }
};

// The log-in of a gateway request: identity, terminal registration, offline
// and terminal checks, the lowest program version and the reply. Works on the
// given company connection on the calling thread only; PERSONEL lookups use
// bound parameters; nothing of a request or reply is logged.
class NkGatewayLogin
{
public:
    // terminals: the CLIENTS dataset that new terminals join (open, with
    // CLIENTID and PROGRAM); none means no registration.
    NkGatewayLogin(NkGatewayLoginOptions options, TNkAdConnection &connection, NkDataSet *terminals);
    ~NkGatewayLogin();
    NkGatewayLogin(const NkGatewayLogin &) = delete;
    NkGatewayLogin &operator=(const NkGatewayLogin &) = delete;

    const NkGatewayLoginOptions &options() const { return m_options; }

    // The log-in of a normalised request text. Never raises for a database
    // error: it is answered (see databaseFailure). Its steps in order:
    // Request, Identify, RegisterTerminal, Finish; none of them raises either.
    NkGatewayLoginResult LogIn(const QString &requestText, const NkGatewayLoginSettings &settings);
    // The request's items, nothing checked yet.
    static NkGatewayLoginProgress Request(const QString &requestText);
    void Identify(NkGatewayLoginProgress &progress, const NkGatewayLoginSettings &settings);
    // Whether the terminal list lacks the request's terminal (read on the
    // terminal list's thread).
    bool LacksTerminal(const NkGatewayLoginProgress &progress) const;
    void RegisterTerminal(NkGatewayLoginProgress &progress);
    NkGatewayLoginResult Finish(NkGatewayLoginProgress progress, const NkGatewayLoginSettings &settings);
    // The failed reply to a log-in that cannot be checked (no company
    // connection yet): SERVER_ERROR the error, no lists; no database is used.
    NkGatewayLoginResult Refuse(const QString &requestText, const QString &error,
                                const NkGatewayLoginSettings &settings) const;

    // SERVER_SURUM: the installed program's version, or the lowest one when
    // that is newer; empty for a program outside the table or a name that
    // would leave its folder.
    QString GerekliSurum(const QString &suiteFolder, const QString &exeDirName, const QString &exeName) const;
    // Whether the user may log in from this terminal (PERSONEL.TERMINALLER).
    bool TerminalYetkiKontrol(const QString &clientId, const QString &personelKodu);
    // USERNAME values joined by "|"; only AKTIF = 1 when onlyActive.
    QString KullaniciListesiGetir(bool onlyActive);
    // Known terminals (CLIENTS) joined by "|".
    QString TerminalListesiGetir();

    // The texts of the reply and the log, as the options want them.
    QString Text(const QString &turkish) const;

private:
    struct UserLists;
    // Runs a step, turning a database error into the failed reply's values.
    template<typename Step> void step(NkGatewayLoginProgress &progress, Step work);
    NkGatewayIdentity identify(const QString &userName, const QString &password, const NkGatewayLoginSettings &settings);
    void registerTerminal(const QString &clientId, const QString &program);
    UserLists userLists();
    // Every user name and the active ones, each "|"-joined.
    std::pair<QString, QString> userNames();
    QString setupFile(const QString &setupFileName, const QString &surum, const QString &suiteFolder) const;
    QString reply(const NkGatewayLoginResult &result, const QString &firstName, const QString &lastName,
                  const UserLists &lists, const QString &surum, const QString &setupFile,
                  const NkGatewayLoginSettings &settings) const;
    NkGatewayStatement &statement(std::unique_ptr<NkGatewayStatement> &slot, const QString &sql);

    NkGatewayLoginOptions m_options;
    TNkAdConnection &m_connection;
    NkDataSet *m_terminals;
    std::unique_ptr<NkGatewayStatement> m_personel, m_terminal, m_users, m_clients;
};
