/*
 * Copies the embedded pictures to the same relative paths under wwwroot, passing over targets that
 * exist, and returns the sorted names of those it wrote.
 */
#include "web/OIIWSayfaResimleri.h"

#include "web/OIIWLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QStringList SayfaResimleriniYaz(const QString &wwwroot)
{
    Q_INIT_RESOURCE(nkweb_wwwroot);
    const QString base = u":/nkwwwroot/"_s;
    QStringList written;
    QDirIterator pictures(base, QDir::Files, QDirIterator::Subdirectories);
    while (pictures.hasNext()) {
        const QString resource = pictures.next();
        const QString relative = resource.mid(base.size());
        // The relative path has no leading slash, so wwwroot must end with one.
        const QString target = wwwroot + relative;
        if (QFileInfo::exists(target))
            continue;
        QFile source(resource);
        QSaveFile out(target);
        // The chain stops at the first failure, and without the commit no partial file takes the
        // target's name.
        const bool done = QDir().mkpath(QFileInfo(target).absolutePath()) && source.open(QIODevice::ReadOnly)
                          && out.open(QIODevice::WriteOnly) && out.write(source.readAll()) == source.size() && out.commit();
        if (done)
            written << relative;
        else
            WebLogYaz(u"Sayfa resmi yazılamadı: "_s + relative);
    }
    written.sort();
    return written;
}
