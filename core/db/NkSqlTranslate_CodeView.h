#pragma once
#include <QString>
#include <QStringList>

// A statement as the rewrites of the translation see it: the insides of its
// literals, identifiers and comments stand as opaque placeholders, so no rule
// can match, move the quotes of or cut into a value; they are put back once the
// rules are done. A placeholder holds no quote, no line break (a break inside
// a literal starts no line for the rules that work line by line) and nothing a
// rule looks for. The one exception is the trailing "#004 #004" of a
// LIKE or STARTING WITH pattern, the wildcard the program writes into its own
// patterns: it stays code.
// That wildcard: the translation completes it even inside a pattern's literal.
inline constexpr QStringView NkSqlPatternWildcard = u"#004 #004";

class NkSqlCodeView
{
public:
    explicit NkSqlCodeView(const QString &sql);

    const QString &code() const { return m_code; }
    // The rewritten code with every placeholder put back.
    QString restore(const QString &rewritten) const;

private:
    void appendCode(QStringView code);
    void hide(QStringView text);

    QString m_code;
    QStringList m_hidden;
};
