// Writes the base structure of each module database kind from its structure
// description, as the Firebird creation text of its part, at build time:
//   merkan-gen-schema <output folder> <description folder>
// gives <output folder>/<part>_FB.sql for each kind. Every holder of every
// kind is read too, so a description line no engine can take fails the build.
// So does a retyped column without a date or number type.
#include "core/NkErrors.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/SchemaDescription.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"cannot read %1 (%2)"_s.arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void writeText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw NkError(u"cannot write %1 (%2)"_s.arg(path, file.errorString()));
    file.write(text.toUtf8());
    if (!file.commit())
        throw NkError(u"cannot write %1 (%2)"_s.arg(path, file.errorString()));
}

void generate(const QStringList &arguments)
{
    if (arguments.size() != 2)
        throw NkError(u"usage: merkan-gen-schema <output folder> <description folder>"_s);
    const QDir output(arguments[0]);
    const QDir descriptions(arguments[1]);
    for (const NkModuleSchema &schema : nkModuleSchemas()) {
        const QString description = readText(descriptions.filePath(schema.file));
        for (const QString &holder : {schema.genericHolder, schema.firebirdHolder, schema.sqlServerHolder}) {
            if (!holder.isEmpty())
                nkModuleHolderFromDescription(schema, holder, description);
        }
        nkRetypedColumnsFromDescription(description);
        writeText(output.filePath(schema.creationPart + u"_FB.sql"_s), nkBaseStructureFromDescription(description));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    try {
        generate(application.arguments().mid(1));
        return 0;
    } catch (const NkError &error) {
        QTextStream(stderr) << "merkan-gen-schema: " << error.message() << Qt::endl;
        return 1;
    }
}
