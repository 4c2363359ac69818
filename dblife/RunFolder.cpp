#include "dblife/RunFolder.h"

#include "core/NkErrors.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

NkCalismaKlasoru::NkCalismaKlasoru(const QString &programDizini, const QString &zamanDamgasi,
                                   const QString &veritabaniDizini)
    : m_name(u"BackupTemp_"_s + zamanDamgasi), m_path(QDir(programDizini).filePath(u"TEMP/"_s + m_name))
{
    if (QFileInfo::exists(m_path) || !QDir().mkpath(m_path))
        throw NkError(u"\"%1\" klasörü oluşturulamadı."_s.arg(m_path));
    const QByteArray path = QFile::encodeName(m_path);
    ::chmod(path.constData(), 0700);
    struct stat shared {};
    if (::stat(QFile::encodeName(veritabaniDizini).constData(), &shared) == 0
        && ::chown(path.constData(), uid_t(-1), shared.st_gid) == 0)
        ::chmod(path.constData(), 02770);
}

NkCalismaKlasoru::~NkCalismaKlasoru()
{
    QDir(m_path).removeRecursively();
}
