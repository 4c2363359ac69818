/*
 * Turns the ticked items into an SQL condition that begins with " AND ", ready to follow an
 * existing condition. GetFilterCode takes the codes from the base class, passes them through
 * usableCodes and CodeLiteral, then builds either one IN list or a bracketed chain of terms. An
 * empty SQL text means that this control does not filter.
 */
#include "controls/NkFiltreLangEdit.h"

#include "controls/NkComponentInfo.h"
#include "controls/NkFiltreCode.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/sql/NkSqlLiterals.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString TNkFiltreLangEdit::GetTanim() const
{
    return nkComponentTanim("TNkFiltreLangEdit");
}

void TNkFiltreLangEdit::SetNK_SQLCompare(TNkFiltreLangEditSQLCompare compare)
{
    if (compare == lngEdCmpAND && m_operator == soprIN)
        throw NkError(nkTranslate(u"AND operatörü IN ile birlikte kullanılamaz!"_s));
    m_compare = compare;
}

QStringList TNkFiltreLangEdit::usableCodes(const QStringList &codes) const
{
    if (NK_FieldType != ftInteger)
        return codes;
    // codes go in unquoted: anything but numbers would become SQL
    static const QRegularExpression separators(u"[*,]"_s);
    QStringList numeric;
    for (const QString &code : codes) {
        // One code can hold several numbers: "3*4" is checked as "3" and "4", and a single piece
        // that fails drops the whole code.
        const QStringList pieces = code.split(separators);
        if (std::all_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) { return IsNumberText(piece); }))
            numeric << code;
    }
    return numeric;
}

void TNkFiltreLangEdit::GetFilterCode(const QString &FieldName, const QString &FilterGroup, QString &SQL) const
{
    // Cleared first, so that an early return leaves no condition from a previous call.
    SQL.clear();
    const QString column = NkFiltreCode::column(FieldName, NK_FieldName);
    if (column.isEmpty() || !NkFiltreCode::groupMatches(NK_FilterGroup, FilterGroup))
        return;
    QStringList codes = usableCodes(CheckedCodes());
    if (codes.isEmpty() && NK_FilterAllItems)
        codes = usableCodes(AllCodes());
    QStringList literals;
    for (const QString &code : std::as_const(codes))
        literals << CodeLiteral(code);
    QString list = literals.join(u',');
    if (list.trimmed().isEmpty())
        return;
    if (m_operator == soprIN) {
        // With ftInteger, the codes "1" and "3*4" give IN(1,3,4).
        SQL = u" AND "_s + column + u" IN("_s + list.replace(u'*', u',') + u") "_s;
        return;
    }
    QStringList terms;
    // CodeLiteral has already quoted text codes; the quotes come off here so that the wildcards
    // can go inside them: 'A1' becomes '%A1%'.
    for (QString value : list.split(u',')) {
        if (m_operator == soprLIKE) {
            terms << column + u" LIKE "_s + nkSqlQuoted(u'%' + value.remove(u'\'') + u'%');
        } else {
            value.remove(u'\'');
            terms << column + u'=' + (NK_FieldType == ftInteger ? value : nkSqlQuoted(value));
        }
    }
    // The brackets keep an OR chain together when it follows other conditions.
    SQL = u" AND ("_s + terms.join(m_compare == lngEdCmpAND ? u" AND "_s : u" OR "_s) + u')';
}

void TNkFiltreLangEdit::DoAfterClear()
{
    if (!NK_FilterDefaultVal.trimmed().isEmpty())
        NK_SetCheckedValue(NK_FilterDefaultVal);
}
