/*
 * Answers a client's log-in by passing one progress record through its steps: split the request
 * into items, look up the user, add an unseen terminal to the list, then check offline mode and
 * terminal rights and build the reply. A refusal is kept as the result's error text; a database
 * error also sets the failure text, which makes later steps skip their database work. A reply is
 * built in either case, and success means the error text is still empty at the end. Query objects
 * are created on first use and then reused.
 */
#include "gateway/NkGatewayLogin.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/Version.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkTransactionGuard.h"
#include "core/files/FileRoutines.h"
#include "gateway/NkExceptionClassName.h"
#include "gateway/NkGatewayNames.h"
#include "gateway/NkGatewayRequest.h"
#include "gateway/NkGatewayStatement.h"
#include "platform/CodePage1254.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlQuery>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

QString md5Text(const QString &text)
{
    // The digest is taken over code page 1254 bytes and written in upper-case hexadecimal. It is
    // compared as text, so a client has to use the same bytes and the same letter case.
    return QString::fromLatin1(
        QCryptographicHash::hash(platform::toCodePage1254(text), QCryptographicHash::Md5).toHex().toUpper());
}

QString trueFalse(bool flag)
{
    return flag ? u"True"_s : u"False"_s;
}

} // namespace

struct NkGatewayLogin::UserLists
{
    QString users, activeUsers, terminals;
};

NkGatewayLoginOptions NkGatewayLoginOptions::Gateway()
{
    NkGatewayLoginOptions options;
    options.minimumVersions = GatewayMinimumVersions();
    return options;
}

QList<std::pair<QString, QString>> NkGatewayLoginOptions::GatewayMinimumVersions()
{
    QList<std::pair<QString, QString>> versions;
    // GerekliSurum lower-cases only the requested name, so an entry is found only when its file
    // name is already in lower case here.
    for (const NkSurum::EnDusukSurumKaydi &entry : NkSurum::EnDusukSurumler)
        versions.append({entry.programDosyasi.toString(), entry.surum.toString()});
    return versions;
}

NkGatewayLogin::NkGatewayLogin(NkGatewayLoginOptions options, TNkAdConnection &connection, NkDataSet *terminals)
    : m_options(std::move(options)), m_connection(connection), m_terminals(terminals)
{
}

NkGatewayLogin::~NkGatewayLogin() = default;

QString NkGatewayLogin::Text(const QString &turkish) const
{
    return m_options.translateTexts ? DilCevir(turkish) : turkish;
}

NkGatewayStatement &NkGatewayLogin::statement(std::unique_ptr<NkGatewayStatement> &slot, const QString &sql)
{
    // The SQL counts only on the first call for a slot; later calls get the existing statement.
    // Each slot therefore has to keep to one text.
    if (!slot)
        slot = std::make_unique<NkGatewayStatement>(m_connection, sql);
    return *slot;
}

NkGatewayLoginResult NkGatewayLogin::LogIn(const QString &requestText, const NkGatewayLoginSettings &settings)
{
    NkGatewayLoginProgress progress = Request(requestText);
    Identify(progress, settings);
    RegisterTerminal(progress);
    return Finish(std::move(progress), settings);
}

template<typename Step> void NkGatewayLogin::step(NkGatewayLoginProgress &progress, Step work)
{
    // An ordinary refusal does not stop the steps, only a database failure does; a step tests
    // result.error itself where a refusal matters.
    if (progress.stopped())
        return;
    try {
        work();
    } catch (const NkError &error) {
        // answered as a failed log-in; the caller logs the failure and closes
        NkGatewayLoginResult &result = progress.result;
        // The ": " keeps this text non-empty even without a message, which is what stopped()
        // relies on.
        result.databaseFailure = nkExceptionClassName(error) + u": "_s + error.message();
        // An empty message would look like a success in Finish, so the class name stands in for
        // it.
        result.error = error.message().isEmpty() ? nkExceptionClassName(error) : error.message();
        // What the broken step had already gathered is thrown away, so the reply names no user and
        // the log gets no half-finished refusal.
        result.logLines.clear();
        progress.identity = {};
    }
}

NkGatewayLoginProgress NkGatewayLogin::Request(const QString &requestText)
{
    using NkGatewayRequest::Item;
    NkGatewayLoginProgress progress;
    progress.requestText = requestText;
    progress.userName = Item(requestText, u"USERNAME");
    progress.password = Item(requestText, u"PASSWORD");
    progress.clientId = Item(requestText, u"CLIENTID");
    progress.program = Item(requestText, u"PROGRAM");
    progress.exeName = Item(requestText, u"EXENAME");
    progress.exeDirName = Item(requestText, u"EXEDIRNAME");
    progress.setupFileName = Item(requestText, u"SETUPFILENAME");
    return progress;
}

void NkGatewayLogin::Identify(NkGatewayLoginProgress &progress, const NkGatewayLoginSettings &settings)
{
    step(progress, [&] {
        progress.identity = identify(progress.userName, progress.password, settings);
        // An unknown name, an inactive user and a wrong password get the same answer.
        if (!progress.identity.known)
            progress.result.error = u" "_s + Text(u"Kullanıcı adı veya parolası yanlış."_s);
    });
}

bool NkGatewayLogin::LacksTerminal(const NkGatewayLoginProgress &progress) const
{
    return progress.wantsTerminal() && m_terminals && m_terminals->Active()
        && !m_terminals->Locate(u"CLIENTID;PROGRAM"_s, {progress.clientId, progress.program});
}

void NkGatewayLogin::RegisterTerminal(NkGatewayLoginProgress &progress)
{
    if (progress.wantsTerminal())
        step(progress, [&] { registerTerminal(progress.clientId, progress.program); });
}

NkGatewayLoginResult NkGatewayLogin::Finish(NkGatewayLoginProgress progress, const NkGatewayLoginSettings &settings)
{
    NkGatewayLoginResult &result = progress.result;
    NkGatewayIdentity &identity = progress.identity;
    UserLists lists;
    // After a database failure this whole step is skipped, but the code below still builds a
    // failed reply from the emptied identity.
    step(progress, [&] {
        if (m_options.offlineCheck && settings.offlineMode
            && !nkOfflineAllowedProgram(nkFileNamePart(progress.exeName).toLower()))
            result.error = Text(u"Offline modda iken bu programı kullanamazsınız."_s);
        // The administrator's log-in has no personelKodu, and TerminalYetkiKontrol would refuse it
        // for that, so it is left out. An offline refusal comes first and is not overwritten.
        if (progress.userName != settings.dbUserName && result.error.isEmpty()
            && !TerminalYetkiKontrol(progress.clientId, identity.personelKodu)) {
            result.error = Text(u"Bu terminalden programa bağlanmak için yetkiniz yok."_s);
            result.logLines << NkGatewayLogLine{Text(u"Personel yetkili olmadığı bir terminalden bağlanmaya çalıştı."_s)}
                            << NkGatewayLogLine{Text(u"Bağlanmaya çalışan Personel : "_s) + identity.firstName + u" "_s
                                                + identity.lastName + u", Client ID :  "_s + progress.clientId};
            identity.firstName.clear();
        }
        // Only a log-in that passed the checks reads the lists; a database error here still turns
        // it into a failed one.
        if (result.error.isEmpty())
            lists = userLists();
    });

    // Has to be settled before reply(), which sends the database user and password only on success
    // and takes personelKodu from the result.
    result.succeeded = result.error.isEmpty();
    if (result.succeeded) {
        result.userName = progress.userName;
        result.displayName = identity.firstName + u" "_s + identity.lastName;
        result.clientId = progress.clientId;
        result.program = progress.program;
        result.exeName = progress.exeName;
        result.personelKodu = identity.personelKodu;
    }
    const QString surum = GerekliSurum(settings.suiteFolder, progress.exeDirName, progress.exeName);
    const QString setup =
        m_options.fullReply ? setupFile(progress.setupFileName, surum, settings.suiteFolder) : QString();
    result.reply = reply(result, identity.firstName, identity.lastName, lists, surum, setup, settings);
    if (result.succeeded) {
        result.logLines << NkGatewayLogLine{Text(u"Kullanıcı Adı : "_s) + progress.userName + u" ("_s
                                                + identity.firstName + u" "_s + identity.lastName + u"-"_s
                                                + progress.program + u")"_s,
                                            true};
    }
    // result is a reference into progress, so without the move the return would copy it.
    return std::move(result);
}

NkGatewayLoginResult NkGatewayLogin::Refuse(const QString &requestText, const QString &error,
                                            const NkGatewayLoginSettings &settings) const
{
    using NkGatewayRequest::Item;
    NkGatewayLoginResult result;
    result.error = error;
    const QString surum
        = GerekliSurum(settings.suiteFolder, Item(requestText, u"EXEDIRNAME"), Item(requestText, u"EXENAME"));
    // result.succeeded is still false here, so the database user and password go out empty.
    result.reply = reply(result, {}, {}, {}, surum, {}, settings);
    return result;
}

NkGatewayIdentity NkGatewayLogin::identify(const QString &userName, const QString &password,
                                                  const NkGatewayLoginSettings &settings)
{
    NkGatewayIdentity identity;
    // an empty name is nobody, even where the administrator's name is empty
    // (operating-system authentication)
    if (userName.isEmpty())
        return identity;
    // The database administrator is matched before PERSONEL, so a staff row with the same name is
    // never consulted. That password arrives as an MD5 text, while a staff password is compared
    // with USERPWD as it stands.
    if (userName == settings.dbUserName) {
        if (password == md5Text(settings.dbPassword)) {
            identity.known = true;
            identity.firstName = Text(u"Yetkili"_s);
        }
        return identity;
    }
    QSqlQuery &personel =
        statement(m_personel, u"SELECT BLKODU, ADI, SOYADI, USERPWD FROM PERSONEL WHERE AKTIF=1 AND USERNAME=?"_s)
            .Run({userName});
    if (!nkNextRow(personel) || personel.value(3).toString() != password)
        return identity;
    identity.known = true;
    identity.firstName = personel.value(1).toString();
    identity.lastName = personel.value(2).toString();
    identity.personelKodu = personel.value(0).toString();
    // finish() gives up the result set, so the values are copied out before it.
    personel.finish();
    return identity;
}

void NkGatewayLogin::registerTerminal(const QString &clientId, const QString &program)
{
    // The list is searched again even if LacksTerminal was asked before, so a CLIENTID and PROGRAM
    // pair added in between is not added twice.
    if (!m_terminals || !m_terminals->Active()
        || m_terminals->Locate(u"CLIENTID;PROGRAM"_s, {clientId, program}))
        return;
    // posted at once, the row reaches CLIENTS in a transaction of its own
    std::optional<NkTransactionGuard> transaction;
    if (m_options.postTerminalAtOnce)
        transaction.emplace(m_connection);
    m_terminals->Append();
    m_terminals->FieldByName(u"CLIENTID"_s).SetAsString(clientId);
    m_terminals->FieldByName(u"PROGRAM"_s).SetAsString(program);
    m_terminals->Post();
    if (!transaction)
        return;
    // A cached row has to reach the database before the transaction commits; Commit comes last, so
    // an error on the way leaves it uncalled.
    if (m_terminals->CachedUpdates()) {
        m_terminals->ApplyUpdates(0);
        m_terminals->CommitUpdates();
    }
    transaction->Commit();
}

bool NkGatewayLogin::TerminalYetkiKontrol(const QString &clientId, const QString &personelKodu)
{
    // A request without a terminal passes, a terminal without a staff code does not, and neither
    // needs the database.
    if (clientId.isEmpty())
        return true;
    if (personelKodu.isEmpty())
        return false;
    QSqlQuery &terminal = statement(m_terminal, u"SELECT TERMINALLER FROM PERSONEL WHERE BLKODU=?"_s)
                              .Run({personelKodu.toLongLong()});
    if (!nkNextRow(terminal))
        return false;
    const QString list = terminal.value(0).toString();
    terminal.finish();
    // CR LF is replaced before a lone CR, and blank lines are dropped: "T1\r\nT2\rT3" gives T1, T2
    // and T3.
    const QStringList lines = QString(list).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts);
    // No listed terminals means any terminal is allowed. Otherwise the id must equal a whole line,
    // letter case included.
    return lines.isEmpty() || lines.contains(clientId);
}

NkGatewayLogin::UserLists NkGatewayLogin::userLists()
{
    UserLists lists;
    std::tie(lists.users, lists.activeUsers) = userNames();
    lists.terminals = TerminalListesiGetir();
    return lists;
}

std::pair<QString, QString> NkGatewayLogin::userNames()
{
    // One query serves both lists, so they show the same state of the table; a null AKTIF counts
    // as inactive.
    QSqlQuery &users = statement(m_users, m_options.orderedUserList
                                              ? u"SELECT USERNAME, AKTIF FROM PERSONEL ORDER BY USERNAME"_s
                                              : u"SELECT USERNAME, AKTIF FROM PERSONEL"_s)
                           .Run();
    QStringList all, active;
    while (nkNextRow(users)) {
        const QString name = users.value(0).toString();
        all << name;
        if (users.value(1).toInt() == 1)
            active << name;
    }
    users.finish();
    return {all.join(u'|'), active.join(u'|')};
}

QString NkGatewayLogin::KullaniciListesiGetir(bool onlyActive)
{
    const auto [all, active] = userNames();
    return onlyActive ? active : all;
}

QString NkGatewayLogin::TerminalListesiGetir()
{
    // CLIENTS can hold a terminal once per program, so grouping lists each id once.
    QSqlQuery &clients = statement(m_clients, u"SELECT CLIENTID FROM CLIENTS GROUP BY CLIENTID"_s).Run();
    QStringList ids;
    while (nkNextRow(clients))
        ids << clients.value(0).toString();
    clients.finish();
    return ids.join(u'|');
}

QString NkGatewayLogin::GerekliSurum(const QString &suiteFolder, const QString &exeDirName,
                                     const QString &exeName) const
{
    const QString key = exeName.toLower();
    const auto listed = std::find_if(m_options.minimumVersions.cbegin(), m_options.minimumVersions.cend(),
                                     [&key](const auto &entry) { return entry.first == key; });
    if (listed == m_options.minimumVersions.cend() || !nkIsPlainName(exeDirName) || !nkIsPlainName(key))
        return {};
    const QString installed = DosyaSurumu(nkSuiteFile(suiteFolder, exeDirName, key));
    return listed->second > installed.left(7) ? listed->second : installed;
}

QString NkGatewayLogin::setupFile(const QString &setupFileName, const QString &surum,
                                  const QString &suiteFolder) const
{
    // a program outside the table has no version to match, so no set-up
    if (surum.isEmpty() || setupFileName.trimmed().isEmpty() || !nkIsPlainName(setupFileName))
        return {};
    const QString path = nkSuiteFile(suiteFolder, u"Setup"_s, setupFileName);
    // The set-up is offered only when its version equals the required one exactly, not when it is
    // merely newer.
    return DosyaSurumu(path).trimmed() == surum && QFileInfo(path).isFile() ? path : QString();
}

QString NkGatewayLogin::reply(const NkGatewayLoginResult &result, const QString &firstName,
                              const QString &lastName, const UserLists &lists, const QString &surum,
                              const QString &setupFile, const NkGatewayLoginSettings &settings) const
{
    const bool ok = result.succeeded;
    // The positions in aliases, installed and dbVersions are tied to the names here; a new order
    // in the settings would send values under wrong names. The database type goes out as its enum
    // number, so that numbering is part of the reply. Items without a value are still sent as
    // "NAME=".
    QList<std::pair<QStringView, QString>> items{
        {u"SERVER_DBTYPE", QString::number(int(settings.databaseType))},
        {u"SERVER_USERNAME", ok ? settings.dbUserName : QString()},
        {u"SERVER_PASSWORD", ok ? settings.dbPassword : QString()},
        {u"SERVER_COLLATE", settings.dbCollate},
        {u"SERVER_ISUNICODE", settings.dbIsUnicode ? u"1"_s : u"0"_s},
        {u"SERVER_DBPATH", settings.dbPath},
        {u"SERVER_CHARSET", settings.dbCharSet},
        {u"ALIAS_SIRKET", settings.aliases[0]},
        {u"ALIAS_OM", settings.aliases[1]},
        {u"ALIAS_GM", settings.aliases[2]},
        {u"ALIAS_IK", settings.aliases[3]},
        {u"ALIAS_IM", settings.aliases[4]},
        {u"ALIAS_DS", settings.aliases[5]},
        {u"ALIAS_DS2", settings.aliases[6]},
        {u"SERVER_KULLANICIADI", firstName},
        {u"SERVER_KULLANICISOYADI", lastName},
        {u"SERVER_PERSONELBLKODU", result.personelKodu},
        {u"SERVER_USERS", lists.users},
        {u"SERVER_ACTIVEUSERS", lists.activeUsers},
        {u"SERVER_TERMINALS", lists.terminals},
        {u"SERVER_ERROR", result.error},
        {u"SERVER_ONMUHASEBEYUKLU", trueFalse(settings.installed[0])},
        {u"SERVER_GENELMUHASEBEYUKLU", trueFalse(settings.installed[1])},
        {u"SERVER_BEYANNAMEYUKLU", trueFalse(settings.installed[2])},
        {u"SERVER_ISLETMEYUKLU", trueFalse(settings.installed[3])},
        {u"SERVER_DEMIRBASYUKLU", trueFalse(settings.installed[4])},
        {u"SERVER_IKYUKLU", trueFalse(settings.installed[5])},
        {u"SERVER_EDEFTERYUKLU", trueFalse(settings.installed[6])},
        {u"ONMHDBVER", settings.dbVersions[0]},
        {u"GMDBVER", settings.dbVersions[1]},
        {u"IDDBVER", settings.dbVersions[2]},
        {u"IKDBVER", settings.dbVersions[3]},
        {u"SERVER_SURUM", surum},
        {u"DB_INSTANCE", settings.dbInstance},
        {u"DB_OSAUTHENT", settings.dbOsAuthent},
        {u"KP_VERSION", settings.kpVersion},
    };
    if (m_options.fullReply) {
        items.append({u"ISSETUPEXISTS", setupFile.isEmpty() ? u"0"_s : u"1"_s});
        items.append({u"UPDATEPORT", settings.updatePort});
        items.append({u"OFFLINEMODE", settings.offlineMode ? u"1"_s : u"0"_s});
    }
    QString text;
    for (const auto &[name, value] : items) {
        // Each item adds at least its name, so the text is empty only before the first one and no
        // separator leads.
        if (!text.isEmpty())
            text += NkGatewayRequest::ItemSeparator;
        text += name;
        text += u'=';
        text += value;
    }
    return text;
}
