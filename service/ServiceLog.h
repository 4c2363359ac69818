#pragma once
#include <QDate>
#include <QFile>
#include <QString>

// The service's monthly log "ServiceLog/PKService_<mmyyyy>.Log" in the
// settings folder: open from the start to the stop, one flushed line each.
class NkServiceLog
{
public:
    // Creates the folder when missing and appends to the month's file.
    void LogAc(const QString &settingsFolder, const QDate &month = QDate::currentDate());
    void close();
    QString path() const { return m_file.fileName(); }

    // "date-time : text" as one line, the lines of a text of several joined
    // by " | "; a blank text is skipped.
    void LogYaz(const QString &text);

    static QString fileName(const QDate &month);

private:
    QFile m_file;
};
