/*
 * Turns SQL in Firebird's manner, extended by a few markers, into the text for a Firebird or SQL
 * Server connection. nkTranslateSql takes the code out through NkSqlCodeView, runs the rules of
 * one dialect over it and lets the same view restore the rest. The rules run in a fixed order,
 * each on the result of the one before, mostly by copying through an NkTextRewrite that only moves
 * forward. TranslateSQLText fills the context from the switches below and the connection, whose
 * server version is asked for only when a rule needs it.
 */
#include "core/db/NkSqlTranslate.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlTranslate_CodeView.h"
#include "core/db/NkSqlTranslate_DateMarkers.h"
#include "core/db/NkSqlTranslate_Rewrite.h"

#include <QStringList>

// This switch belongs to the calling thread: turning it off leaves translation on in the others.
// The two below are shared by all threads and therefore atomic.
thread_local bool TranslateEnabled = true;
std::atomic<bool> TranslateUnicode{false};
std::atomic<bool> TranslateUseSequences{false};

// Every rule builds its result in one pass over the text, so the cost of a
// translation follows the length of the text, however many constructs it holds.
// The rules see the code only: a value in a literal reaches the server as written.

namespace {

using namespace Qt::StringLiterals;

constexpr QStringView GeneratorCall = u"GEN_ID(";

// Position where the parenthesis open before `from` closes, or -1.
qsizetype closingParenthesis(QStringView text, qsizetype from)
{
    // Starts at 1 for the parenthesis already open before `from`: in "A(1),2)" searched from 0 the
    // result is 6, not 3.
    int depth = 1;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')' && --depth == 0)
            return i;
    }
    return -1;
}

// Calls visit(start, end) for each line of the text, its break left out; the
// breaks ("\r\n", "\r" or "\n") stay as they are in the text.
template <typename Visit> void forEachLine(QStringView text, Visit visit)
{
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        visit(start, end);
        // A "\r\n" pair counts as one break, otherwise an empty line would be visited between its
        // two characters. After a last line without break, start passes the size and the loop
        // ends.
        start = end + (text.mid(end, 2) == u"\r\n" ? 2 : 1);
    }
}

// Firebird: GEN_ID(G, n) becomes (SELECT GEN_VALUE FROM SP_GEN_ID('G', n)).
void generatorsThroughProcedure(QString &text)
{
    NkTextRewrite rewrite(text);
    // The name's closing quote goes before the first comma behind the call's
    // opening parenthesis, even one beyond its closing parenthesis.
    qsizetype owedQuoteAt = -1;
    int owedQuotes = 0;
    // The rewrite only moves forward, so a quote due further on is remembered and put in when
    // copying passes its comma. For GEN_ID(G, 1) copying up to the closing parenthesis writes G,
    // the quote and then ", 1".
    const auto copyTo = [&](qsizetype end) {
        if (owedQuoteAt >= 0 && owedQuoteAt < end) {
            rewrite.copyTo(owedQuoteAt);
            rewrite += QString(owedQuotes, u'\'');
            owedQuoteAt = -1;
        }
        rewrite.copyTo(end);
    };
    for (qsizetype pos = text.indexOf(GeneratorCall); pos >= 0;
         pos = text.indexOf(GeneratorCall, rewrite.position())) {
        // The search also hits the tail of SP_GEN_ID(, a call already in its final form, and the
        // rule ends there.
        if (pos >= 3 && QStringView(text).mid(pos - 3, 3) == u"SP_")
            break;
        copyTo(pos);
        rewrite += u"(SELECT GEN_VALUE FROM SP_GEN_ID('"_s;
        const qsizetype open = pos + GeneratorCall.size();
        rewrite.skipTo(open);
        if (const qsizetype comma = text.indexOf(u',', open); comma >= 0) {
            // One position is enough: copyTo(pos) has settled any comma before this call, so a
            // quote still owed belongs to the same comma. In GEN_ID(A) + GEN_ID(B, 1) both calls
            // wait for the one comma and two quotes are written there.
            owedQuotes = comma == owedQuoteAt ? owedQuotes + 1 : 1;
            owedQuoteAt = comma;
        }
        const qsizetype close = closingParenthesis(text, open);
        if (close < 0)
            break;
        // The call's own closing parenthesis stays in the source and is copied later; the one
        // added here closes the sub-select.
        copyTo(close);
        rewrite += u')';
    }
    copyTo(text.size());
    text = rewrite.finish();
}

// The keys of one INSERT line drawn through SP_GEN_ID or sequences; the
// statements that draw them are put in `drawing`, in the order they run.
QString keysOfInsertLine(QStringView line, const std::function<bool()> &sequencesUsable, QStringList &drawing)
{
    NkTextRewrite rewrite(line);
    QString &written = rewrite.written();
    for (qsizetype pos = line.indexOf(GeneratorCall); pos >= 0;
         pos = line.indexOf(GeneratorCall, rewrite.position())) {
        const qsizetype close = line.indexOf(u')', pos);
        const qsizetype comma = line.indexOf(u',', pos);
        if (close < 0 || comma < 0)
            break;
        const QString name = line.mid(pos + GeneratorCall.size(), comma - pos - GeneratorCall.size()).toString();
        const QString step = line.mid(comma + 1, close - comma - 1).toString();
        // Must come before the marker tests: they look at the end of `written`, which now holds
        // the line up to the call, including a "!" or "#3" directly before it.
        rewrite.copyTo(pos);
        rewrite.skipTo(close + 1);

        if (sequencesUsable()) {
            // The marker gives way to blanks of the same length: "!GEN_ID(G,1)" becomes " NEXT
            // VALUE FOR G".
            if (written.endsWith(u'!'))
                written.back() = u' ';
            else if (written.endsWith(u"#3"_s))
                written.replace(written.size() - 2, 2, u"  "_s);
            written += u"NEXT VALUE FOR "_s + name;
            // Prepending makes the statement of the line's last call run first.
            drawing.prepend(u"EXECUTE SP_GEN_ID @GEN_NAME=%1, @INCREMENT=0, @GEN_VALUE = @GEN_VALUE2 OUTPUT"_s.arg(name));
            continue;
        }

        // Without a marker the key goes through @GEN_VALUE2. "#3GEN_ID(G,1)" picks @GEN_VALUE3
        // instead: the marker is cut off, the line gets @GEN_VALUE3 and the drawing statement
        // fills that variable. A sign other than a digit after "#" raises an NkError.
        int variable = 2;
        if (written.size() >= 2 && written.at(written.size() - 2) == u'#') {
            const QChar digit = written.back();
            if (!digit.isDigit())
                throw NkError(u"'%1' is not a valid integer value"_s.arg(digit));
            variable = digit.digitValue();
            if (variable > 2)
                written.chop(2);
        } else if (written.endsWith(u'!')) {
            // an INSERT ... SELECT of many rows: each row its own key
            written.chop(1);
            // The row number is added to the variable written next: with 100 in @GEN_VALUE2 the
            // rows get 101, 102, 103.
            written += u"ROW_NUMBER() OVER (ORDER BY (SELECT TOP 1 DATABASE_ID FROM SYS.DATABASES)) + "_s;
        }
        written += u"@GEN_VALUE"_s + QString::number(variable);
        // The arg call with several texts fills all places at once, so a percent sign in a name or
        // step is not taken for another place.
        drawing.prepend(u"EXECUTE SP_GEN_ID @GEN_NAME=%1,@INCREMENT=%2,@GEN_VALUE=@GEN_VALUE%3 OUTPUT"_s
                            .arg(name, step, QString::number(variable)));
    }
    return rewrite.finish();
}

// SQL Server: keys of INSERT statements drawn through SP_GEN_ID or sequences.
void generatorsInInserts(QString &text, const NkTranslateContext &context)
{
    // -1 means not asked yet. The version is fetched at most once per text, and only when
    // sequences are wanted and a GEN_ID call turns up, because asking may open the connection.
    int majorVersion = -1;
    const std::function<bool()> sequencesUsable = [&] {
        if (!context.useSequences)
            return false;
        if (majorVersion < 0)
            majorVersion = context.serverMajorVersion ? context.serverMajorVersion() : 0;
        // Sequences exist from SQL Server 2012 on, which is major version 11. Without a version
        // callback the value is 0 and the keys go through SP_GEN_ID.
        return majorVersion >= 11;
    };

    NkTextRewrite rewrite(text);
    // Written before anything is copied, so it heads the text. A text that begins with DECLARE
    // gets no second one, as SQL Server refuses to declare a variable twice in a batch.
    if (!text.startsWith(u"DECLARE"_s))
        rewrite += u"DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\n"_s;
    forEachLine(text, [&](qsizetype start, qsizetype end) {
        const QStringView line = QStringView(text).mid(start, end - start);
        // Only a line that begins with INSERT INTO, apart from blanks, is handled; a GEN_ID call
        // on a following line stays as it is.
        if (!line.trimmed().startsWith(u"INSERT INTO"_s))
            return;
        QStringList drawing;
        const QString keyed = keysOfInsertLine(line, sequencesUsable, drawing);
        // The text before the line goes out first, then the drawing statements, then the line, so
        // the variables are filled when the INSERT reads them.
        rewrite.copyTo(start);
        for (const QString &statement : std::as_const(drawing)) {
            rewrite += statement;
            rewrite += u'\n';
        }
        rewrite += keyed;
        rewrite.skipTo(end);
    });
    text = rewrite.finish();
}

// NoCall means the searched text is done and the search may go on elsewhere; Malformed ends the
// whole rule.
enum class ExtractSearch { NoCall, Malformed, Found };

// Start and end are offsets in the text that was searched, end being just past the closing
// parenthesis; they and the replacement count only with Found.
struct ExtractCall
{
    ExtractSearch result = ExtractSearch::NoCall;
    qsizetype start = 0;
    qsizetype end = 0;
    QString replacement;
};

// The first EXTRACT(part FROM x) at or after `from`, as DAY(x), DATEPART(HOUR, x) ...
ExtractCall nextExtractCall(QStringView text, qsizetype from)
{
    constexpr QStringView call = u"EXTRACT(";
    const qsizetype pos = text.indexOf(call, from);
    if (pos < 0)
        return {};
    const qsizetype partStart = pos + call.size();
    const qsizetype fromWord = text.indexOf(u"FROM"_s, partStart);
    // The first closing parenthesis is taken, even when it belongs to a call inside the argument;
    // extractCalls relies on this when it searches the replacement again.
    const qsizetype close = text.indexOf(u')', partStart);
    if (fromWord < 0 || close < 0 || close < fromWord)
        return {ExtractSearch::Malformed, 0, 0, {}};
    const QString part = text.mid(partStart, fromWord - partStart).trimmed().toString().toUpper();
    const QString argument = text.mid(fromWord + 4, close - fromWord - 4).trimmed().toString();
    const bool ownFunction = part == u"DAY" || part == u"MONTH" || part == u"YEAR";
    return {ExtractSearch::Found, pos, close + 1,
            ownFunction ? part + u'(' + argument + u')' : u"DATEPART(%1, %2)"_s.arg(part, argument)};
}

// SQL Server: EXTRACT calls, until one without FROM or closing parenthesis.
void extractCalls(QString &text)
{
    NkTextRewrite rewrite(text);
    ExtractCall call = nextExtractCall(text, 0);
    while (call.result == ExtractSearch::Found) {
        rewrite.copyTo(call.start);
        rewrite.skipTo(call.end);
        // a replacement is searched again before the text behind it: its argument may hold a call
        QString pending = call.replacement;
        // For EXTRACT(YEAR FROM EXTRACT(DAY FROM D)) pending is first "YEAR(EXTRACT(DAY FROM D)".
        // The inner call is found at 5, "YEAR(" is written and pending shrinks to "DAY(D)"; the
        // parenthesis left in the text then completes YEAR(DAY(D)).
        while ((call = nextExtractCall(pending, 0)).result == ExtractSearch::Found) {
            rewrite += QStringView(pending).first(call.start);
            pending.replace(0, call.end, call.replacement);
        }
        rewrite += pending;
        // Only a cleanly finished replacement lets the search go on; a malformed call inside it
        // leaves the outer loop too.
        if (call.result == ExtractSearch::NoCall)
            call = nextExtractCall(text, rewrite.position());
    }
    text = rewrite.finish();
}

// SQL Server: SUBSTRING(x FROM a FOR b) becomes SUBSTRING(x ,a ,b).
void substringCalls(QString &text)
{
    constexpr QStringView call = u"SUBSTRING(";
    NkTextRewrite rewrite(text);
    for (qsizetype pos = text.indexOf(call); pos >= 0;) {
        const qsizetype open = pos + call.size();
        const qsizetype close = closingParenthesis(text, open);
        if (close < 0)
            break;
        qsizetype from = -1;
        // Looks backwards for the last FROM and stops at a parenthesis, so the FROM of a nested
        // call is not taken for this one's. The bound on i - 3 keeps the word inside the call.
        for (qsizetype i = close - 1; i >= open; --i) {
            if (text[i] == u'(' || text[i] == u')')
                break;
            if (i - 3 >= open && QStringView(text).mid(i - 3, 4) == u"FROM") {
                from = i - 3;
                break;
            }
        }
        if (from >= 0) {
            // In SUBSTRING(X FROM 2 FOR 3) the segment is "FROM 2 FOR 3", then ",2 FOR 3", then
            // ",2 ,3". Without a FOR only the first step applies.
            QString segment = text.mid(from, close - from);
            if (const qsizetype fromWord = segment.indexOf(u"FROM "_s); fromWord >= 0)
                segment.replace(fromWord, 5, u","_s);
            if (const qsizetype forWord = segment.indexOf(u"FOR "_s); forWord >= 0)
                segment.replace(forWord, 4, u","_s);
            rewrite.copyTo(from);
            rewrite += segment;
            rewrite.skipTo(close);
        }
        pos = text.indexOf(call, close + 1);
    }
    text = rewrite.finish();
}

// SQL Server: string literals become N'...'.
void prefixUnicodeLiterals(QString &text)
{
    if (text.isEmpty())
        return;
    QString result;
    result.reserve(text.size() + 16);
    int count = 0;
    // The loop stops before the last character because it reads the one behind; the early return
    // for empty text keeps this index valid.
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            ++count;
            // The count runs within one literal: its first quote gets the N unless one is there,
            // and an even count with no quote behind it is the end. In 'A''B', followed by more
            // text, the quotes count 1, 2, 3, 4; the second has a quote behind it, so only the
            // fourth resets the count.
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
    constexpr QStringView call = u"GM_FISNOURET(";
    if (!text.contains(u"GM_FISNOURET"_s))
        return;
    NkTextRewrite rewrite(text);
    if (!text.contains(u"DECLARE @GM_FISNO"_s))
        rewrite += u"DECLARE @GM_FISNO BIGINT;\n"_s;
    forEachLine(text, [&](qsizetype start, qsizetype end) {
        const QStringView line = QStringView(text).mid(start, end - start);
        const qsizetype pos = line.indexOf(call);
        if (pos < 0)
            return;
        // The type is a single character: a line with GM_FISNOURET(3)) gets an EXECUTE with
        // @FISTIPI=3 before it and @GM_FISNO in place of the call.
        const QStringView type = line.mid(pos + call.size(), 1);
        rewrite.copyTo(start);
        rewrite += u"EXECUTE FISNO_URET @FISTIPI=%1,@FIS_NO=@GM_FISNO OUTPUT\n"_s.arg(type);
        rewrite.copyTo(start + pos);
        rewrite += u"@GM_FISNO"_s;
        // The source writes two closing parentheses because the Firebird form of this call opens a
        // sub-select as well. The bound keeps the skip within the line.
        rewrite.skipTo(qMin(start + pos + call.size() + 3, end)); // the type and both parentheses
    });
    text = rewrite.finish();
}

struct Replacement
{
    QStringView before;
    QStringView after;
};

// Applied from top to bottom, each entry to the result of those above. SQL Server wants the schema
// before a scalar function's name, hence dbo. It also allows a SELECT without FROM, so
// RDB$DATABASE simply goes.
constexpr Replacement SqlServerNames[] = {
    {u" FROM RDB$DATABASE", u""},
    {u"SAYIYUVARLA(", u"dbo.SAYIYUVARLA1("},
    {u"TELEFONDUZENLE(", u"dbo.TELEFONDUZENLE1("},
    {u" FIRST", u" TOP"},
    {u"LEFT JOIN1", u"OUTER APPLY"},
    {u"||", u"+"},
    {u"STARTING WITH", u"LIKE"},
    {u"ANALIZGUNBUL(", u"dbo.ANALIZGUNBUL1("},
    {u"ANALIZGUNBULSIRA(", u"dbo.ANALIZGUNBULSIRA1("},
    {u"MAXMINVAL(", u"dbo.MAXMINVAL1("},
    {u"ENDECRYPT(", u"dbo.ENDECRYPT1("},
    {u"NUMARAURET(", u"dbo.NUMARAURET1("},
};

// Applied after the call rules. TIMESTAMP must change because on SQL Server it names a row
// version, not a date and time.
constexpr Replacement SqlServerLaterNames[] = {
    {u"PTMP_", u"##"}, // per-user temporary tables become global ones
    {u"EXECUTE PROCEDURE", u"EXEC"},
    {u"STRLEN(", u"LEN("},
    {u"CHAR_LENGTH(", u"LEN("},
    {u"AS TIMESTAMP)", u"AS DATETIME)"},
};

// The "!" and "#3" markers only steer the SQL Server keys, so here they are dropped, leaving plain
// GEN_ID calls for generatorsThroughProcedure.
constexpr Replacement FirebirdNames[] = {
    {u"LEFT JOIN1", u"LEFT JOIN"},
    {u"!GEN_ID(", u"GEN_ID("},
    {u"#3GEN_ID(", u"GEN_ID("},
    {u"GM_FISNOURET(", u"(SELECT FIS_NO FROM FISNO_URET("},
};

template <std::size_t Count> void replaceAll(QString &text, const Replacement (&replacements)[Count])
{
    for (const Replacement &replacement : replacements)
        nkReplaceAll(text, replacement.before, replacement.after);
}

void translateForSqlServer(QString &t, const NkTranslateContext &context)
{
    replaceAll(t, SqlServerNames);
    // SQL Server knows recursive queries without the word RECURSIVE; only the first occurrence is
    // changed.
    if (const qsizetype pos = t.indexOf(u"WITH RECURSIVE "_s); pos >= 0)
        t.replace(pos, 15, u"WITH "_s);
    nkReplaceAll(t, u"POSITION(", u"CHARINDEX(");
    // Without this test generatorsInInserts would put its DECLARE line before every statement, a
    // plain SELECT included.
    if (t.contains(u"INSERT INTO"_s))
        generatorsInInserts(t, context);
    if (t.contains(u"EXTRACT("_s))
        extractCalls(t);
    substringCalls(t);
    replaceAll(t, SqlServerLaterNames);
    if (context.unicode) {
        prefixUnicodeLiterals(t);
        // The blank in the pattern keeps a type already written as NVARCHAR from being matched.
        nkReplaceAll(t, u" VARCHAR(", u" NVARCHAR(");
    }
    voucherNumbers(t);
    t = nkReplaceDateMarkers(t, NkDialect::SqlServer);
}

void translateForFirebird(QString &t)
{
    // The names come first: the next rule has to find the GEN_ID calls already free of their
    // markers.
    replaceAll(t, FirebirdNames);
    generatorsThroughProcedure(t);
    t = nkReplaceDateMarkers(t, NkDialect::Firebird);
}

} // namespace

QString nkTranslateSql(const QString &text, const NkTranslateContext &context)
{
    const NkSqlCodeView view(text);
    QString translated = view.code();
    if (context.dialect == NkDialect::SqlServer)
        translateForSqlServer(translated, context);
    else
        translateForFirebird(translated);
    return view.restore(translated);
}

QString TranslateSQLText(TNkAdConnection *connection, const QString &text)
{
    if (!TranslateEnabled)
        return text;
    NkTranslateContext context;
    // Without a connection the text is translated for Firebird.
    context.dialect = connection ? connection->Dialect() : NkDialect::Firebird;
    context.unicode = TranslateUnicode;
    context.useSequences = TranslateUseSequences;
    // Called, if at all, during nkTranslateSql below, so the captured pointer is not used after
    // this function returns. It may open the connection, since the version is read from an open
    // one.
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
    const NkSqlCodeView view(text);
    QString result = view.code();
    // Only the mark itself goes, the text behind it stays; the same characters inside a literal
    // are no code and are kept.
    nkReplaceAll(result, u"#003", {});
    return view.restore(result);
}
