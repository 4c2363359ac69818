#pragma once
#include <QList>
#include <QString>

class NkWebContentStore;

// The style sheets, scripts and pictures every page loads, served from the
// program's resources under "/$/js/".
class TNkIWContentFiles
{
public:
    struct Entry
    {
        QString FileName;
        bool Linked;
    };

    // `linking`: the store belongs to the server controller, whose pages link the files.
    TNkIWContentFiles(NkWebContentStore &store, bool linking);

    static const QList<Entry> &Files();
    void DosyalariKaydet();
    void IcerikDosyasiEkle(const QString &fileName, bool linked);
    static QString KaynakAdi(const QString &fileName);
    static QString IcerikDosyasiYolu(const QString &fileName);
    // The framework's loading picture and time-out pages, replaced by the
    // program's own, and the page runtime.
    static void CerceveDosyalariniKaydet(NkWebContentStore &store);
    // What the published style sheets ask for at addresses of their own:
    // Bootstrap's fonts in "../fonts/", the pickers' pictures beside them.
    static void KutuphaneAdresleriniKaydet(NkWebContentStore &store);

private:
    NkWebContentStore &m_store;
    bool m_linking;
};
