#include "tests/support/TempProgramFolder.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder(const QString &programSubfolder)
    : m_previous(qgetenv(platform::ProgramFolderVariable)),
      m_path(programSubfolder.isEmpty() ? m_dir.path() : m_dir.filePath(programSubfolder))
{
    QDir().mkpath(m_path);
    qputenv(platform::ProgramFolderVariable, m_path.toUtf8());
}

TempProgramFolder::~TempProgramFolder()
{
    if (m_previous.isEmpty())
        qunsetenv(platform::ProgramFolderVariable);
    else
        qputenv(platform::ProgramFolderVariable, m_previous);
}

QString TempProgramFolder::path() const
{
    return m_path + QLatin1Char('/');
}

QString TempProgramFolder::suitePath() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempProgramFolder::filePath(const QString &name) const
{
    return path() + name;
}

void TempProgramFolder::writeFile(const QString &name, const QByteArray &content) const
{
    QDir().mkpath(QFileInfo(filePath(name)).path());
    QFile file(filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray TempProgramFolder::readFile(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
