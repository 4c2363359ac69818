#pragma once
#include "core/files/DatabaseLayout.h"
#include "shell/YilBaglantisi.h"

#include <QDateTime>
#include <functional>
#include <memory>

class TNkAdConnection;
class TNkGenelCmp;

struct NkZamanliGorevAyarlari
{
    NkLayoutSettings yerlesim;
    QString pelmarDBAdi; // name pattern of the ERP year database
    // A status-log line; called on the worker thread, the caller queues it.
    std::function<void(const QString &)> durum;
    std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };
};

// One run of the scheduled SQL tasks of ZAMANLI_GOREV: each due task's SQL,
// as the engine's own text, in the latest year database of each of its
// companies. Runs on a worker thread with connections of its own. A failing
// statement ends the run with an NkError naming the task and the company.
class NkZamanliGorevCalismasi
{
public:
    NkZamanliGorevCalismasi(TNkGenelCmp &genel, TNkAdConnection &sirketDB, NkZamanliGorevAyarlari ayarlar);
    ~NkZamanliGorevCalismasi();

    void GorevleriCalistir();

    // Due when more than SURE_GUN days (with fractions) lie between the last
    // run and now; never run is due.
    static bool Zamani(const QDateTime &sonIslem, int sureGun, const QDateTime &simdi);

private:
    TNkGenelCmp &m_genel;
    TNkAdConnection &m_sirketDB;
    NkZamanliGorevAyarlari m_ayarlar;
    std::unique_ptr<TNkAdConnection> m_baglanti;
    NkYilBaglantisi m_yilBaglantisi;
};
