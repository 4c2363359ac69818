/*
 * Keeps the two shared objects in static QPointers, which turn null when their object is
 * destroyed, so the getters raise NkError both before SetComponents and after the object is gone.
 */
#include "core/genel/PelmarGenelBase.h"

#include "core/NkErrors.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/TSQLHelper.h"

using namespace Qt::StringLiterals;

void TPelmarBase::SetComponents(TNkGenelCmp *genelCmp, TSQLHelper *sqlHelper)
{
    s_genelCmp = genelCmp;
    s_sqlHelper = sqlHelper;
}

TNkGenelCmp &TPelmarBase::GenelCmp()
{
    if (!s_genelCmp)
        throw NkError(u"The ERP statement classes have no general component"_s);
    return *s_genelCmp;
}

TSQLHelper &TPelmarBase::SQLHelper()
{
    if (!s_sqlHelper)
        throw NkError(u"The ERP statement classes have no statement builder"_s);
    return *s_sqlHelper;
}
