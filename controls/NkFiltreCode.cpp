/*
 * Builds the SQL conditions behind the filter controls from a column, a comparison and typed text.
 * Text is split into pieces, each piece becomes one condition through a template or an operator
 * table, and the conditions are joined into one fragment. Both tables are indexed by enum
 * ordinals, so their order must follow the enums. Typed text enters string conditions with its
 * quotes doubled, while integer pieces and coded lists are checked for their form before they go
 * in unquoted.
 */
#include "controls/NkFiltreCode.h"

#include "core/sql/NkSqlLiterals.h"

#include <QStringList>
#include <array>

using namespace Qt::StringLiterals;

bool IsNumberText(const QString &text)
{
    // One digit on either side of the point is enough: "-.5" and "5." pass, while "-" and "." fail
    // for want of a digit.
    qsizetype i = !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    bool digits = false;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !separator)
            separator = true;
        else
            return false;
    }
    return digits;
}

bool nkIsIntegerText(const QString &text)
{
    // Whole numbers beyond the 64-bit range fail as well.
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

namespace NkFiltreCode {

namespace {

// One template for each TFilterType up to ftEmpty. ftSQLCode has none and must be turned away
// before indexing.
constexpr std::array<QStringView, 13> Templates{
    u"v1=v3'v2'v4",
    u"v1<v3'v2'v4",
    u"v1>v3'v2'v4",
    u"v1<>v3'v2'v4",
    u"v1<=v3'v2'v4",
    u"v1>=v3'v2'v4",
    u"v1 LIKE v3'v2%#004 #004'v4",
    u"(v1 NOT STARTING WITH v3'v2#004 #004'v4 OR v1 IS NULL)",
    u"v1 LIKE v3'%v2%'v4",
    u"(v1 NOT LIKE v3'%v2%'v4 OR v1 IS NULL)",
    u"v1 IS NULL",
    u"v1 IS NOT NULL",
    u"COALESCE(v1,'') = ''",
};

// The first six ordinals of TFilterType and TDateFilterType mean the same comparisons, so both
// index this table.
constexpr std::array<QStringView, 6> Operators{u"=", u"<", u">", u"<>", u"<=", u">="};

// The template filled in one pass, so a typed "v3" stays text.
QString expand(QStringView pattern, const std::array<QString, 4> &values)
{
    QString result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'v' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'4') {
            // '1' to '4' become indexes 0 to 3. The inserted value is not scanned again.
            result += values[pattern[i + 1].unicode() - u'1'];
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

QString pieceCondition(const QString &column, const QString &piece, TNKFSQLUpperType upperType, TFilterType filterType,
                       TNkFFieldType fieldType)
{
    if (fieldType == ftInteger) {
        if (filterType <= ftBuyukEsit)
            return column + Operators[filterType].toString() + piece;
        // ftLike1 and ftNotLike1 match the beginning, the later two kinds anywhere: 12 gives the
        // pattern 12% or %12%.
        const QString pattern = filterType <= ftNotLike1 ? piece + u'%' : u'%' + piece + u'%';
        const bool negated = filterType == ftNotLike1 || filterType == ftNotLike2;
        return column + (negated ? u" NOT LIKE "_s : u" LIKE "_s) + nkSqlQuoted(pattern);
    }
    const bool blankAfter = upperType == sutSART || upperType == sutVTSART;
    // v3 is left empty, and v4 adds a blank after the literal for two of the upper types. With
    // sutYok, O'Neil under ftEsit gives A='O''Neil'.
    return expand(Templates[filterType],
                  {column, QString(piece).replace(u"'"_s, u"''"_s), QString(), blankAfter ? u" "_s : QString()});
}

} // namespace

QString column(const QString &overrideColumn, const QString &own)
{
    // An override made of blanks still counts as given, so the result is empty and not the
    // control's own column.
    const QString chosen = overrideColumn.isEmpty() ? own : overrideColumn;
    return chosen.trimmed().isEmpty() ? QString() : chosen;
}

QString BuildFilterCode(const QString &column, const QString &text, QChar separator, TNKFSQLUpperType upperType,
                        TFilterType filterType, TNkFFieldType fieldType)
{
    // These test the column alone, so they filter even when no text was typed.
    if (filterType == ftIsNull || filterType == ftIsNotNull || filterType == ftEmpty)
        return u" AND "_s + expand(Templates[filterType], {column, {}, {}, {}});
    // a ready-SQL comparison has no template to fill
    if (filterType == ftSQLCode)
        return {};
    QStringList pieces;
    for (const QString &raw : text.split(separator)) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty() || (fieldType == ftInteger && !nkIsIntegerText(piece)))
            continue;
        pieces << pieceCondition(column, piece, upperType, filterType, fieldType);
    }
    if (pieces.isEmpty())
        return {};
    if (pieces.size() == 1)
        return u" AND "_s + pieces.first();
    // Excluded values need AND: "x,y" with ftEsitDegil and sutYok gives " AND (A<>'x' AND
    // A<>'y')". With OR, any non-null value would pass, since it differs from at least one of
    // them.
    const bool negated = filterType == ftEsitDegil || filterType == ftNotLike1 || filterType == ftNotLike2;
    return u" AND ("_s + pieces.join(negated ? u" AND "_s : u" OR "_s) + u')';
}

QString dateOperator(TDateFilterType type)
{
    // The null tests lie past the end of the table, so they get no operator.
    return type <= dftBuyukEsit ? Operators[type].toString() : QString();
}

QString nullTest(const QString &column, TDateFilterType type)
{
    switch (type) {
    case dftIsNull:
        return u" AND "_s + column + u" IS NULL"_s;
    case dftIsNotNull:
        return u" AND "_s + column + u" IS NOT NULL"_s;
    case dftEmpty:
        // Null and 0 both count as empty here, whereas the text template compares with ''.
        return u" AND COALESCE("_s + column + u",0)=0"_s;
    default:
        return {};
    }
}

QString fillSqlCode(const QString &sqlCode, const QString &collate, const QString &typed)
{
    const QString value = QString(typed).replace(u"'"_s, u"''"_s);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < sqlCode.size(); ++i) {
        const QChar c = sqlCode[i];
        // Lower-casing the next character makes "%C" and "%V" work too. Any other "%" is copied,
        // so '%%v%' with ab typed gives '%ab%'.
        const QChar next = i + 1 < sqlCode.size() ? sqlCode[i + 1].toLower() : QChar();
        if (c == u'\'') {
            // A doubled quote inside a literal flips this twice and so leaves the state unchanged.
            quoted = !quoted;
            result += c;
        } else if (c == u'%' && next == u'c') {
            result += u" COLLATE "_s + collate;
            ++i;
        } else if (c == u'%' && next == u'v') {
            // typed text only ever becomes literal content
            if (!quoted)
                return {};
            result += value;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace NkFiltreCode

namespace NkFiltreCode {

// Reads value, then comma or end, in turn. "1, 'a''b'" passes; "1 2" fails at the missing comma,
// and "1," or empty text fails because a value must follow.
bool isValueList(const QString &text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    const auto skipBlanks = [&] {
        while (i < size && text[i] == u' ')
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i < size && text[i] == u'\'') {
            for (++i;; ++i) {
                if (i >= size)
                    return false;
                if (text[i] == u'\'') {
                    // A doubled quote is part of the literal; a single one closes it.
                    if (i + 1 < size && text[i + 1] == u'\'')
                        ++i;
                    else
                        break;
                }
            }
            ++i;
        } else {
            const qsizetype start = i;
            while (i < size && text[i] != u',' && text[i] != u' ')
                ++i;
            if (!IsNumberText(text.mid(start, i - start)))
                return false;
        }
        skipBlanks();
        if (i >= size)
            return true;
        if (text[i] != u',')
            return false;
        ++i;
    }
}

} // namespace NkFiltreCode
