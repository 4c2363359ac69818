#include "dblife/SchemaDescription.h"

#include "core/NkErrors.h"

#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QString resourceText(const QString &name)
{
    QFile file(u":/dblife/scripts/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"Yapı betiği okunamadı: %1"_s.arg(name));
    return QString::fromUtf8(file.readAll());
}

QString columnType(const QStringList &words, qsizetype at, TDatabaseType engine)
{
    const bool sqlServer = engine == dbtSQLServer;
    const QString kind = words.value(at);
    QString type;
    QString collation;
    if (kind == u"text" || kind == u"ctext") {
        type = u"VARCHAR(%1)"_s.arg(words.value(at + 1).toInt());
        if (kind == u"ctext")
            collation = u" COLLATE ***"_s;
        ++at;
    } else {
        static const QHash<QString, std::pair<QString, QString>> types{
            {u"memo"_s, {u"BLOB SUB_TYPE TEXT"_s, u"TEXT"_s}},
            {u"stamp"_s, {u"TIMESTAMP"_s, u"DATETIME"_s}},
            {u"smallint"_s, {u"SMALLINT"_s, u"SMALLINT"_s}},
            {u"integer"_s, {u"INTEGER"_s, u"INTEGER"_s}},
            {u"bigint"_s, {u"BIGINT"_s, u"BIGINT"_s}},
            {u"double"_s, {u"DOUBLE PRECISION"_s, u"FLOAT"_s}},
        };
        const auto found = types.constFind(kind);
        if (found == types.cend())
            throw NkError(u"Bilinmeyen sütun tipi: %1"_s.arg(kind));
        type = sqlServer ? found->second : found->first;
    }
    // Firebird takes NOT NULL before the collation, SQL Server after it.
    const QString notNull = words.value(at + 1) == u"notnull" ? u" NOT NULL"_s : QString();
    return sqlServer ? type + collation + notNull : type + notNull + collation;
}

// The engine's statements for one description line.
QStringList statementsFor(const QString &line, TDatabaseType engine)
{
    const bool sqlServer = engine == dbtSQLServer;
    const qsizetype space = line.indexOf(u' ');
    const QString command = line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1);
    const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    if (command == u"sql")
        return {rest};
    if (command == u"fb")
        return sqlServer ? QStringList() : QStringList{rest};
    if (command == u"ms")
        return sqlServer ? QStringList{rest} : QStringList();
    if (command == u"table" && !words.isEmpty()) {
        const QString &table = words[0];
        const bool identity = words.value(1) == u"identity";
        if (identity && sqlServer)
            return {u"CREATE TABLE %1(BLKODU BIGINT IDENTITY(1,1) NOT NULL PRIMARY KEY);"_s.arg(table)};
        QStringList statements{u"CREATE TABLE %1(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s.arg(table)};
        if (identity)
            statements << u"CREATE GENERATOR %1_GEN;"_s.arg(table);
        return statements;
    }
    if (command == u"add" && words.size() >= 3)
        return {u"ALTER TABLE %1 ADD %2 %3;"_s.arg(words[0], words[1], columnType(words, 2, engine))};
    if (command == u"alter" && words.size() >= 3)
        return {u"ALTER TABLE %1 ALTER COLUMN %2 %3%4;"_s.arg(words[0], words[1], sqlServer ? QString() : u"TYPE "_s,
                                                             columnType(words, 2, engine))};
    if (command == u"set" && words.size() >= 3)
        return {u"UPDATE %1 SET %2=%3;"_s.arg(words[0], words[1], words.mid(2).join(u' '))};
    throw NkError(u"Okunamayan yapı satırı: %1"_s.arg(line));
}

bool itemHead(const QString &line, QString &version, QString &engineName)
{
    if (!line.startsWith(u"item "_s))
        return false;
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    bool number = false;
    words.value(1).toInt(&number);
    if (!number)
        throw NkError(u"Okunamayan sürüm satırı: %1"_s.arg(line));
    version = words[1];
    engineName = words.value(2);
    return true;
}

template <typename LineToStatements>
NkScriptHolder readHolder(const QString &name, const QString &text, TDatabaseType engine, LineToStatements toStatements)
{
    NkScriptHolder holder{name, {}};
    const QString ownEngine = engine == dbtSQLServer ? u"ms"_s : u"fb"_s;
    bool inOwnItem = false;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QString version, engineName;
        if (itemHead(line, version, engineName)) {
            inOwnItem = engineName.isEmpty() || engineName == ownEngine;
            if (inOwnItem)
                holder.items << NkScriptItem{version, {}};
            continue;
        }
        if (holder.items.isEmpty())
            throw NkError(u"Sürümsüz yapı satırı: %1"_s.arg(line));
        if (inOwnItem)
            holder.items.last().Strings << toStatements(line);
    }
    return holder;
}

QString engineSuffix(TDatabaseType engine, const QString &separator)
{
    return separator + (engine == dbtSQLServer ? u"MS"_s : u"FB"_s);
}

} // namespace

NkScriptHolder nkHolderFromDescription(const QString &name, const QString &description, TDatabaseType engine)
{
    return readHolder(name, description, engine, [engine](const QString &line) { return statementsFor(line, engine); });
}

NkScriptHolder nkHolderFromLines(const QString &name, const QString &text)
{
    return readHolder(name, text, dbtFirebird, [](const QString &line) { return QStringList{line}; });
}

NkScriptHolder SirketStr(TDatabaseType engine)
{
    return nkHolderFromDescription(u"SirketStr"_s + engineSuffix(engine, {}), resourceText(u"SirketStr.txt"_s), engine);
}

NkScriptHolder StrDosya(TDatabaseType engine)
{
    return nkHolderFromDescription(u"StrDosya"_s + engineSuffix(engine, u"_"_s), resourceText(u"DosyaStr.txt"_s),
                                   engine);
}

NkScriptHolder SirketYetki()
{
    return nkHolderFromLines(u"SirketYetki"_s, resourceText(u"SirketYetki.txt"_s));
}
