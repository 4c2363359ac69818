/*
 * Talks to the Firebird service manager: attaches to it, asks for server facts, and runs backup,
 * restore, shutdown and password actions. An action is a parameter buffer of tagged values that is
 * handed over to start it, after which its output is read line by line until it ends. A failure
 * may come at the start or in any later read, and both are thrown as FirebirdServiceError. The
 * connection's handle is shared by all these steps.
 */
#include "platform/FirebirdServices.h"

#include <ibase.h>

#include <QByteArray>
#include <algorithm>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

FirebirdServiceError::FirebirdServiceError(const QString &message, intptr_t code)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
{
}

// Each fb_interpret call writes one message and moves the cursor to the next, returning 0 at the
// end. The program's own definition of that call delivers the text in UTF-8.
QString firebirdStatusText(const intptr_t *status)
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(u'\n');
}

FirebirdServiceError FirebirdServiceError::fromStatus(const intptr_t *status)
{
    // The second element is an error code only after isc_arg_gds; otherwise the code is 0. Callers
    // such as runProperties compare it to recognise an expected refusal.
    return FirebirdServiceError(firebirdStatusText(status), status[0] == isc_arg_gds ? status[1] : 0);
}

namespace {

// The attach buffer uses a one-byte length: "SYSDBA" becomes the tag, 6 and the six letters.
// Action buffers need appendLongParameter with its two bytes.
void appendParameter(QByteArray &spb, char tag, const QByteArray &value)
{
    spb.append(tag);
    spb.append(char(value.size()));
    spb.append(value);
}

} // namespace

FirebirdServiceConnection::FirebirdServiceConnection(const QString &host, const QString &user,
                                                     const QString &password)
    : m_login{host, user, password}
{
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    appendParameter(spb, isc_spb_user_name, user.toUtf8());
    appendParameter(spb, isc_spb_password, password.toUtf8());

    // An empty host means the local service manager; a host "db1" gives "db1:service_mgr".
    const QByteArray service = (host.isEmpty() ? QStringLiteral("service_mgr")
                                               : host + QStringLiteral(":service_mgr")).toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_svc_handle handle = 0;
    if (isc_service_attach(status, 0, service.constData(), &handle, static_cast<unsigned short>(spb.size()),
                           spb.constData())) {
        // The destructor does not run after a throw from here, and there is no attachment to
        // detach.
        throw FirebirdServiceError::fromStatus(status);
    }
    m_handle = handle;
}

FirebirdServiceConnection::~FirebirdServiceConnection()
{
    if (m_handle) {
        ISC_STATUS_ARRAY status = {};
        isc_svc_handle handle = m_handle;
        isc_service_detach(status, &handle);
    }
}

QString FirebirdServiceConnection::queryText(char item)
{
    const char request[] = {item};
    char result[1024] = {};
    ISC_STATUS_ARRAY status = {};
    isc_svc_handle handle = m_handle;
    if (isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof request, request, sizeof result, result))
        throw FirebirdServiceError::fromStatus(status);
    // The reply repeats the item, then gives a two-byte length, low byte first, then the text:
    // "3.0" arrives as item, 3, 0 and three characters. Another first byte means that the item was
    // not answered, and the text stays empty.
    if (result[0] != item)
        return {};
    const int length = isc_vax_integer(result + 1, 2);
    return QString::fromUtf8(result + 3, length);
}

QString FirebirdServiceConnection::serverVersion()
{
    return queryText(isc_info_svc_server_version);
}

QString FirebirdServiceConnection::serverRootDirectory()
{
    return queryText(isc_info_svc_get_env);
}

QStringList FirebirdServiceConnection::attachedDatabases()
{
    const char request[] = {isc_info_svc_svr_db_info};
    // One byte less than the buffer is offered: 65535 is the most an unsigned short holds, and
    // 65536 would become 0.
    QByteArray result(64 * 1024, 0);
    ISC_STATUS_ARRAY status = {};
    isc_svc_handle handle = m_handle;
    if (isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof request, request,
                          static_cast<unsigned short>(result.size() - 1), result.data()))
        throw FirebirdServiceError::fromStatus(status);
    QStringList names;
    if (result[0] != isc_info_svc_svr_db_info)
        return names;
    const char *at = result.constData() + 1;
    const char *end = result.constData() + result.size();
    while (at < end && *at != isc_info_flag_end && *at != isc_info_end) {
        const char tag = *at++;
        // The counts of attachments and databases are four-byte numbers; they are skipped, as only
        // the names are wanted.
        if (tag == isc_spb_num_att || tag == isc_spb_num_db) {
            at += 4;
        } else if (tag == isc_spb_dbname && at + 2 <= end) {
            const int length = isc_vax_integer(at, 2);
            at += 2;
            // A name running past the buffer ends the walk, and the names read so far are
            // returned.
            if (at + length > end)
                break;
            names << QString::fromUtf8(at, length);
            at += length;
        } else {
            // The length of an unknown item cannot be told, so the walk cannot step over it.
            break;
        }
    }
    return names;
}

QString firebirdClientVersion()
{
    // e.g. "LI-V6.3.11.33637 Firebird 3.0": the leading pair is the old
    // compatibility number, the release and build follow it
    char text[256] = {};
    isc_get_client_version(text);
    static const QRegularExpression parts(QStringLiteral("V\\d+\\.\\d+\\.(\\d+)\\.(\\d+).*Firebird (\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = parts.match(QString::fromUtf8(text));
    if (!match.hasMatch())
        return {};
    // The example above gives "3.0.11.33637": major and minor from the product name, then release
    // and build. Text of another shape gives an empty result.
    return QStringList{match.captured(3), match.captured(4), match.captured(1), match.captured(2)}.join(u'.');
}

} // namespace platform

namespace platform {

namespace {

// The length takes two bytes, low byte first: 300 bytes of text are announced as 2C 01. It counts
// UTF-8 bytes, not characters.
void appendLongParameter(QByteArray &spb, char tag, const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    spb.append(tag);
    spb.append(char(bytes.size() & 0xff));
    spb.append(char((bytes.size() >> 8) & 0xff));
    spb.append(bytes);
}

// Four bytes, low byte first whatever the machine's own order: 4096 is written as 00 10 00 00.
void appendNumber(QByteArray &spb, char tag, quint32 value)
{
    spb.append(tag);
    for (int shift = 0; shift < 32; shift += 8)
        spb.append(char((value >> shift) & 0xff));
}

// Returns once the service has accepted the action, not when it is done; later failures show up
// while the output is read.
void startService(unsigned int handle, const QByteArray &spb)
{
    ISC_STATUS_ARRAY status = {};
    isc_svc_handle service = handle;
    if (isc_service_start(status, &service, nullptr, static_cast<unsigned short>(spb.size()), spb.constData()))
        throw FirebirdServiceError::fromStatus(status);
}

// Reads the running service's output line by line until it ends.
void drainOutput(FirebirdServiceConnection &connection, const FirebirdServiceConnection::LineSink &line)
{
    // Reading to the end is also how a caller waits for the action, so the lines are fetched even
    // when there is no sink to take them.
    while (const std::optional<QString> next = connection.nextLine(16 * 1024)) {
        if (line)
            line(*next);
    }
}

} // namespace

// Only starts the backup; the caller then reads nextLine until it gives nothing, as backup does.
// With verbose the service reports its progress as lines.
void FirebirdServiceConnection::startBackup(const QString &database, const QString &backupFile, bool verbose)
{
    QByteArray spb;
    spb.append(char(isc_action_svc_backup));
    appendLongParameter(spb, isc_spb_dbname, database);
    appendLongParameter(spb, isc_spb_bkp_file, backupFile);
    if (verbose)
        spb.append(char(isc_spb_verbose));
    startService(m_handle, spb);
}

void FirebirdServiceConnection::startRestore(const QString &backupFile, const QString &database,
                                             RestoreOptions options, bool verbose)
{
    QByteArray spb;
    spb.append(char(isc_action_svc_restore));
    appendLongParameter(spb, isc_spb_bkp_file, backupFile);
    appendLongParameter(spb, isc_spb_dbname, database);
    // Both choices are bits of one number, so they are combined before they are written; with
    // neither set, 0 is sent.
    appendNumber(spb, isc_spb_options,
                 (options.replace ? isc_spb_res_replace : 0) | (options.createNewDb ? isc_spb_res_create : 0));
    if (verbose)
        spb.append(char(isc_spb_verbose));
    startService(m_handle, spb);
}

// The service's own failure arrives in the status of a query.
std::optional<QString> FirebirdServiceConnection::nextLine(int bufferSize)
{
    const char request[] = {isc_info_svc_line};
    // The upper bound keeps the size within the unsigned short that the query takes; the lower one
    // leaves room for the three header bytes and some text.
    QByteArray result(std::clamp(bufferSize, 64, 65535), 0);
    ISC_STATUS_ARRAY status = {};
    isc_svc_handle service = m_handle;
    if (isc_service_query(status, &service, nullptr, 0, nullptr, sizeof request, request,
                          static_cast<unsigned short>(result.size()), result.data()))
        throw FirebirdServiceError::fromStatus(status);
    if (result[0] != isc_info_svc_line)
        return std::nullopt;
    const int length = isc_vax_integer(result.constData() + 1, 2);
    // An empty line is the service's sign that its output has ended.
    if (length == 0)
        return std::nullopt;
    // The announced length is held to what the buffer has behind the header: at most 61 bytes of a
    // 64-byte buffer.
    return QString::fromUtf8(result.constData() + 3, std::min(length, int(result.size()) - 3));
}

void FirebirdServiceConnection::backup(const QString &database, const QString &backupFile, const LineSink &line)
{
    startBackup(database, backupFile, true);
    drainOutput(*this, line);
}

void FirebirdServiceConnection::restore(const QString &backupFile, const QString &database, const LineSink &line)
{
    startRestore(backupFile, database, {}, true);
    drainOutput(*this, line);
}

namespace {

// The action comes first, then the database it concerns; the callers append the property to
// change.
QByteArray propertiesOf(const QString &database)
{
    QByteArray spb;
    spb.append(char(isc_action_svc_properties));
    appendLongParameter(spb, isc_spb_dbname, database);
    return spb;
}

// Runs a properties action to its end; false when the server refused it
// with `refusal`.
bool runProperties(FirebirdServiceConnection &connection, const QByteArray &spb, intptr_t refusal)
{
    try {
        startService(connection.handle(), spb);
        // Drained inside the try, because the refusal may arrive only with the output. Errors with
        // another code go on to the caller.
        drainOutput(connection, {});
    } catch (const FirebirdServiceError &error) {
        if (error.code() == refusal)
            return false;
        throw;
    }
    return true;
}

} // namespace

// False means that the server answered isc_shutfail, so the database was not shut down; any other
// failure is thrown.
bool FirebirdServiceConnection::shutDown(const QString &database)
{
    QByteArray spb = propertiesOf(database);
    spb.append(char(isc_spb_prp_shutdown_mode));
    spb.append(char(isc_spb_prp_sm_full));
    // no wait: an attachment there now refuses the shutdown, none can come meanwhile
    appendNumber(spb, isc_spb_prp_attachments_shutdown, 0);
    return runProperties(*this, spb, isc_shutfail);
}

bool FirebirdServiceConnection::bringOnline(const QString &database)
{
    QByteArray spb = propertiesOf(database);
    spb.append(char(isc_spb_prp_online_mode));
    spb.append(char(isc_spb_prp_sm_normal));
    // Here isc_bad_shutdown_mode is the refusal reported as false instead of thrown.
    return runProperties(*this, spb, isc_bad_shutdown_mode);
}

void FirebirdServiceConnection::setUserPassword(const QString &user, const QString &password)
{
    QByteArray spb;
    spb.append(char(isc_action_svc_modify_user));
    appendLongParameter(spb, isc_spb_sec_username, user);
    appendLongParameter(spb, isc_spb_sec_password, password);
    startService(m_handle, spb);
    // Waits for the change to finish; without this a refusal by the running service would go
    // unnoticed.
    drainOutput(*this, {});
}

} // namespace platform
