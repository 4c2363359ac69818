// Writes the lines every part of the procedure archives begins with, from the
// base objects the databases are created with, so both stay one text:
//   merkan-base-procedures <firebird.sql> <sqlserver.sql>
#include "core/NkErrors.h"
#include "core/databases/DatabaseBaseObjects.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

void write(const QString &path, TDatabaseType engine)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw NkError(u"cannot write %1 (%2)"_s.arg(path, file.errorString()));
    file.write(nkBaseProcedureScript(engine).join(u'\n').toUtf8() + '\n');
    if (!file.commit())
        throw NkError(u"cannot write %1 (%2)"_s.arg(path, file.errorString()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    try {
        if (arguments.size() != 2)
            throw NkError(u"usage: merkan-base-procedures <firebird.sql> <sqlserver.sql>"_s);
        write(arguments[0], dbtFirebird);
        write(arguments[1], dbtSQLServer);
        return 0;
    } catch (const NkError &error) {
        QTextStream(stderr) << "merkan-base-procedures: " << error.message() << Qt::endl;
        return 1;
    }
}
