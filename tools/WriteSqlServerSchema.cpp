// Writes the text of the SQL Server creation archive from the Firebird
// creation sources, so the two engines' structures come from one text:
//   merkan-sqlserver-schema <mtsMS.txt> <mtsFB.txt> [<part>=<file> ...]
// Each part keeps its tables and indexes; the database, its domains, its
// generators and its global temporary tables stay Firebird's (SP_GEN_ID makes a generator's row on first use).
#include "core/NkErrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"cannot read %1 (%2)"_s.arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll()).split(QRegularExpression(u"\r\n|\n"_s));
}

bool firebirdOnly(const QString &line)
{
    static const QRegularExpression only(u"^\\s*CREATE\\s+(DATABASE|DOMAIN|GENERATOR)\\b"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return only.match(line).hasMatch();
}

QString sqlServerLine(QString line)
{
    line.replace(u"BLOB SUB_TYPE 0 SEGMENT SIZE 80"_s, u"VARBINARY(MAX)"_s);
    line.replace(u"BLOB SUB_TYPE TEXT"_s, u"TEXT"_s);
    line.replace(u"DOUBLE PRECISION"_s, u"FLOAT"_s);
    line.replace(u"TIMESTAMP"_s, u"DATETIME"_s);
    // the columns take the database's collation
    line.replace(QRegularExpression(u" COLLATE PXW_TURK\\b"_s), QString());
    return line;
}

void write(const QStringList &arguments)
{
    if (arguments.size() < 2)
        throw NkError(u"usage: merkan-sqlserver-schema <mtsMS.txt> <mtsFB.txt> [<part>=<file> ...]"_s);
    QStringList lines = readLines(arguments[1]);
    for (const QString &addition : arguments.mid(2)) {
        const qsizetype equals = addition.indexOf(u'=');
        const qsizetype end = lines.indexOf(u"</["_s + addition.left(equals) + u"]>"_s);
        if (equals <= 0 || end < 0)
            throw NkError(u"no part for \"%1\""_s.arg(addition));
        const QStringList added = readLines(addition.mid(equals + 1));
        for (qsizetype i = added.size() - 1; i >= 0; --i)
            lines.insert(end, added[i]);
    }
    QStringList out;
    bool inTemporaryTable = false;
    for (const QString &line : std::as_const(lines)) {
        // SQL Server makes its per-user tables at run time
        if (line.startsWith(u"CREATE GLOBAL TEMPORARY TABLE"_s, Qt::CaseInsensitive))
            inTemporaryTable = true;
        if (inTemporaryTable) {
            inTemporaryTable = !line.trimmed().endsWith(u';');
            continue;
        }
        if (!firebirdOnly(line))
            out << sqlServerLine(line);
    }
    QSaveFile file(arguments[0]);
    if (!file.open(QIODevice::WriteOnly))
        throw NkError(u"cannot write %1 (%2)"_s.arg(arguments[0], file.errorString()));
    file.write(out.join(u'\n').toUtf8());
    if (!file.commit())
        throw NkError(u"cannot write %1 (%2)"_s.arg(arguments[0], file.errorString()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    try {
        write(application.arguments().mid(1));
        return 0;
    } catch (const NkError &error) {
        QTextStream(stderr) << "merkan-sqlserver-schema: " << error.message() << Qt::endl;
        return 1;
    }
}
