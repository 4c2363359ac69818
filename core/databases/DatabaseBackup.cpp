/*
 * Backs up and restores a database, through the Firebird service manager or through statements
 * sent over a SQL Server connection. nkYedekleGeriYukle is the entry point and picks the path by
 * database type and operation. Firebird backups and restores, and SQL Server backups on this
 * machine, write to a temporary file beside the destination and swap it in once complete, so a
 * failed run leaves the earlier file in place. The text of the last Firebird backup error is
 * shared by all threads under a lock.
 */
#include "core/databases/DatabaseBackup.h"

#include "core/NkErrors.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/HeldDatabase.h"
#include "core/db/NkAdConnection.h"
#include "core/sql/NkSqlIdentifiers.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkSqlLiterals.h"
#include "platform/FirebirdServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QMutex errorTextLock;
QString lastBackupError;

const QString crlf = u"\r\n"_s;

void report(const NkProgressText &progress, const QString &text)
{
    if (progress)
        progress(text);
}

platform::FirebirdServiceConnection serviceManager(const QString &password)
{
    // The service is reached on this machine, so its file paths are local ones that this code can
    // rename and delete.
    return platform::FirebirdServiceConnection(u"localhost"_s, u"SYSDBA"_s, password);
}

// A failure raises NkError with the database and the cause in its text, and the same text stays
// readable through YedekHataMesaji.
void firebirdBackup(const QString &password, const QString &database, const QString &backupFile, const NkProgressText &progress)
{
    const QString partial = nkBesideFile(backupFile, u".tmp"_s);
    try {
        nkRemoveStaleFile(partial);
        auto service = serviceManager(password);
        report(progress, nkTranslate(u"\"%s\" Yedekleme işlemi devam ediyor..."_s)
                             .replace(u"%s"_s, QFileInfo(database).fileName()));
        service.backup(database, partial, {});
        // Reached only when the backup call has returned normally; an exception skips it and the
        // earlier backup file stays.
        nkReplaceFile(partial, backupFile);
    } catch (const std::exception &error) {
        QFile::remove(partial);
        // NkError carries its own message text; other exceptions offer just what(), which is read
        // as UTF-8. The pointer form of dynamic_cast gives null for those instead of throwing.
        const QString message = dynamic_cast<const NkError *>(&error)
            ? static_cast<const NkError &>(error).message()
            : QString::fromUtf8(error.what());
        YedekHataMesajiAyarla(nkTranslate(u"Veritabanı Yolu"_s) + u" : "_s + database + crlf
                              + nkTranslate(u"Hata Mesajı"_s) + u" : "_s + message);
        throw NkError(YedekHataMesaji());
    }
}

// Returns false when the failure was shown instead of raised. A database
// there is held shut from before the restore to the swap, so nothing another
// program commits meanwhile is acknowledged and then overwritten; the text
// that the restore is going on comes once it is held.
bool firebirdRestore(const QString &password, const QString &database, const QString &backupFile, const NkProgressText &progress,
                     bool showError)
{
    const QString partial = nkBesideFile(database, u".restore.tmp"_s);
    try {
        // Declared before the hold that is built with it: locals are destroyed in reverse order,
        // so the hold ends while the service still exists.
        auto service = serviceManager(password);
        // Stays empty when the database does not exist yet, as there is nothing to hold; the
        // restored file is then simply moved into place.
        std::optional<NkHeldDatabase> held;
        if (QFileInfo::exists(database))
            held.emplace(service, database, [](const QString &) {}, nkTranslate(u"Geri Yükleme"_s),
                         NkHeldDatabase::Copying::None);
        report(progress, nkTranslate(u"\"%s\" Geri yükleme işlemi devam ediyor..."_s)
                             .replace(u"%s"_s, QFileInfo(database).fileName()));
        nkRemoveStaleFile(partial);
        service.restore(backupFile, partial, {});
        if (held)
            held->Replace(partial);
        else
            nkReplaceFile(partial, database);
        return true;
    } catch (const std::exception &error) {
        QFile::remove(partial);
        const QString message = dynamic_cast<const NkError *>(&error)
            ? static_cast<const NkError &>(error).message()
            : QString::fromUtf8(error.what());
        report(progress, database + u' ' + message);
        // With showError unset the caller gets the exception. Otherwise the user sees a message
        // box, and the false returned below tells the caller to keep the backup file.
        if (!showError)
            throw NkError(message);
        nkMesajBilgi(QStringList{nkTranslate(u"Dosya geri yüklenirken problem meydana geldi."_s),
                                 nkTranslate(u"Sisteme bağlı kullanıcı olabilir. Lütfen kontrol ediniz."_s),
                                 nkTranslate(u"Hata Açıklaması"_s), message}
                         .join(crlf));
        return false;
    }
}

// Whether the server runs on this machine, so that the backup file is ours to rename.
bool sqlServerIsLocal(TNkAdConnection &connection)
{
    try {
        return nkReadScalarDirect(&connection, nkSqlServerIsLocalStatement()).toInt() == 1;
    } catch (const NkError &) {
        return false; // the server-side sequence is right in either case
    }
}

// The new backup is written beside the earlier one. On this machine it is then
// renamed over it; on another machine only the server reaches the files, so
// the earlier backup is overwritten only once the copy beside it has been
// verified, and that copy stays should the final write fail.
void sqlServerBackup(TNkAdConnection &connection, const QString &database, const QString &backupFile)
{
    const QString partial = nkBesideFile(backupFile, u".tmp"_s);
    if (sqlServerIsLocal(connection)) {
        // Without WITH INIT, SQL Server appends to an existing backup file, so a leftover has to
        // go before the statement runs.
        nkRemoveStaleFile(partial);
        connection.ExecuteDirect(nkSqlServerBackupStatement(database, partial));
        nkReplaceFile(partial, backupFile);
        return;
    }
    for (const QString &file : {partial, backupFile}) {
        // INIT and FORMAT overwrite what the file held before. CHECKSUM is needed for the next
        // statement, because verifying with CHECKSUM fails on a backup written without checksums.
        // The copy beside the backup is not removed at the end; the next run overwrites it.
        connection.ExecuteDirect(nkSqlServerBackupStatement(database, file) + u" WITH INIT, FORMAT, CHECKSUM"_s);
        connection.ExecuteDirect(nkSqlServerVerifyStatement(file));
    }
}

void sqlServerRestore(TNkAdConnection &connection, const QString &database, const QString &backupFile,
                      const NkProgressText &progress, bool replace)
{
    // The restore writes straight into the database, with no temporary file in between; an
    // exception from the statement skips the closing text.
    report(progress, nkTranslate(u"Geri yükleme işlemi başlatıldı : "_s) + database);
    connection.ExecuteDirect(nkSqlServerRestoreStatement(database, backupFile, replace));
    report(progress, nkTranslate(u"Geri yükleme işlemi tamamlandı : "_s) + database);
}

// Called on the SQL Server paths alone, so Firebird callers may pass a null connection.
TNkAdConnection &requireConnection(TNkAdConnection *connection)
{
    if (!connection)
        throw NkError(u"SQL Server yedekleme işlemi için bağlantı verilmedi."_s);
    return *connection;
}

} // namespace

QString YedekHataMesaji()
{
    QMutexLocker locker(&errorTextLock);
    return lastBackupError;
}

void YedekHataMesajiAyarla(const QString &metin)
{
    QMutexLocker locker(&errorTextLock);
    lastBackupError = metin;
}

// Some parameters matter to one path only. Firebird ignores Baglanti and Degistir; SQL Server
// ignores the password and HataGoster, and its backup reports no progress. An Islem other than
// YedekIslemYedekle means a restore.
void nkYedekleGeriYukle(const NkBackupLogin &login, int Islem, const QString &Veritabani, const QString &YedekDosyasi,
                        TNkAdConnection *Baglanti, const NkProgressText &Gosterge, bool DosyaSil, bool HataGoster,
                        bool Degistir)
{
    // Becomes false only when a failed Firebird restore was shown to the user. Failures that raise
    // leave the function before the removal, so the backup file survives both kinds.
    bool completed = true;
    if (login.databaseType == dbtSQLServer) {
        if (Islem == YedekIslemYedekle)
            sqlServerBackup(requireConnection(Baglanti), Veritabani, YedekDosyasi);
        else
            sqlServerRestore(requireConnection(Baglanti), Veritabani, YedekDosyasi, Gosterge, Degistir);
    } else if (Islem == YedekIslemYedekle) {
        firebirdBackup(login.password, Veritabani, YedekDosyasi, Gosterge);
    } else {
        completed = firebirdRestore(login.password, Veritabani, YedekDosyasi, Gosterge, HataGoster);
    }
    if (DosyaSil && completed)
        QFile::remove(YedekDosyasi);
}

QString nkSqlServerBackupStatement(const QString &database, const QString &file)
{
    // The N prefix makes the path a Unicode literal, so letters outside the server's code page
    // survive. Passing both values to one arg() call fills them in a single pass, so a "%2" inside
    // a name is not taken for a placeholder.
    return u"BACKUP DATABASE %1 TO DISK=N%2"_s.arg(nkQuoteSqlServerName(database), nkSqlQuoted(file));
}

QString nkSqlServerIsLocalStatement()
{
    // HOST_NAME() is the client's machine name as the connection reports it. If either name is
    // NULL the comparison is not true, and the result 0 selects the sequence for another machine.
    return u"SELECT CASE WHEN UPPER(HOST_NAME()) = UPPER(CAST(SERVERPROPERTY('MachineName') AS NVARCHAR(128))) "
           "THEN 1 ELSE 0 END"_s;
}

QString nkSqlServerVerifyStatement(const QString &file)
{
    return u"RESTORE VERIFYONLY FROM DISK=N%1 WITH CHECKSUM"_s.arg(nkSqlQuoted(file));
}

QString nkSqlServerRestoreStatement(const QString &Veritabani, const QString &file, bool Degistir)
{
    const QString path = QString(Veritabani).replace(u'\\', u'/');
    // The database is named after its file: "D:\Data\Firma.mdf" gives "Firma", and a bare "Firma"
    // stays as it is.
    const QString name = QFileInfo(path).completeBaseName();
    const QString quotedName = u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
    // This form has no MOVE clause, so of Veritabani only the name counts and its folder is not
    // used.
    if (Degistir)
        return u"RESTORE DATABASE %1 FROM DISK=N%2 WITH REPLACE, NOUNLOAD,  STATS = 10"_s.arg(quotedName,
                                                                                             nkSqlQuoted(file));
    const qsizetype dot = Veritabani.lastIndexOf(u'.');
    // A dot counts as the start of an extension only after the last separator: "C:\v1.2\Firma" has
    // none and leads to "C:\v1.2\Firma.mdf", while "C:\v1.2\Firma.mdf" first loses its ending. The
    // separators stay as given, since the path goes to the server.
    const bool hasExtension = dot > Veritabani.lastIndexOf(u'/') && dot > Veritabani.lastIndexOf(u'\\');
    const QString stem = hasExtension ? Veritabani.left(dot) : Veritabani;
    // MOVE addresses files by their logical names, so the backup must contain files named d and
    // d_log; the restore fails for other names. They are placed beside each other as .mdf and
    // .ldf.
    return u"RESTORE DATABASE %1 FROM DISK=N%2 WITH MOVE N'd' TO N%3, MOVE N'd_log' TO N%4, NOUNLOAD,  STATS = 10"_s
        .arg(quotedName, nkSqlQuoted(file), nkSqlQuoted(stem + u".mdf"_s), nkSqlQuoted(stem + u".ldf"_s));
}
