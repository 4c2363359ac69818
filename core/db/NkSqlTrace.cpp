/*
 * Writes statements and scripts to trace files in the program folder and failing statements to the
 * error log, masking password values on the way. nkTraceText first writes the parameter values
 * into the statement and then masks the whole, so both kinds of text go through the same
 * maskSecrets. That works in three steps: name followed by literal, INSERT columns matched with
 * their values, and the values registered through nkTraceMaskSecret, which count only from their
 * registration on. One mutex, traceLock, guards the registered values and the file writes.
 */
#include "core/db/NkSqlTrace.h"

#include "core/ErrorLog.h"
#include "core/db/NkParams.h"
#include "core/db/NkSqlText.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <sys/file.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MaxTraceSize = 20'000'000;
// The mask is itself a quoted literal, so it can stand wherever a text value stood in the
// statement.
const QString Masked = u"'***'"_s;

QMutex traceLock;
// Guarded by traceLock; nothing here removes an entry again.
QSet<QString> secrets;

bool isPasswordColumn(const QString &name)
{
    // Compared without outer blanks, double quotes and case, so a column list entry such as
    // "Password" in quotes matches too.
    static const QStringList columns{u"USERPWD"_s, u"MAIL_KUL_PAROLASI"_s, u"FC_KULLANICI_PAROLA"_s,
                                     u"PASSWORD"_s};
    return columns.contains(name.trimmed().remove(u'"'), Qt::CaseInsensitive);
}

QString quoted(const QString &value)
{
    // Parameter values and registered secrets are both written by this function, so maskSecrets
    // finds a secret with a quote inside: it's is searched for as 'it''s'.
    QString inner = value;
    inner.replace(u"'"_s, u"''"_s);
    return u'\'' + inner + u'\'';
}

// Splits at commas outside quotes and parentheses.
QStringList splitTopLevel(const QString &text)
{
    // Blanks around the parts are kept, and there is one part more than there are separating
    // commas: "A, F(1,2), 'x,y'" gives three, an empty text gives one empty part.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype skipped = nkSkipQuotedOrComment(text, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = text[i];
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            parts << text.mid(start, i - start);
            start = i + 1;
        }
        ++i;
    }
    parts << text.mid(start);
    return parts;
}

// Position of the parenthesis closing the one at `open`, quote-aware; -1 if none.
qsizetype matchingParenthesis(const QString &text, qsizetype open)
{
    // Starts at 0 because the parenthesis at `open` is itself counted in the first round.
    int depth = 0;
    for (qsizetype i = open; i < text.size();) {
        const qsizetype skipped = nkSkipQuotedOrComment(text, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')' && --depth == 0)
            return i;
        ++i;
    }
    return -1;
}

// The text inside a quoted literal ('it''s', N'x').
QString unquoted(const QString &literal)
{
    // Expects a text that ends with its closing quote; whatever stands before the first quote,
    // such as N, is dropped.
    const qsizetype open = literal.indexOf(u'\'');
    QString inner = literal.mid(open + 1).chopped(1);
    return inner.replace(u"''"_s, u"'"_s);
}

// INSERT INTO T (.., USERPWD, ..) VALUES (.., 'x', ..): the value is masked.
QString maskInsertValues(const QString &sql, QStringList &hidden)
{
    static const QRegularExpression insert(u"INSERT\\s+INTO\\s+[^\\s(]+\\s*\\("_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = insert.match(sql);
    if (!match.hasMatch())
        return sql;
    // The pattern ends with the opening parenthesis, so this is its position; the same holds for
    // valuesOpen below.
    const qsizetype columnsOpen = match.capturedEnd() - 1;
    const qsizetype columnsClose = matchingParenthesis(sql, columnsOpen);
    if (columnsClose < 0)
        return sql;
    const QStringList columns = splitTopLevel(sql.mid(columnsOpen + 1, columnsClose - columnsOpen - 1));
    bool anyMasked = false;
    for (const QString &column : columns)
        anyMasked = anyMasked || isPasswordColumn(column);
    if (!anyMasked)
        return sql;
    static const QRegularExpression values(u"\\s*VALUES\\s*\\("_s, QRegularExpression::CaseInsensitiveOption);
    // Anchored directly behind the column list, so a VALUES further on in the text is not paired
    // with these columns.
    const QRegularExpressionMatch valuesMatch =
        values.match(sql, columnsClose + 1, QRegularExpression::NormalMatch,
                     QRegularExpression::AnchorAtOffsetMatchOption);
    if (!valuesMatch.hasMatch())
        return sql;
    const qsizetype valuesOpen = valuesMatch.capturedEnd() - 1;
    const qsizetype valuesClose = matchingParenthesis(sql, valuesOpen);
    if (valuesClose < 0)
        return sql;
    QStringList items = splitTopLevel(sql.mid(valuesOpen + 1, valuesClose - valuesOpen - 1));
    // Columns and values are matched by position, which means nothing when the counts differ.
    if (items.size() != columns.size())
        return sql;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (isPasswordColumn(columns[i])) {
            // The blanks before the value are kept: for (ID, USERPWD) and (1, 'x') the second item
            // is " 'x'" and becomes " '***'", so the list reads 1, '***'.
            qsizetype lead = 0;
            while (lead < items[i].size() && items[i][lead].isSpace())
                ++lead;
            // Only a literal has a value to report in `hidden`; a number or an expression is
            // masked without being recorded.
            if (items[i].trimmed().endsWith(u'\''))
                hidden << unquoted(items[i].trimmed());
            items[i] = items[i].left(lead) + Masked;
        }
    return sql.left(valuesOpen + 1) + items.join(u',') + sql.mid(valuesClose);
}

// The statement with its password values masked; `hidden` receives the values.
QString maskSecrets(QString sql, QStringList &hidden)
{
    // The equals sign is optional, so both PASSWORD = 'x' and PASSWORD 'x' match; the last group
    // takes doubled quotes as part of the literal.
    static const QRegularExpression assignment(
        u"\\b(USERPWD|MAIL_KUL_PAROLASI|FC_KULLANICI_PAROLA|PASSWORD)(\\s*=?\\s*)(N?'(?:[^']|'')*')"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The values are collected before the replacement below, which removes them from the text.
    for (const QRegularExpressionMatch &match : assignment.globalMatch(sql))
        hidden << unquoted(match.captured(3));
    sql.replace(assignment, u"\\1\\2"_s + Masked);
    sql = maskInsertValues(sql, hidden);
    // The mutex is not recursive: it is released on return, before writeLocked takes it for the
    // file.
    QMutexLocker lock(&traceLock);
    for (const QString &secret : std::as_const(secrets))
        if (sql.contains(quoted(secret))) {
            sql.replace(quoted(secret), Masked);
            hidden << secret;
        }
    return sql;
}

QString maskSecrets(const QString &sql)
{
    QStringList hidden;
    return maskSecrets(sql, hidden);
}

QString paramText(const NkParam &param)
{
    // Tested before the null check, so a password parameter that is null shows the mask as well.
    if (isPasswordColumn(param.Name()))
        return Masked;
    if (param.IsNull())
        return u"NULL"_s;
    if (nkIsTextType(param.DataType()) || param.Value().typeId() == QMetaType::QString)
        return quoted(param.AsString());
    return param.AsString();
}

bool appendAllStatements(const QString &controlFile)
{
    QFile file(controlFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The first ALLSQL line decides, blanks around name and value being ignored; without such a
    // line, or with a file that can't be opened, each statement replaces the one before.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(u"ALLSQL"_s, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed() == u"1";
    }
    return false;
}

// Writes `text` to the file, owner-only, under a lock shared with other processes.
void writeLocked(const QString &path, const QByteArray &text, bool append)
{
    QMutexLocker lock(&traceLock);
    QFile file(path);
    // The size is tested before writing, so the file may pass the limit by one entry and starts
    // over with the next.
    if (append && file.size() > MaxTraceSize)
        append = false;
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    // The permissions given to open count only when it creates the file, so restrictToOwner is
    // called as well; if it fails, nothing is written.
    if (!file.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !platform::restrictToOwner(file))
        return;
    ::flock(file.handle(), LOCK_EX);
    file.write(text);
    // QFile buffers its output; flushing here brings the text to the file while the lock is still
    // held.
    file.flush();
    ::flock(file.handle(), LOCK_UN);
}

} // namespace

bool nkTraceEnabled()
{
    return QFileInfo::exists(platform::programFolder() + u"sqldebug.txt"_s);
}

QString nkTraceText(const QString &sql, const NkParams &params)
{
    const QString text = nkMapParamReferences(sql, [&](const QString &name) {
        const NkParam *param = params.FindParam(name);
        // A reference without a matching parameter stays in the text as :NAME.
        return param ? paramText(*param) : u':' + name;
    });
    return maskSecrets(text);
}

void nkTraceStatement(const QString &sql, const NkParams &params)
{
    try {
        const QString folder = platform::programFolder();
        if (!QFileInfo::exists(folder + u"sqldebug.txt"_s))
            return;
        // The control file is read again for each statement, so a change to it takes effect while
        // the program runs.
        const bool append = appendAllStatements(folder + u"sqldebug.txt"_s);
        const QString entry = nkLogTimestamp() + u" : "_s + QString(107, u'-') + u'\n'
            + nkTraceText(sql, params) + u"\n\n"_s;
        writeLocked(folder + u"sqlquery.txt"_s, entry.toUtf8(), append);
    } catch (...) {
        // tracing never stops the statement
    }
}

void nkTraceScript(const QString &script)
{
    try {
        const QString folder = platform::programFolder();
        if (!QFileInfo::exists(folder + u"sqldebug.txt"_s))
            return;
        // Without append the file holds the last script only.
        writeLocked(folder + u"sqlquery2.txt"_s, maskSecrets(script).toUtf8(), false);
    } catch (...) {
    }
}

void nkLogFailedStatement(const QString &error, const QString &sql)
{
    QStringList hidden;
    const QString statement = maskSecrets(sql, hidden);
    // the server's message may quote the value it stumbled over
    QString message = error;
    for (const QString &value : std::as_const(hidden))
        if (!value.isEmpty())
            message.replace(value, u"***"_s);
    HataLogYaz(message + u'\n' + statement);
}

void nkTraceMaskSecret(const QString &secret)
{
    // An empty secret would be searched for as '' and so mask every empty literal.
    if (secret.isEmpty())
        return;
    QMutexLocker lock(&traceLock);
    secrets.insert(secret);
}
