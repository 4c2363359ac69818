/*
 * Splits a script into commands for one dialect, each with the line it starts on. The scan gathers
 * characters until a terminator, a GO line on SQL Server or the end of the script, then hands the
 * text to addCommand. That drops blank text and client settings, marks commits and rollbacks, and
 * may change the terminator the scan goes on with.
 */
#include "core/db/NkSqlScript.h"

#include "core/db/NkSqlText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool isGoLine(const QString &script, qsizetype pos, qsizetype &lineEnd)
{
    // pos is at the start of a line
    lineEnd = script.indexOf(u'\n', pos);
    if (lineEnd < 0)
        lineEnd = script.size();
    // Trimming lets an indented "go" and one before a carriage return count.
    return QStringView(script).mid(pos, lineEnd - pos).trimmed().compare(u"GO", Qt::CaseInsensitive) == 0;
}

// Adds the command, or applies it when it is a script-level setting.
void addCommand(QList<NkScriptCommand> &commands, QString text, int line, QString &terminator)
{
    text = text.trimmed();
    if (text.isEmpty())
        return;
    // The terminator is already cut off here: "SET TERM ^ ;" arrives as "SET TERM ^" and makes "^"
    // the new one.
    static const QRegularExpression setTerm(u"^SET\\s+TERM\\s+(\\S+)\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ignored(u"^SET\\s+(AUTODDL|SQL\\s+DIALECT|NAMES)\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(u"^COMMIT(\\s+WORK)?$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(u"^ROLLBACK(\\s+WORK)?$"_s, QRegularExpression::CaseInsensitiveOption);
    if (const auto match = setTerm.match(text); match.hasMatch()) {
        terminator = match.captured(1);
        return;
    }
    if (ignored.match(text).hasMatch())
        return;
    NkScriptCommand command;
    command.line = line;
    if (commit.match(text).hasMatch())
        command.kind = NkScriptCommand::Kind::Commit;
    else if (rollback.match(text).hasMatch())
        command.kind = NkScriptCommand::Kind::Rollback;
    else
        command.text = text;
    commands << command;
}

} // namespace

QList<NkScriptCommand> nkSplitScript(const QString &script, NkDialect dialect, const QString &initialTerminator)
{
    QList<NkScriptCommand> commands;
    QString terminator = initialTerminator;
    QString current;
    int line = 1;
    int commandLine = 1;
    bool atLineStart = true;
    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        if (atLineStart && dialect == NkDialect::SqlServer) {
            qsizetype lineEnd;
            if (isGoLine(script, i, lineEnd)) {
                addCommand(commands, current, commandLine, terminator);
                current.clear();
                // Stops on the line break, not past it, so that the ordinary path below counts the
                // line.
                i = lineEnd;
                continue;
            }
        }
        if (current.trimmed().isEmpty() && !script[i].isSpace())
            commandLine = line;
        // Has to come before the terminator test, or a ";" inside a literal would split the
        // command.
        const qsizetype skipped = nkSkipQuotedOrComment(script, i);
        if (skipped != i) {
            const QStringView piece = QStringView(script).mid(i, skipped - i);
            // Pieces can span lines; uncounted breaks would put later commands on wrong lines.
            line += int(piece.count(u'\n'));
            // a comment alone does not start a command
            if (script[i] == u'\'' || script[i] == u'"' || !current.trimmed().isEmpty())
                current += piece;
            i = skipped;
            atLineStart = !piece.isEmpty() && piece.back() == u'\n';
            continue;
        }
        // Near the end mid() gives a shorter view, which cannot equal a longer terminator.
        if (QStringView(script).mid(i, terminator.size()) == terminator) {
            addCommand(commands, current, commandLine, terminator);
            current.clear();
            i += terminator.size();
            atLineStart = false;
            continue;
        }
        const QChar c = script[i];
        current += c;
        atLineStart = c == u'\n';
        if (atLineStart)
            ++line;
        ++i;
    }
    // The last command needs no terminator.
    addCommand(commands, current, commandLine, terminator);
    return commands;
}
