#include "core/db/NkSqlTranslate.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"

#include <QHash>
#include <QStringList>
#include <array>

std::atomic<bool> TranslateEnabled{true};
std::atomic<bool> TranslateUnicode{false};
std::atomic<bool> TranslateUseSequences{false};

namespace {

using namespace Qt::StringLiterals;

struct DateMarker
{
    QLatin1StringView marker;
    QLatin1StringView firebird;
    QLatin1StringView sqlServer;
};

constexpr std::array<DateMarker, 5> DateMarkers{{
    {"#001"_L1, "CAST(CAST(%s AS DATE) AS TIMESTAMP)"_L1, "DATEADD(DAY,DATEDIFF(DAY,0,%s),0)"_L1},
    {"#002"_L1, "%s"_L1, "%s"_L1},
    {"#003"_L1, ""_L1, ""_L1},
    {"#004"_L1, ""_L1, "%%"_L1},
    {"#005"_L1, "CAST(%s AS TIME)"_L1, "CAST(%s AS TIME)"_L1},
}};

// Fills a one-argument format: "%s" takes the argument, "%%" is a percent sign.
QString applyFormat(QLatin1StringView format, const QString &argument)
{
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size()) {
            if (format[i + 1] == u's') {
                result += argument;
                ++i;
                continue;
            }
            if (format[i + 1] == u'%') {
                result += u'%';
                ++i;
                continue;
            }
        }
        result += format[i];
    }
    return result;
}

// Position where the parenthesis open before `from` closes, or -1.
qsizetype closingParenthesis(const QString &text, qsizetype from)
{
    int depth = 1;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')' && --depth == 0)
            return i;
    }
    return -1;
}

// "!ddd!label" ... "!ddd": drops the delimiters, returns the expression.
QString takeReferenceDefinition(QString &text, const QString &digits, const QString &label, qsizetype before)
{
    const QString head = u'!' + digits + u'!' + label;
    const qsizetype start = text.lastIndexOf(head, before);
    if (start < 0)
        return label;
    const qsizetype exprStart = start + head.size();
    const QString tail = u'!' + digits;
    const qsizetype end = text.indexOf(tail, exprStart);
    if (end < 0)
        return label;
    const QString expression = text.mid(exprStart, end - exprStart);
    text.remove(end, tail.size());
    text.remove(start, head.size());
    return expression;
}

void replaceDateMarkers(QString &text, NkDialect dialect)
{
    QHash<QString, QString> definitions; // a label may be referenced more than once
    for (const DateMarker &entry : DateMarkers) {
        const QString marker = entry.marker;
        const QLatin1StringView format = dialect == NkDialect::SqlServer ? entry.sqlServer : entry.firebird;
        for (qsizetype open = text.indexOf(marker); open >= 0; open = text.indexOf(marker)) {
            const qsizetype close = text.indexOf(marker, open + marker.size());
            if (close < 0)
                break; // unpaired: left for the server to report
            QString expression = text.mid(open + marker.size(), close - open - marker.size());
            text.remove(open, close + marker.size() - open);
            if (expression.startsWith(u'#')) {
                const QString label = expression.mid(1);
                const QString key = marker + label;
                if (!definitions.contains(key)) {
                    const qsizetype before = text.size();
                    definitions.insert(key, takeReferenceDefinition(text, marker.mid(1), label, open));
                    // the definition stands earlier, so removing its delimiters moved the reference
                    open -= before - text.size();
                }
                text.insert(open, definitions.value(key));
            } else {
                text.insert(open, applyFormat(format, expression));
            }
        }
    }
}

// Firebird: GEN_ID(G, n) becomes (SELECT GEN_VALUE FROM SP_GEN_ID('G', n)).
void generatorsThroughProcedure(QString &text)
{
    const QString call = u"GEN_ID("_s;
    qsizetype pos = text.indexOf(call);
    while (pos >= 0) {
        if (pos >= 3 && QStringView(text).mid(pos - 3, 3) == u"SP_")
            return;
        const QString prefix = u"(SELECT GEN_VALUE FROM SP_"_s;
        text.insert(pos, prefix);
        const qsizetype open = pos + prefix.size() + call.size(); // just past "GEN_ID("
        text.insert(open, u'\'');
        const qsizetype comma = text.indexOf(u',', open + 1);
        if (comma >= 0)
            text.insert(comma, u'\'');
        const qsizetype close = closingParenthesis(text, open);
        if (close < 0)
            return;
        text.insert(close, u')');
        pos = text.indexOf(call, close + 1);
    }
}

QStringList splitLines(const QString &text)
{
    QString normalised = text;
    normalised.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// SQL Server: keys of INSERT statements drawn through SP_GEN_ID or sequences.
void generatorsInInserts(QString &text, const NkTranslateContext &context)
{
    QStringList lines = splitLines(text);
    if (!text.startsWith(u"DECLARE"_s))
        lines.prepend(u"DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT"_s);

    int majorVersion = -1;
    auto sequencesUsable = [&] {
        if (!context.useSequences)
            return false;
        if (majorVersion < 0)
            majorVersion = context.serverMajorVersion ? context.serverMajorVersion() : 0;
        return majorVersion >= 11;
    };

    const QString call = u"GEN_ID("_s;
    for (qsizetype index = lines.size() - 1; index >= 0; --index) {
        if (!lines[index].trimmed().startsWith(u"INSERT INTO"_s))
            continue;
        QString line = lines[index];
        QStringList before;
        for (qsizetype pos = line.indexOf(call); pos >= 0; pos = line.indexOf(call, pos)) {
            const qsizetype close = line.indexOf(u')', pos);
            const qsizetype comma = line.indexOf(u',', pos);
            if (close < 0 || comma < 0)
                break;
            const QString name = line.mid(pos + call.size(), comma - pos - call.size());
            const QString step = line.mid(comma + 1, close - comma - 1);
            const qsizetype callLength = close + 1 - pos;

            if (sequencesUsable()) {
                line.remove(pos, callLength);
                if (pos >= 1 && line[pos - 1] == u'!')
                    line[pos - 1] = u' ';
                else if (pos >= 2 && QStringView(line).mid(pos - 2, 2) == u"#3")
                    line.replace(pos - 2, 2, u"  "_s);
                const QString replacement = u"NEXT VALUE FOR "_s + name;
                line.insert(pos, replacement);
                pos += replacement.size();
                before.prepend(u"EXECUTE SP_GEN_ID @GEN_NAME=%1, @INCREMENT=0, @GEN_VALUE = @GEN_VALUE2 OUTPUT"_s.arg(name));
                continue;
            }

            int variable = 2;
            qsizetype start = pos;
            bool manyRows = false;
            if (pos >= 2 && line[pos - 2] == u'#') {
                if (!line[pos - 1].isDigit())
                    throw NkError(u"'%1' is not a valid integer value"_s.arg(line.mid(pos - 1, 1)));
                variable = line[pos - 1].digitValue();
                if (variable > 2)
                    start = pos - 2;
            } else if (pos >= 1 && line[pos - 1] == u'!') {
                manyRows = true;
                start = pos - 1;
            }
            QString replacement = u"@GEN_VALUE"_s + QString::number(variable);
            if (manyRows)
                replacement.prepend(u"ROW_NUMBER() OVER (ORDER BY (SELECT TOP 1 DATABASE_ID FROM SYS.DATABASES)) + "_s);
            line.replace(start, close + 1 - start, replacement);
            pos = start + replacement.size();
            before.prepend(u"EXECUTE SP_GEN_ID @GEN_NAME=%1,@INCREMENT=%2,@GEN_VALUE=@GEN_VALUE%3 OUTPUT"_s
                               .arg(name, step, QString::number(variable)));
        }
        lines[index] = line;
        for (qsizetype k = before.size() - 1; k >= 0; --k)
            lines.insert(index, before[k]);
    }
    text = lines.join(u'\n');
}

// SQL Server: EXTRACT(part FROM x) becomes DAY(x), DATEPART(HOUR, x) ...
void extractCalls(QString &text)
{
    const QString call = u"EXTRACT("_s;
    for (qsizetype pos = text.indexOf(call); pos >= 0; pos = text.indexOf(call, pos)) {
        const qsizetype from = text.indexOf(u"FROM"_s, pos + call.size());
        const qsizetype close = text.indexOf(u')', pos + call.size());
        if (from < 0 || close < 0 || close < from)
            return; // malformed: the server reports it
        const QString part = text.mid(pos + call.size(), from - pos - call.size()).trimmed().toUpper();
        const QString argument = text.mid(from + 4, close - from - 4).trimmed();
        QString replacement;
        if (part == u"DAY" || part == u"MONTH" || part == u"YEAR")
            replacement = part + u'(' + argument + u')';
        else
            replacement = u"DATEPART(%1, %2)"_s.arg(part, argument);
        text.replace(pos, close + 1 - pos, replacement);
    }
}

// SQL Server: SUBSTRING(x FROM a FOR b) becomes SUBSTRING(x ,a ,b).
void substringCalls(QString &text)
{
    const QString call = u"SUBSTRING("_s;
    for (qsizetype pos = text.indexOf(call); pos >= 0;) {
        const qsizetype open = pos + call.size();
        const qsizetype close = closingParenthesis(text, open);
        if (close < 0)
            return;
        qsizetype from = -1;
        for (qsizetype i = close - 1; i >= open; --i) {
            if (text[i] == u'(' || text[i] == u')')
                break;
            if (i - 3 >= open && QStringView(text).mid(i - 3, 4) == u"FROM") {
                from = i - 3;
                break;
            }
        }
        qsizetype end = close;
        if (from >= 0) {
            QString segment = text.mid(from, close - from);
            const qsizetype fromWord = segment.indexOf(u"FROM "_s);
            if (fromWord >= 0)
                segment.replace(fromWord, 5, u","_s);
            const qsizetype forWord = segment.indexOf(u"FOR "_s);
            if (forWord >= 0)
                segment.replace(forWord, 4, u","_s);
            text.replace(from, close - from, segment);
            end = from + segment.size();
        }
        pos = text.indexOf(call, end + 1);
    }
}

// SQL Server: string literals become N'...'.
void prefixUnicodeLiterals(QString &text)
{
    if (text.isEmpty())
        return;
    QString result;
    result.reserve(text.size() + 16);
    int count = 0;
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            ++count;
            if (count == 1) {
                if (i == 0 || text[i - 1] != u'N')
                    result += u'N';
            } else if (text[i + 1] != u'\'' && count % 2 == 0) {
                count = 0;
            }
        }
        result += c;
    }
    result += text[last];
    text = result;
}

// SQL Server: voucher numbers drawn through the FISNO_URET procedure.
void voucherNumbers(QString &text)
{
    const QString call = u"GM_FISNOURET("_s;
    if (!text.contains(u"GM_FISNOURET"_s))
        return;
    if (!text.contains(u"DECLARE @GM_FISNO"_s))
        text.prepend(u"DECLARE @GM_FISNO BIGINT;\n"_s);
    QStringList lines = splitLines(text);
    for (qsizetype index = lines.size() - 1; index >= 0; --index) {
        const qsizetype pos = lines[index].indexOf(call);
        if (pos < 0)
            continue;
        const QString type = lines[index].mid(pos + call.size(), 1);
        lines[index].replace(pos, call.size() + 3, u"@GM_FISNO"_s);
        lines.insert(index, u"EXECUTE FISNO_URET @FISTIPI=%1,@FIS_NO=@GM_FISNO OUTPUT"_s.arg(type));
    }
    text = lines.join(u'\n');
}

void translateForSqlServer(QString &t, const NkTranslateContext &context)
{
    t.remove(u" FROM RDB$DATABASE"_s);
    t.replace(u"SAYIYUVARLA("_s, u"dbo.SAYIYUVARLA1("_s);
    t.replace(u"TELEFONDUZENLE("_s, u"dbo.TELEFONDUZENLE1("_s);
    t.replace(u" FIRST"_s, u" TOP"_s);
    t.replace(u"LEFT JOIN1"_s, u"OUTER APPLY"_s);
    t.replace(u"||"_s, u"+"_s);
    t.replace(u"STARTING WITH"_s, u"LIKE"_s);
    t.replace(u"ANALIZGUNBUL("_s, u"dbo.ANALIZGUNBUL1("_s);
    t.replace(u"ANALIZGUNBULSIRA("_s, u"dbo.ANALIZGUNBULSIRA1("_s);
    t.replace(u"MAXMINVAL("_s, u"dbo.MAXMINVAL1("_s);
    t.replace(u"ENDECRYPT("_s, u"dbo.ENDECRYPT1("_s);
    t.replace(u"NUMARAURET("_s, u"dbo.NUMARAURET1("_s);
    if (const qsizetype pos = t.indexOf(u"WITH RECURSIVE "_s); pos >= 0)
        t.replace(pos, 15, u"WITH "_s);
    t.replace(u"POSITION("_s, u"CHARINDEX("_s);
    if (t.contains(u"INSERT INTO"_s))
        generatorsInInserts(t, context);
    if (t.contains(u"EXTRACT("_s))
        extractCalls(t);
    substringCalls(t);
    t.replace(u"PTMP_"_s, u"##"_s);
    t.replace(u"EXECUTE PROCEDURE"_s, u"EXEC"_s);
    t.replace(u"STRLEN("_s, u"LEN("_s);
    t.replace(u"CHAR_LENGTH("_s, u"LEN("_s);
    t.replace(u"AS TIMESTAMP)"_s, u"AS DATETIME)"_s);
    if (context.unicode) {
        prefixUnicodeLiterals(t);
        t.replace(u" VARCHAR("_s, u" NVARCHAR("_s);
    }
    voucherNumbers(t);
    replaceDateMarkers(t, NkDialect::SqlServer);
}

void translateForFirebird(QString &t)
{
    t.replace(u"LEFT JOIN1"_s, u"LEFT JOIN"_s);
    t.replace(u"!GEN_ID("_s, u"GEN_ID("_s);
    t.replace(u"#3GEN_ID("_s, u"GEN_ID("_s);
    t.replace(u"GM_FISNOURET("_s, u"(SELECT FIS_NO FROM FISNO_URET("_s);
    generatorsThroughProcedure(t);
    replaceDateMarkers(t, NkDialect::Firebird);
}

} // namespace

QString nkTranslateSql(const QString &text, const NkTranslateContext &context)
{
    QString translated = text;
    if (context.dialect == NkDialect::SqlServer)
        translateForSqlServer(translated, context);
    else
        translateForFirebird(translated);
    return translated;
}

QString TranslateSQLText(TNkAdConnection *connection, const QString &text)
{
    if (!TranslateEnabled)
        return text;
    NkTranslateContext context;
    context.dialect = connection ? connection->Dialect() : NkDialect::Firebird;
    context.unicode = TranslateUnicode;
    context.useSequences = TranslateUseSequences;
    context.serverMajorVersion = [connection] {
        if (!connection)
            return 0;
        if (!connection->Connected())
            connection->Open();
        return connection->ServerMajorVersion();
    };
    return nkTranslateSql(text, context);
}

QString nkKeepFirebirdOnlyText(const QString &text)
{
    QString result = text;
    result.remove(u"#003"_s);
    return result;
}
