/*
 * Appends one time-stamped line per call to the log file of the current month, under one lock for
 * all callers, and returns without a word when that file cannot be opened.
 */
#include "web/OIIWLog.h"

#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

using namespace Qt::StringLiterals;

void WebLogYaz(const QString &text)
{
    static QMutex lock;
    const QMutexLocker locker(&lock);
    const QString folder = platform::programFolder() + u"Settings/Ini/WebLog/"_s;
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(folder + u"Web_"_s + now.toString(u"yyyyMM"_s) + u".Log"_s);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString line = text;
    // A line break inside the text becomes a space, so one call stays one line.
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    file.write((now.toString(u"dd.MM.yyyy hh:mm:ss"_s) + u" "_s + line + u'\n').toUtf8());
}
