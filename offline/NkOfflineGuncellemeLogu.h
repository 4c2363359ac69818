#pragma once
#include <QString>
#include <QStringList>

class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;

// Carries the changes the branch's triggers logged in OFFLINE_UPDATE_LOG to
// the centre's copies (found by OFFLINE_GUID), then clears the handled log
// rows. Raises on any database error; the log rows then stay for the next run.
class NkOfflineGuncellemeLogu
{
public:
    NkOfflineGuncellemeLogu(TNkGenelCmp &genel, TNkAdConnection *sube, TNkAdConnection *merkez);

    // korunan: the fields the centre row keeps (keys and state).
    void GuncellemeLogGonder(const QString &tablo, const QStringList &korunan);

private:
    void teslimDetayGonder(TNkAdQuery &sube, TNkAdQuery &merkez);

    TNkGenelCmp &m_genel;
    TNkAdConnection *m_sube;
    TNkAdConnection *m_merkez;
};
