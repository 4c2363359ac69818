/*
 * Keeps the exported workbooks in one folder and hands them back over HTTP. A process-wide table
 * ties a file name to the id of the session it was made for: YeniAd adds the entry, DosyaYolu
 * checks it, and EskileriSil drops it along with the expired file. The handler that Kaydet
 * installs turns the requested name into a path through DosyaYolu, so a download first sweeps out
 * old exports. The table's mutex is not recursive, so a function holding it must not call another
 * that takes it.
 */
#include "web/NkIWExcelDosyalari.h"

#include "platform/ProgramFolder.h"
#include "web/NkWebRequest.h"
#include "web/NkWebServer.h"
#include "web/NkWebSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace NkIWExcelDosyalari {

namespace {

// Which session made which export; shared by the sessions' threads.
struct Kayitlar
{
    QMutex lock;
    QHash<QString, QString> sessionOf;
};

Kayitlar &kayitlar()
{
    static Kayitlar made;
    return made;
}

} // namespace

QString Klasor()
{
    // Not under wwwroot: the static folders would serve it to anyone.
    const QString folder = platform::programFolder() + u"TEMP/WebExcel/"_s;
    // mkpath also succeeds when the folder is already there, so repeated calls do no harm.
    QDir().mkpath(folder);
    return folder;
}

QString YeniAd(const QString &sessionId)
{
    // The time alone could repeat within a millisecond; the random part keeps such names apart.
    // 14:05:09.123 gives a name starting with 140509123_.
    const QString name = QDateTime::currentDateTime().toString(u"hhmmsszzz"_s) + u'_' + QString::fromLatin1(nkWebRandomId()) + u".XLS"_s;
    Kayitlar &all = kayitlar();
    const QMutexLocker locker(&all.lock);
    all.sessionOf.insert(name, sessionId);
    return name;
}

QString DosyaYolu(const QString &sessionId, const QString &name)
{
    // This must come before the lock: EskileriSil takes the same mutex, and calling it with the
    // lock held would deadlock.
    EskileriSil();
    Kayitlar &all = kayitlar();
    const QMutexLocker locker(&all.lock);
    // The name is joined to the folder only after it matched an entry of this session.
    if (name.isEmpty() || all.sessionOf.value(name) != sessionId)
        return {};
    const QString path = Klasor() + name;
    return QFile::exists(path) ? path : QString();
}

void EskileriSil()
{
    const QDateTime limit = QDateTime::currentDateTime().addSecs(-60 * WebExportKeepMinutes);
    Kayitlar &all = kayitlar();
    const QMutexLocker locker(&all.lock);
    const QFileInfoList files = QDir(Klasor()).entryInfoList({u"*.XLS"_s}, QDir::Files);
    for (const QFileInfo &file : files)
        if (file.lastModified() < limit) {
            QFile::remove(file.absoluteFilePath());
            all.sessionOf.remove(file.fileName());
        }
}

QString Adres(const QString &name, const QByteArray &token)
{
    return Path + u"?name="_s + QString::fromLatin1(QUrl::toPercentEncoding(name)) + u"&nkweb_token="_s + QString::fromLatin1(token);
}

void Kaydet(NkWebServer &server)
{
    server.AddSessionContent(Path, [](NkWebSession &session, const NkWebRequest &request, NkWebResponse &response) {
        const QString name = request.Param(u"name"_s);
        // A foreign, expired or unknown name gives an empty path, so open fails and all three get
        // the same 404.
        QFile file(DosyaYolu(QString::fromLatin1(session.Id()), name));
        if (!file.open(QIODevice::ReadOnly)) {
            response.status = 404;
            response.body = "Not Found";
            return;
        }
        response.contentType = "application/vnd.ms-excel";
        response.body = file.readAll();
        response.SetHeader("Content-Disposition", "attachment; filename=\"" + name.toLatin1() + '"');
    });
}

} // namespace NkIWExcelDosyalari
