/*
 * Translates the line-based schema description into upgrade scripts per dialect and into the base
 * structure of a new Firebird database. walkDescription splits the text into item heads and lines;
 * readHolder picks the items of one dialect and passes their lines to DescriptionReader, which
 * writes the statements. Items numbered 0 are the base: the script holders leave them out, while
 * the table list, the retyped columns and the base structure are read from them alone. A line that
 * cannot be read throws an NkError naming it, but lines of items a holder does not take are not
 * translated and so not checked there.
 */
#include "dblife/SchemaDescription.h"

#include "core/NkErrors.h"
#include "core/databases/SqlServerFunctions.h"

#include <QHash>
#include <QMap>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString itemMarkGeneric = u"generic"_s;

// The mark an item head carries for its dialect, also the first word of a line meant for a single
// engine.
QString markOf(NkScriptDialect dialect)
{
    switch (dialect) {
    case NkScriptDialect::Generic:
        return itemMarkGeneric;
    case NkScriptDialect::Firebird:
        return u"fb"_s;
    case NkScriptDialect::SqlServer:
        break;
    }
    return u"ms"_s;
}

// Never Generic: an engine is always a real one, and each engine other than SQL Server is written
// as Firebird.
NkScriptDialect dialectOf(TDatabaseType engine)
{
    return engine == dbtSQLServer ? NkScriptDialect::SqlServer : NkScriptDialect::Firebird;
}

// The column type of a description ("text 20", "memo" ...) with its
// collation mark and NOT NULL, in the order the dialect takes them.
QString columnType(const QStringList &words, qsizetype at, NkScriptDialect dialect)
{
    // `at` is the place of the kind word, so callers can pass a whole line's words or a bare type.
    const QString kind = words.value(at);
    QString type;
    QString collation;
    if (kind == u"text" || kind == u"ctext") {
        type = u"VARCHAR(%1)"_s.arg(words.value(at + 1).toInt());
        if (kind == u"ctext")
            collation = u" COLLATE ***"_s;
        // The length takes a word of its own, so the place moves on and notnull is looked for
        // behind it: in "text 20 notnull" at 2, in "stamp notnull" at 1.
        ++at;
    } else {
        // firebird, SQL Server, engine-neutral (the token table's forms)
        static const QHash<QString, std::array<QString, 3>> types{
            {u"memo"_s, {u"BLOB SUB_TYPE TEXT"_s, u"TEXT"_s, u"BLOB SUB_TYPE 1 SEGMENT SIZE 80"_s}},
            {u"stamp"_s, {u"TIMESTAMP"_s, u"DATETIME"_s, u"NKTIMESTAMP"_s}},
            {u"smallint"_s, {u"SMALLINT"_s, u"SMALLINT"_s, u"SMALLINT"_s}},
            {u"integer"_s, {u"INTEGER"_s, u"INTEGER"_s, u"INTEGER"_s}},
            {u"bigint"_s, {u"BIGINT"_s, u"BIGINT"_s, u"BIGINT"_s}},
            {u"double"_s, {u"DOUBLE PRECISION"_s, u"FLOAT"_s, u"DOUBLE PRECISION"_s}},
            // no token stands for binary data
            {u"blob"_s, {u"BLOB SUB_TYPE 0 SEGMENT SIZE 80"_s, u"VARBINARY(MAX)"_s, QString()}},
        };
        const auto found = types.constFind(kind);
        if (found == types.cend())
            throw NkError(u"Bilinmeyen sütun tipi: %1"_s.arg(kind));
        // The indexes follow the order of the three forms in the table above.
        type = (*found)[dialect == NkScriptDialect::Firebird ? 0 : dialect == NkScriptDialect::SqlServer ? 1 : 2];
        if (type.isEmpty())
            throw NkError(u"Ortak betikte yazılamayan sütun tipi: %1"_s.arg(kind));
    }
    const QString notNull = words.value(at + 1) == u"notnull" ? u" NOT NULL"_s : QString();
    // Firebird takes NOT NULL before the collation, SQL Server after it, so
    // the engine-neutral text cannot hold both.
    if (dialect == NkScriptDialect::Generic && !notNull.isEmpty() && !collation.isEmpty())
        throw NkError(u"Ortak betikte sıralı ve boş olamaz sütun yazılamaz: %1"_s.arg(words.join(u' ')));
    // "ctext 20 notnull" becomes VARCHAR(20) COLLATE *** NOT NULL on SQL Server and VARCHAR(20)
    // NOT NULL COLLATE *** on Firebird.
    return dialect == NkScriptDialect::SqlServer ? type + collation + notNull : type + notNull + collation;
}

// Translates single lines for one dialect. The constructor needs the whole description, because
// how a line is written can depend on a temp line elsewhere in it; after that nothing changes, and
// lines can be translated in any order.
class DescriptionReader
{
public:
    DescriptionReader(NkScriptDialect dialect, NkDescriptionOptions options, const QString &description)
        : m_dialect(dialect), m_options(options)
    {
        // Later items extend a temporary table by name, so they are known first.
        for (const QString &line : description.split(u'\n')) {
            const QStringList words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
            if (words.size() >= 2 && words[0] == u"temp")
                m_temporaryTables.insert(words[1]);
        }
    }

    // The statements of one line, possibly none. The order of the tests matters: raw SQL is passed
    // on before its words are looked at, and a line whose first word names a temporary table is
    // taken before the general commands, so that SQL Server gets nothing for it. A known command
    // with a wrong number of words matches no test and ends in the error.
    QStringList statementsFor(const QString &line) const
    {
        const qsizetype space = line.indexOf(u' ');
        // For a line of one word there is no space, and left(-1) gives the whole line, which is
        // how "textmax" is recognised.
        const QString command = line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1);
        const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
        // Goes out unchanged in each dialect, the generic one included.
        if (command == u"sql")
            return {rest};
        if (command == u"fb" || command == u"ms")
            return engineOnly(command, rest);
        if (!words.isEmpty() && m_temporaryTables.contains(words[0]) && command != u"temp")
            return m_dialect == NkScriptDialect::SqlServer ? QStringList() : temporaryTableLine(command, words, line);
        if (command == u"table" && !words.isEmpty())
            return table(words[0], words.value(1) == u"identity");
        if (command == u"temp" && words.size() == 2)
            return temporaryTable(words[0], words[1]);
        if (command == u"add" && words.size() >= 3)
            return {u"ALTER TABLE %1 ADD %2 %3;"_s.arg(words[0], words[1], columnType(words, 2, m_dialect))};
        if (command == u"alter" && words.size() >= 3)
            return {u"ALTER TABLE %1 ALTER COLUMN %2 %3%4;"_s.arg(words[0], words[1], typeWord(),
                                                                 columnType(words, 2, m_dialect))};
        // The value may be several words; they are joined again with single blanks.
        if (command == u"set" && words.size() >= 3)
            return {u"UPDATE %1 SET %2=%3;"_s.arg(words[0], words[1], words.mid(2).join(u' '))};
        if (command == u"drop" && words.size() == 2)
            return {dropColumn(words[0], words[1])};
        // "move T NEW OLD" copies OLD into NEW and then drops OLD; the other way round the values
        // would be lost.
        if (command == u"move" && words.size() == 3)
            return {u"UPDATE %1 SET %2=%3;"_s.arg(words[0], words[1], words[2]), dropColumn(words[0], words[2])};
        if (command == u"rename" && words.size() == 3)
            return {rename(words[0], words[1], words[2])};
        if (command == u"index" && words.size() == 3)
            return {u"CREATE INDEX %1 ON %2(%3);"_s.arg(words[0], words[1], words[2])};
        // Goes through engineOnly, so Firebird gets no statement and a generic script is refused.
        if (command == u"textmax" && words.isEmpty())
            return engineOnly(u"ms"_s, textToVarcharMax());
        if (command == u"function" && words.size() == 1)
            return serverFunction(words[0]);
        if (command == u"droptable" && words.size() == 1)
            return {u"DROP TABLE %1;"_s.arg(words[0])};
        throw NkError(u"Okunamayan yapı satırı: %1"_s.arg(line));
    }

private:
    // A line for the other engine gives an empty list, which is no error. A generic script must
    // run on both engines, so there such a line throws.
    QStringList engineOnly(const QString &mark, const QString &statement) const
    {
        if (m_dialect == NkScriptDialect::Generic)
            throw NkError(u"Ortak betikte tek motorun komutu: %1"_s.arg(statement));
        return mark == markOf(m_dialect) ? QStringList{statement} : QStringList();
    }

    // SQL Server's last step: every TEXT column of the database a VARCHAR(MAX).
    static QString textToVarcharMax()
    {
        // Collects one ALTER TABLE per column in @S and runs them with a single EXEC. QUOTENAME
        // brackets the names, so one with a blank or a reserved word still works.
        return u"DECLARE @S VARCHAR(MAX) = ''; SELECT @S = @S + 'ALTER TABLE ' + QUOTENAME(TABLE_NAME) + ' ALTER "
               "COLUMN ' + QUOTENAME(COLUMN_NAME) + ' VARCHAR(MAX); ' FROM INFORMATION_SCHEMA.COLUMNS WHERE DATA_TYPE "
               "= 'text'; EXEC(@S);"_s;
    }

    // The generic text holds the token |002 where Firebird says TYPE and SQL Server says nothing.
    QString typeWord() const
    {
        switch (m_dialect) {
        case NkScriptDialect::Generic:
            return u"|002 "_s;
        case NkScriptDialect::Firebird:
            return u"TYPE "_s;
        case NkScriptDialect::SqlServer:
            break;
        }
        return {};
    }

    // Here the token |001 stands where SQL Server says COLUMN and Firebird nothing.
    QString dropColumn(const QString &table, const QString &column) const
    {
        switch (m_dialect) {
        case NkScriptDialect::Generic:
            return u"ALTER TABLE %1 DROP |001 %2;"_s.arg(table, column);
        case NkScriptDialect::Firebird:
            return u"ALTER TABLE %1 DROP %2;"_s.arg(table, column);
        case NkScriptDialect::SqlServer:
            break;
        }
        return u"ALTER TABLE %1 DROP COLUMN %2;"_s.arg(table, column);
    }

    QString rename(const QString &table, const QString &from, const QString &to) const
    {
        switch (m_dialect) {
        case NkScriptDialect::Generic:
            throw NkError(u"Ortak betikte sütun adı değişmez: %1.%2"_s.arg(table, from));
        case NkScriptDialect::Firebird:
            return u"ALTER TABLE %1 ALTER COLUMN %2 TO %3;"_s.arg(table, from, to);
        case NkScriptDialect::SqlServer:
            break;
        }
        // sp_rename takes the old name with its table as one text but the new name alone; a table
        // name before the new one would become part of the column's name.
        return u"EXEC sp_rename '%1.%2', '%3', 'COLUMN';"_s.arg(table, from, to);
    }

    // The server function as the program installs it; its SQL Server twin
    // (suffix 1) created or altered, so running the item again fails nothing.
    QStringList serverFunction(const QString &name) const
    {
        if (m_dialect == NkScriptDialect::Generic)
            throw NkError(u"Ortak betikte sunucu işlevi: %1"_s.arg(name));
        const bool sqlServer = m_dialect == NkScriptDialect::SqlServer;
        const QString wanted = sqlServer ? name + u'1' : name;
        for (const NkServerFunction &function : sqlServer ? nkSqlServerFunctions() : nkFirebirdFunctions()) {
            if (function.name != wanted)
                continue;
            return {sqlServer ? nkCreateOrAlterText(function) : function.sql};
        }
        // The Firebird list decides whether a name is known at all; a name missing from the SQL
        // Server list just gives no statement.
        if (!sqlServer)
            throw NkError(u"Bilinmeyen sunucu işlevi: %1"_s.arg(name));
        return {}; // a Firebird-only function
    }

    // A new table starts with its key column alone, and add lines bring the rest. On SQL Server an
    // identity table numbers its own rows and needs no generator, even when tableGenerators is
    // set. On Firebird identity means a generator, T_GEN for a table T, which other tables get
    // only with that option.
    QStringList table(const QString &name, bool identity) const
    {
        if (identity && m_dialect == NkScriptDialect::SqlServer)
            return {u"CREATE TABLE %1(BLKODU BIGINT IDENTITY(1,1) NOT NULL PRIMARY KEY);"_s.arg(name)};
        QStringList statements{u"CREATE TABLE %1(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s.arg(name)};
        if (m_dialect == NkScriptDialect::Firebird && (identity || m_options.tableGenerators))
            statements << u"CREATE GENERATOR %1_GEN;"_s.arg(name);
        else if (m_options.tableGenerators)
            // Writing a GEN_IDT row makes the generator on both engines.
            statements << u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('%1_GEN', 0);"_s.arg(name);
        return statements;
    }

    QStringList temporaryTable(const QString &name, const QString &mode) const
    {
        if (m_dialect == NkScriptDialect::Generic)
            throw NkError(u"Ortak betikte geçici tablo: %1"_s.arg(name));
        // Tested before SQL Server's early return, so a wrong mode throws on both engines.
        if (mode != u"delete" && mode != u"preserve")
            throw NkError(u"Geçici tablonun kipi delete ya da preserve olur: %1"_s.arg(name));
        // SQL Server keeps its per-user tables at run time.
        if (m_dialect == NkScriptDialect::SqlServer)
            return {};
        return {u"CREATE GLOBAL TEMPORARY TABLE %1(USERID BIGINT) ON COMMIT %2 ROWS;"_s.arg(
            name, mode == u"delete" ? u"DELETE"_s : u"PRESERVE"_s)};
    }

    // Reached for Firebird and the generic dialect only, as statementsFor answers SQL Server
    // itself. A temporary table takes just the forms below; an alter or drop line on one throws.
    QStringList temporaryTableLine(const QString &command, const QStringList &words, const QString &line) const
    {
        if (m_dialect == NkScriptDialect::Generic)
            throw NkError(u"Ortak betikte geçici tablo: %1"_s.arg(line));
        if (command == u"add" && words.size() >= 3)
            return {u"ALTER TABLE %1 ADD %2 %3;"_s.arg(words[0], words[1], columnType(words, 2, m_dialect))};
        if (command == u"index" && words.size() == 3)
            return {u"CREATE INDEX %1 ON %2(%3);"_s.arg(words[0], words[1], words[2])};
        throw NkError(u"Okunamayan yapı satırı: %1"_s.arg(line));
    }

    NkScriptDialect m_dialect;
    NkDescriptionOptions m_options;
    // Names from the temp lines of the whole description, whatever the mark of their item; filled
    // by the constructor alone.
    QSet<QString> m_temporaryTables;
};

// Reads "item <number> [mark]". The two out values are set only when it returns true, and the mark
// is empty when the head has none. A head without a whole number throws, so it is not mistaken for
// an ordinary line.
bool itemHead(const QString &line, QString &version, QString &mark)
{
    if (!line.startsWith(u"item "_s))
        return false;
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    bool number = false;
    words.value(1).toInt(&number);
    if (!number)
        throw NkError(u"Okunamayan sürüm satırı: %1"_s.arg(line));
    version = words[1];
    mark = words.value(2);
    return true;
}

// Calls `onItem` for each item head and `onLine` for each line of an item.
template <typename OnItem, typename OnLine>
void walkDescription(const QString &text, OnItem onItem, OnLine onLine)
{
    bool inItem = false;
    for (const QString &raw : text.split(u'\n')) {
        // Trimming also drops the carriage return of a Windows line end.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QString version, mark;
        if (itemHead(line, version, mark)) {
            inItem = true;
            onItem(version, mark);
            continue;
        }
        // A line above the first head belongs to no version, so it throws.
        if (!inItem)
            throw NkError(u"Sürümsüz yapı satırı: %1"_s.arg(line));
        onLine(line);
    }
}

// Builds a holder with one script item for each head that suits the dialect; `toStatements` is
// called for the lines of those items only and may return an empty list.
template <typename LineToStatements>
NkScriptHolder readHolder(const QString &name, const QString &text, NkScriptDialect dialect,
                          LineToStatements toStatements)
{
    NkScriptHolder holder{name, {}};
    const QString ownMark = markOf(dialect);
    bool inOwnItem = false;
    walkDescription(
        text,
        [&](const QString &version, const QString &mark) {
            // Of the heads "item 12", "item 12 fb" and "item 12 generic", Firebird takes the first
            // two as separate items, SQL Server the first, and the generic holder the third. Items
            // without a mark are for the real engines only.
            inOwnItem = version.toInt() > 0
                && (mark == ownMark || (mark.isEmpty() && dialect != NkScriptDialect::Generic));
            if (inOwnItem)
                holder.items << NkScriptItem{version, {}};
        },
        [&](const QString &line) {
            // last() is there whenever inOwnItem is set, because the head that set it also added
            // the item.
            if (inOwnItem)
                holder.items.last().Strings << toStatements(line);
        });
    return holder;
}

// The description is gone through twice: once by the reader for its temporary tables, then line by
// line.
NkScriptHolder describedHolder(const QString &name, const QString &description, NkScriptDialect dialect,
                               NkDescriptionOptions options)
{
    const DescriptionReader reader(dialect, options, description);
    return readHolder(name, description, dialect, [&reader](const QString &line) { return reader.statementsFor(line); });
}

// Whether a base structure's line makes a table: "table <T>" or "temp <T> <mode>".
bool makesTable(const QStringList &words)
{
    // words[0] exists because walkDescription passes on no blank line. "table T identity" has
    // three words and does not count.
    return (words[0] == u"table" && words.size() == 2) || (words[0] == u"temp" && words.size() == 3);
}

} // namespace

NkScriptHolder nkHolderFromDescription(const QString &name, const QString &description, TDatabaseType engine,
                                       NkDescriptionOptions options)
{
    return describedHolder(name, description, dialectOf(engine), options);
}

NkScriptHolder nkGenericHolderFromDescription(const QString &name, const QString &description,
                                              NkDescriptionOptions options)
{
    return describedHolder(name, description, NkScriptDialect::Generic, options);
}

// Pairs each retype line of the base with the type from the same column's add line, which must
// stand above it. "add T C double" followed by "retype T C" gives T, C and the type word "double".
QList<NkRetypedColumn> nkRetypedColumnsFromDescription(const QString &description)
{
    QList<NkRetypedColumn> retyped;
    QMap<QString, QStringList> types; // "T.C" -> the add line's type words
    bool inBase = false;
    walkDescription(
        description, [&](const QString &version, const QString &) { inBase = version.toInt() == 0; },
        [&](const QString &line) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (!inBase || words.size() < 3)
                return;
            const QString name = words[1] + u'.' + words[2];
            if (words[0] == u"add" && words.size() >= 4) {
                types[name] = words.mid(3);
            } else if (words[0] == u"retype") {
                const QStringList type = types.value(name);
                // An empty type means that no add line came before. The text kinds are refused
                // because a kept text needs no conversion to them.
                if (type.isEmpty() || type[0] == u"text" || type[0] == u"ctext" || type[0] == u"memo")
                    throw NkError(u"Çevrilecek sütunun tarih ya da sayı tipi yok: %1"_s.arg(line));
                retyped << NkRetypedColumn{words[1], words[2], type};
            }
        });
    return retyped;
}

QString nkColumnTypeText(const QStringList &typeWords, TDatabaseType engine)
{
    return columnType(typeWords, 0, dialectOf(engine));
}

// Takes the lines as finished statements instead of translating them. Read as Firebird, so items
// without a mark and those marked fb are kept, and the others stay out.
NkScriptHolder nkHolderFromLines(const QString &name, const QString &text)
{
    return readHolder(name, text, NkScriptDialect::Firebird, [](const QString &line) { return QStringList{line}; });
}

// Temporary tables are included, and the order is that of the description.
QStringList nkBaseTablesFromDescription(const QString &description)
{
    QStringList tables;
    bool inBase = false;
    walkDescription(
        description, [&](const QString &version, const QString &) { inBase = version.toInt() == 0; },
        [&](const QString &line) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (inBase && makesTable(words))
                tables << words[1];
        });
    return tables;
}

// Gathers the columns of each base table first and writes them into one CREATE TABLE, so a new
// database needs no ALTER TABLE. "table T" and "add T ADI text 20" give a table T with BLKODU and
// ADI VARCHAR(20). The text is always Firebird's, and a base line of no known form throws.
QString nkBaseStructureFromDescription(const QString &description)
{
    QStringList tables;
    // A table's own line makes its entry, so an add line standing before it is not accepted and
    // ends in the error.
    QMap<QString, QStringList> columns;
    QMap<QString, QString> temporaryModes; // table -> "DELETE" or "PRESERVE"
    QStringList afterTables;
    bool inBase = false;
    walkDescription(
        description, [&](const QString &version, const QString &) { inBase = version.toInt() == 0; },
        [&](const QString &line) {
            if (!inBase)
                return;
            // The command is words[0] here, so the counts are one higher than in statementsFor,
            // which cuts it off first.
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (makesTable(words))
                tables << words[1];
            if (words[0] == u"table" && words.size() == 2) {
                columns[words[1]] << u"BLKODU BIGINT NOT NULL PRIMARY KEY"_s;
            } else if (words[0] == u"temp" && words.size() == 3) {
                columns[words[1]] << u"USERID BIGINT"_s;
                temporaryModes[words[1]] = words[2] == u"preserve" ? u"PRESERVE"_s : u"DELETE"_s;
            } else if (words[0] == u"add" && words.size() >= 4 && columns.contains(words[1])) {
                // The creation text names the collation, filled in at creation.
                columns[words[1]] << words[2] + u' '
                        + columnType(words, 3, NkScriptDialect::Firebird).replace(u"COLLATE ***"_s, u"COLLATE PXW_TURK"_s);
            } else if (words[0] == u"index" && words.size() == 4) {
                afterTables << u"CREATE INDEX %1 ON %2 (%3);"_s.arg(words[1], words[2], words[3]);
            } else if (words[0] == u"sql") {
                // Drops "sql " and keeps the rest as written, with the blanks that splitting into
                // words would lose.
                afterTables << line.mid(4);
            } else if (words[0] == u"retype" && words.size() == 3) {
                // a new database has the column at its type already
            } else {
                throw NkError(u"Temel yapıda okunamayan satır: %1"_s.arg(line));
            }
        });
    QStringList text;
    for (const QString &table : std::as_const(tables)) {
        const QString columnList = columns[table].join(u",\n  "_s);
        if (temporaryModes.contains(table)) {
            text << u"CREATE GLOBAL TEMPORARY TABLE %1 (\n  %2\n) ON COMMIT %3 ROWS;"_s.arg(table, columnList,
                                                                                         temporaryModes[table]);
            continue;
        }
        // Each ordinary table gets its generator; temporary ones, which have USERID in place of
        // the BLKODU key, have left the loop above.
        text << u"CREATE GENERATOR %1_GEN;"_s.arg(table);
        text << u"CREATE TABLE %1 (\n  %2\n);"_s.arg(table, columnList);
    }
    // Indexes and raw statements can name any table, so they come after the last one is created.
    text << afterTables;
    return text.join(u'\n') + u'\n';
}
