#pragma once
#include <QDate>
#include <QString>
#include <memory>

class TNkAdConnection;

// The branch's send log: one SQLite file per day ("dd_mm_yyyy.dbl" in the
// log folder) with the table OFFLINE_SEND_LOG; rows of a day accumulate.
class NkOfflineGonderimLogu
{
public:
    NkOfflineGonderimLogu(const QString &klasor, bool acik, const QDate &gun = QDate::currentDate());
    ~NkOfflineGonderimLogu();

    // The day's file, named whether or not the log is on.
    QString Dosya() const { return m_dosya; }
    // One row while the log is on ("ERROR" rows carry an empty number and
    // keys 0); raises only when the file cannot be written.
    void GonderimLogYaz(const QString &modul, const QString &evrakNo, qint64 localBlkodu, qint64 serverBlkodu);

private:
    void ac();

    QString m_dosya;
    bool m_acik;
    std::unique_ptr<TNkAdConnection> m_baglanti;
};
