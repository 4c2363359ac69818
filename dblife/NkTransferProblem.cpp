/*
 * Writes the problem list through QSaveFile, so an earlier log stays as it was until the commit
 * replaces it; an empty list gives an empty file.
 */
#include "dblife/NkTransferProblem.h"

#include "core/NkErrors.h"
#include "platform/OwnerOnlyFile.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

void nkWriteTransferLog(const QString &path, const QList<NkTransferProblem> &problems)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !platform::restrictToOwner(file))
        throw NkError(u"%1 yazılamadı: %2"_s.arg(path, file.errorString()));
    for (const NkTransferProblem &problem : problems)
        file.write(u"%1\t%2\t%3\t%4\n"_s.arg(problem.table, problem.key, problem.column, problem.reason).toUtf8());
    // A failed write above makes the commit fail too, so the loop need not check each one.
    if (!file.commit())
        throw NkError(u"%1 yazılamadı: %2"_s.arg(path, file.errorString()));
}
