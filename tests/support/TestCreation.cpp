#include "tests/support/TestCreation.h"

#include "core/NkErrors.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

NkCreationSettings testCreationSettings(const QString &programFolder)
{
    NkCreationSettings settings;
    settings.programDizini = programFolder;
    settings.iniDizini = programFolder;
    settings.firebirdHost = TestDatabase::host();
    if (!qEnvironmentVariable("MERKAN_TEST_FB_PORT").isEmpty())
        settings.firebirdHost += u'/' + qEnvironmentVariable("MERKAN_TEST_FB_PORT");
    settings.password = TestDatabase::password();
    return settings;
}

void openFolderToServer(const QString &folder, const QString &root)
{
    if (!QDir().mkpath(folder))
        throw NkError(u"Cannot create %1"_s.arg(folder));
    const QString top = QDir::cleanPath(root);
    for (QString at = QDir::cleanPath(folder); at.startsWith(top); at = QFileInfo(at).path()) {
        QFile::setPermissions(at, QFileDevice::Permissions(0x7777));
        if (at == top)
            break;
    }
}

void writeFirebirdCreationArchive(const QString &folder)
{
    writeProgramArchive(folder, u"mtsFB.azt"_s);
}

void writeProgramArchive(const QString &folder, const QString &name)
{
    const QString packed = QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/") + name;
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    if (!QFile::copy(packed, target))
        throw NkError(u"Cannot copy the packed archive %1 to %2"_s.arg(packed, target));
}

ServerWritableFolder::ServerWritableFolder(const QString &prefix)
    : path(TestDatabase::folder() + u'/' + prefix + QUuid::createUuid().toString(QUuid::Id128))
{
    openFolderToServer(path, path);
}

ServerWritableFolder::~ServerWritableFolder()
{
    QDir(path).removeRecursively();
}
