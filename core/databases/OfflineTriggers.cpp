/*
 * Keeps triggers that log row changes of chosen tables in OFFLINE_UPDATE_LOG, on Firebird and on
 * SQL Server. Table names are checked against the database's catalogue first, then the text is
 * built for the connection's engine, and drops and creates run in one transaction per database.
 * The create routines leave triggers of other tables alone, while the rebuild also drops the
 * prefixed triggers that are no longer wanted. OfflineTriggerAyarla runs that rebuild over several
 * databases, with the table lists cut from one setting by prefix.
 */
#include "core/databases/OfflineTriggers.h"

#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkTransactionGuard.h"
#include "core/sql/NkSqlIdentifiers.h"
#include "core/sql/NkSqlLiterals.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The prefix marks a trigger as belonging here: the rebuild drops whatever carries it and is not
// wanted. The catalogue queries in existingTriggers spell it out again, so the two have to change
// together.
const QString prefix = u"OFLNTRG_"_s;
// The prefix takes 8 of these characters, so a table name of up to 23 fits whole.
constexpr int firebirdNameLimit = 31;

// The event list of a trigger header in fixed order: insert and delete with " OR " give "INSERT OR
// DELETE", with "," they give "INSERT,DELETE". Choosing no event raises, since neither engine
// accepts a trigger without one.
QString events(bool insert, bool update, bool remove, const QString &separator)
{
    QStringList chosen;
    if (insert)
        chosen << u"INSERT"_s;
    if (update)
        chosen << u"UPDATE"_s;
    if (remove)
        chosen << u"DELETE"_s;
    if (chosen.isEmpty())
        throw NkError(u"Tetikleyici için en az bir işlem seçilmelidir."_s);
    return chosen.join(separator);
}


// First column of each row. The trim matters on Firebird, whose system tables pad names with
// blanks; untrimmed, they would match neither the caller's table names nor the generated trigger
// names.
QStringList queryColumn(TNkAdConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.Database());
    if (!query.exec(sql))
        throw NkDbError(query.lastError().text(), sql, query.lastError().nativeErrorCode());
    QStringList values;
    while (nkNextRow(query))
        values << query.value(0).toString().trimmed();
    return values;
}

bool isSqlServer(TNkAdConnection &connection) { return connection.Dialect() == NkDialect::SqlServer; }

// User tables only: on Firebird a view also has a row in RDB$RELATIONS, and its non-null
// RDB$VIEW_BLR keeps it out.
QStringList existingTables(TNkAdConnection &connection)
{
    return queryColumn(connection, isSqlServer(connection)
                                       ? u"SELECT NAME FROM SYS.TABLES"_s
                                       : u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                         "WHERE COALESCE(RDB$SYSTEM_FLAG,0) = 0 AND RDB$VIEW_BLR IS NULL"_s);
}

// An underscore is a wildcard in LIKE, hence the brackets in the SQL Server query; STARTING WITH
// compares literally and needs none.
QStringList existingTriggers(TNkAdConnection &connection)
{
    return queryColumn(connection, isSqlServer(connection)
                                       ? u"SELECT NAME FROM SYS.TRIGGERS WHERE NAME LIKE 'OFLNTRG[_]%'"_s
                                       : u"SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG,0) "
                                         "= 0 AND RDB$TRIGGER_NAME STARTING WITH 'OFLNTRG_'"_s);
}

// Table names reach DDL text: each must be one of the database's own tables.
QStringList checkedTables(TNkAdConnection &connection, const QStringList &tables)
{
    const QStringList known = existingTables(connection);
    QStringList checked;
    for (const QString &line : tables) {
        const QString table = line.trimmed();
        if (table.isEmpty())
            continue;
        // The comparison is case-sensitive, so a name has to be written as the catalogue holds it.
        if (!known.contains(table))
            throw NkError(u"Değişiklik kaydı için verilen tablo veritabanında yok: %1 (%2)"_s.arg(
                table, connection.Params().Value(u"Database"_s)));
        // Being in the catalogue is not enough: a quoted identifier may hold spaces or symbols,
        // and the trigger texts insert the table name without quotes.
        nkRequirePlainIdentifier(table, u"tablo adı"_s);
        // A table listed twice would otherwise be created twice, and the second plain CREATE
        // TRIGGER would fail on SQL Server.
        if (!checked.contains(table))
            checked << table;
    }
    return checked;
}

// SQL Server takes the full name at any length used here; the shortening applies to Firebird
// alone. The result has to equal the name in the matching trigger text, or the rebuild would
// misjudge which triggers to keep.
QString triggerName(TNkAdConnection &connection, const QString &table)
{
    return isSqlServer(connection) ? prefix + table : nkOfflineTriggerName(table);
}

QString createText(TNkAdConnection &connection, const QString &table, bool insert, bool update, bool remove)
{
    return isSqlServer(connection) ? nkOfflineTriggerTextMS(table, insert, update, remove)
                                   : nkOfflineTriggerTextFB(table, insert, update, remove);
}

QString dropText(TNkAdConnection &connection, const QString &trigger)
{
    return u"DROP TRIGGER "_s
        + (isSqlServer(connection) ? nkQuoteSqlServerName(trigger) : nkQuoteFirebirdIdentifier(trigger));
}

// Drops `dropped`, creates the triggers of `tables`, all or nothing.
void applyInOneTransaction(TNkAdConnection &connection, const QStringList &dropped, const QStringList &tables,
                           bool insert, bool update, bool remove)
{
    // Drops run before creates because a dropped SQL Server trigger may be created again under the
    // same name. An exception from either loop skips the commit, so the old triggers remain.
    NkTransactionGuard transaction(connection);
    for (const QString &trigger : dropped)
        connection.ExecuteDirect(dropText(connection, trigger));
    for (const QString &table : tables)
        connection.ExecuteDirect(createText(connection, table, insert, update, remove));
    transaction.Commit();
}

void createTriggers(TNkAdConnection &connection, const QStringList &tables, bool insert, bool update, bool remove)
{
    if (!connection.Connected())
        connection.Open();
    const QStringList checked = checkedTables(connection, tables);
    // SQL Server has no CREATE OR ALTER in its older versions: an existing
    // trigger of the same name goes first, in the same transaction
    QStringList dropped;
    if (isSqlServer(connection)) {
        const QStringList existing = existingTriggers(connection);
        // Just the triggers about to be replaced are dropped; those of tables not in the list
        // stay, unlike in OfflineTriggerlariYenile.
        for (const QString &table : checked) {
            if (existing.contains(prefix + table))
                dropped << prefix + table;
        }
    }
    applyInOneTransaction(connection, dropped, checked, insert, update, remove);
}

// Three digits from the whole table name (FNV-1a), 100 to 999.
int nameDigits(const QString &table)
{
    quint32 hash = 2166136261u;
    for (const char byte : table.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return 100 + int(hash % 900);
}

} // namespace

QString nkOfflineTriggerName(const QString &table)
{
    const QString name = prefix + table;
    if (name.size() <= firebirdNameLimit)
        return name;
    // For a 24-character table the full name would be 32 long, so it becomes the prefix, the
    // table's first 20 characters and the three digits, 31 in all.
    return name.left(firebirdNameLimit - 3) + QString::number(nameDigits(table));
}

// Firebird fires this once per row, so a single ID is enough. The key comes from NEW except on
// delete, where only OLD exists. MATCHING finds an earlier entry of the same key and table and
// overwrites its time and status, so the log keeps the latest change, not a history. The table
// needs a BLKODU column, and its name must already be checked, as it goes in unquoted.
QString nkOfflineTriggerTextFB(const QString &table, bool Ekleme, bool Guncelleme, bool Silme)
{
    const QStringList lines{
        u"CREATE OR ALTER TRIGGER "_s + nkOfflineTriggerName(table) + u" FOR "_s + table,
        u"ACTIVE AFTER "_s + events(Ekleme, Guncelleme, Silme, u" OR "_s),
        u"AS"_s,
        u"DECLARE VARIABLE STATUS VARCHAR(1);"_s,
        u"DECLARE VARIABLE ID BIGINT;"_s,
        u"BEGIN"_s,
        u"\tIF (INSERTING) THEN"_s,
        u"\tBEGIN"_s,
        u"\t\tSTATUS = 'I';"_s,
        u"\t\tID = NEW.BLKODU;"_s,
        u"\tEND"_s,
        u"\tELSE IF (UPDATING) THEN"_s,
        u"\tBEGIN"_s,
        u"\t\tSTATUS = 'U';"_s,
        u"\t\tID = NEW.BLKODU;"_s,
        u"\tEND"_s,
        u"\tELSE"_s,
        u"\tBEGIN"_s,
        u"\t\tSTATUS = 'D';"_s,
        u"\t\tID = OLD.BLKODU;"_s,
        u"\tEND"_s,
        u"\tUPDATE OR INSERT INTO OFFLINE_UPDATE_LOG(BLKODU, BLMODULKODU, MODUL, TARIHI, DURUMU) "
        "VALUES(GEN_ID(OFFLINE_UPDATE_LOG_GEN,1), :ID, "_s
            + nkSqlQuoted(table) + u", CURRENT_TIMESTAMP, :STATUS) MATCHING(BLMODULKODU, MODUL);"_s,
        u"END"_s,
    };
    return lines.join(u"\r\n"_s);
}

// SQL Server fires once per statement, whatever the number of rows, so the keys are collected in
// @TBL and walked with a cursor. Rows in both INSERTED and DELETED mean an update, INSERTED alone
// an insert, DELETED alone a delete; a statement that touched no row leaves @TBL empty and logs
// nothing. Each key updates its log entry, and @@ROWCOUNT = 0 right after that update means there
// was none, so one is inserted.
QString nkOfflineTriggerTextMS(const QString &table, bool Ekleme, bool Guncelleme, bool Silme)
{
    const QString modul = nkSqlQuoted(table);
    const QStringList lines{
        u"CREATE TRIGGER "_s + prefix + table + u" ON "_s + table + u" WITH ENCRYPTION FOR "_s
            + events(Ekleme, Guncelleme, Silme, u","_s) + u" AS"_s,
        u"BEGIN"_s,
        u"\tSET NOCOUNT ON;"_s,
        u"\tDECLARE @STATUS VARCHAR(1), @ID BIGINT;"_s,
        u"\tDECLARE @TBL TABLE(BLKODU BIGINT);"_s,
        u"\tIF EXISTS(SELECT 1 FROM INSERTED)"_s,
        u"\tBEGIN"_s,
        u"\t\tSET @STATUS = CASE WHEN EXISTS(SELECT 1 FROM DELETED) THEN 'U' ELSE 'I' END;"_s,
        u"\t\tINSERT INTO @TBL(BLKODU) SELECT BLKODU FROM INSERTED;"_s,
        u"\tEND"_s,
        u"\tELSE IF EXISTS(SELECT 1 FROM DELETED)"_s,
        u"\tBEGIN"_s,
        u"\t\tSET @STATUS = 'D';"_s,
        u"\t\tINSERT INTO @TBL(BLKODU) SELECT BLKODU FROM DELETED;"_s,
        u"\tEND"_s,
        u"\tDECLARE C CURSOR FAST_FORWARD FOR SELECT BLKODU FROM @TBL;"_s,
        u"\tOPEN C;"_s,
        u"\tFETCH NEXT FROM C INTO @ID;"_s,
        u"\tWHILE @@FETCH_STATUS = 0"_s,
        u"\tBEGIN"_s,
        u"\t\tUPDATE OFFLINE_UPDATE_LOG SET TARIHI = CURRENT_TIMESTAMP, DURUMU = @STATUS WHERE BLMODULKODU=@ID AND "
        "MODUL="_s + modul + u";"_s,
        u"\t\tIF @@ROWCOUNT = 0"_s,
        u"\t\t\tINSERT INTO OFFLINE_UPDATE_LOG (BLMODULKODU, MODUL, TARIHI, DURUMU) VALUES(@ID, "_s + modul
            + u", CURRENT_TIMESTAMP, @STATUS);"_s,
        u"\t\tFETCH NEXT FROM C INTO @ID;"_s,
        u"\tEND"_s,
        u"\tCLOSE C;"_s,
        u"\tDEALLOCATE C;"_s,
        u"END"_s,
    };
    return lines.join(u"\r\n"_s);
}

void OfflineTriggerFB(TNkAdConnection &Baglanti, const QString &Tablo, bool Ekleme, bool Guncelleme, bool Silme)
{
    createTriggers(Baglanti, {Tablo}, Ekleme, Guncelleme, Silme);
}

void OfflineTriggerMS(TNkAdConnection &Baglanti, const QString &Tablo, bool Ekleme, bool Guncelleme, bool Silme)
{
    createTriggers(Baglanti, {Tablo}, Ekleme, Guncelleme, Silme);
}

void OfflineTriggerlariOlustur(TNkAdConnection &Baglanti, const QString &Tablolar, bool Ekleme, bool Guncelleme,
                               bool Silme)
{
    // A carriage return left by Windows line ends is trimmed off in checkedTables, which also
    // skips blank lines.
    createTriggers(Baglanti, Tablolar.split(u'\n'), Ekleme, Guncelleme, Silme);
}

void OfflineTriggerlariSil(TNkAdConnection &Baglanti)
{
    // With no tables nothing is kept and nothing created, so the rebuild is left with dropping
    // alone.
    OfflineTriggerlariYenile(Baglanti, {});
}

void OfflineTriggerlariYenile(TNkAdConnection &Baglanti, const QStringList &Tablolar)
{
    if (!Baglanti.Connected())
        Baglanti.Open();
    const QStringList checked = checkedTables(Baglanti, Tablolar);
    QSet<QString> kept;
    // On Firebird a wanted trigger is replaced in place by CREATE OR ALTER and need not be
    // dropped. On SQL Server the set stays empty, so existing triggers go first and make room for
    // the plain CREATE TRIGGER.
    if (!isSqlServer(Baglanti)) {
        for (const QString &table : checked)
            kept.insert(triggerName(Baglanti, table));
    }
    QStringList dropped;
    for (const QString &trigger : existingTriggers(Baglanti)) {
        if (!kept.contains(trigger))
            dropped << trigger;
    }
    applyInOneTransaction(Baglanti, dropped, checked, true, true, true);
}

// Works on a list separated by "|". For example "OM_STOK_FIYAT|GM_X" with "OM_" gives STOK_FIYAT,
// STOK_FIYAT_LISTE, STOK_FIYAT_LISTE_DT and STOK_FIYAT_LISTE_VARSAYILAN; with "GM_" it gives X.
QStringList nkOfflineTables(const QString &tablolar, const QString &onEk)
{
    QStringList items;
    for (const QString &item : tablolar.split(u'|'))
        items << item.trimmed();
    const auto holds = [&items](const QString &item) {
        return std::any_of(items.cbegin(), items.cend(),
                           [&item](const QString &each) { return each.compare(item, Qt::CaseInsensitive) == 0; });
    };
    // Companion tables are added with their OM_ prefix still on, so the filter below drops them
    // when another database kind is asked for.
    if (holds(u"OM_STOK_FIYAT"_s))
        items << u"OM_STOK_FIYAT_LISTE"_s << u"OM_STOK_FIYAT_LISTE_DT"_s << u"OM_STOK_FIYAT_LISTE_VARSAYILAN"_s;
    if (holds(u"OM_KREDILIKART"_s))
        items << u"OM_KREDILIKARTHR"_s;
    QStringList tables;
    for (const QString &item : std::as_const(items)) {
        if (!item.startsWith(onEk))
            continue;
        QString table = item.mid(onEk.size());
        // The renaming comes before the duplicate check, so D1_STOK_RESIM and D1_DOSYA together
        // yield DOSYA once.
        if (onEk == u"D1_"_s && table == u"STOK_RESIM"_s)
            table = u"DOSYA"_s;
        if (!table.isEmpty() && !tables.contains(table))
            tables << table;
    }
    return tables;
}

namespace {

// Tied to scope so that the busy state also ends when a rebuild raises.
class BusyState
{
public:
    BusyState() { nkDialogs().setBusy(true, {}); }
    ~BusyState() { nkDialogs().setBusy(false, {}); }
};

// One database's connection and the tables it keeps triggers on.
struct DatabaseRebuild
{
    std::unique_ptr<TNkAdConnection> connection;
    QStringList tables;
};

} // namespace

void OfflineTriggerAyarla(qint64 SirketKodu, NkOfflineTriggerSource &source)
{
    BusyState busy;
    const QString tablolar = source.tablolar();
    const bool veriAlma = source.veriAlma();
    const QList<NkOfflineCompany> companies = source.sirketler(SirketKodu);

    std::vector<DatabaseRebuild> rebuilds;
    const auto add = [&rebuilds](std::unique_ptr<TNkAdConnection> connection, const QStringList &tables) {
        // A null connection stands for a module that is not installed, and its database is passed
        // over.
        if (connection)
            rebuilds.push_back({std::move(connection), tables});
    };
    const bool pictures = veriAlma && source.stokResimGonderenVar();
    add(source.dosyaVeritabani(), pictures ? nkOfflineTables(tablolar, u"D1_"_s) : QStringList());
    for (const NkOfflineCompany &company : companies) {
        // An untracked company still gets its databases rebuilt, with an empty list: that is how
        // its triggers disappear once offline use is turned off.
        const bool tracked = veriAlma && company.aktif && company.offlineKullan;
        add(source.erpVeritabani(company), tracked ? nkOfflineTables(tablolar, u"OM_"_s) : QStringList());
        add(source.genelMuhasebeVeritabani(company), tracked ? nkOfflineTables(tablolar, u"GM_"_s) : QStringList());
    }
    // every database is checked before any changes, so a wrong table name
    // leaves all of them as they were
    for (DatabaseRebuild &rebuild : rebuilds) {
        if (!rebuild.connection->Connected())
            rebuild.connection->Open();
        checkedTables(*rebuild.connection, rebuild.tables);
    }
    // Each database commits by itself here, and its tables are checked once more inside the call.
    for (DatabaseRebuild &rebuild : rebuilds)
        OfflineTriggerlariYenile(*rebuild.connection, rebuild.tables);
}
