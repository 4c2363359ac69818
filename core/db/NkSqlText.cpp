#include "core/db/NkSqlText.h"

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

qsizetype nkSkipQuotedOrComment(const QString &sql, qsizetype pos)
{
    const qsizetype n = sql.size();
    if (pos >= n)
        return pos;
    const QChar c = sql[pos];
    if (c == u'\'' || c == u'"') {
        qsizetype i = pos + 1;
        while (i < n) {
            if (sql[i] == c) {
                if (i + 1 < n && sql[i + 1] == c) {
                    i += 2; // doubled quote inside the string
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return n;
    }
    if (c == u'-' && pos + 1 < n && sql[pos + 1] == u'-') {
        const qsizetype end = sql.indexOf(u'\n', pos);
        return end < 0 ? n : end;
    }
    if (c == u'/' && pos + 1 < n && sql[pos + 1] == u'*') {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), pos + 2);
        return end < 0 ? n : end + 2;
    }
    return pos;
}

QString nkMapParamReferences(const QString &sql, const std::function<QString(const QString &)> &replace)
{
    QString result;
    result.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = nkSkipQuotedOrComment(sql, i);
        if (skipped != i) {
            result += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            result += QLatin1String("::");
            i += 2;
            continue;
        }
        if (c == u':' && i + 1 < n && isNameChar(sql[i + 1]) && !(i > 0 && isNameChar(sql[i - 1]))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            result += replace(sql.mid(i + 1, end - i - 1));
            i = end;
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

NkPositionalSql nkToPositional(const QString &sql)
{
    NkPositionalSql result;
    result.text = nkMapParamReferences(sql, [&](const QString &name) {
        result.references << name;
        return QStringLiteral("?");
    });
    return result;
}

QStringList nkParamNames(const QString &sql)
{
    QStringList names;
    for (const QString &name : nkToPositional(sql).references)
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

bool nkHasOwnVariables(const QString &sql)
{
    const QString head = sql.trimmed().left(40).toUpper().simplified();
    return head.startsWith(QLatin1String("CREATE ")) || head.startsWith(QLatin1String("ALTER "))
        || head.startsWith(QLatin1String("RECREATE ")) || head.startsWith(QLatin1String("EXECUTE BLOCK"))
        || head.startsWith(QLatin1String("SET TERM"));
}
