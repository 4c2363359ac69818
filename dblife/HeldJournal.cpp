/*
 * Keeps journals of held databases and made files, one text file a run, and undoes them. A run
 * enters each thing it holds or makes; GeriAl walks the entries back, and the two functions for
 * killed runs look for journals by prefix and skip those whose run is still alive. One of them
 * undoes everything, the other only lets the databases go.
 */
#include "dblife/HeldJournal.h"

#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/HeldDatabase.h"
#include "dblife/NkTransferJournal.h"
#include "platform/FirebirdServices.h"

#include <QDir>
#include <QUuid>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Journals of the kind whose run has gone: one still going holds its database.
QStringList killedJournals(const QString &klasor, QStringView onek)
{
    QStringList paths;
    const QDir folder(klasor);
    for (const QString &name : folder.entryList({onek.toString() + u"*.txt"_s}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        // A journal with one live hold is passed over whole, so a run in progress keeps its files.
        if (!nkAnyHeldLive(NkTransferJournal(path).Entries()))
            paths << path;
    }
    return paths;
}

// Releases holds on one service attachment, made when first needed.
class Releaser
{
public:
    explicit Releaser(const NkServisGirisi &giris) : m_giris(giris) {}
    bool operator()(const QString &entry)
    {
        // A journal with file entries only thus needs no server connection, and several holds
        // share one.
        if (!m_service)
            m_service = nkServisBaglantisi(m_giris);
        return nkReleaseHeld(*m_service, entry);
    }

private:
    const NkServisGirisi &m_giris;
    std::unique_ptr<platform::FirebirdServiceConnection> m_service;
};

} // namespace

// The name is the prefix and twelve hex digits of a random identifier, so runs sharing a folder
// get journals of their own. The prefix must stay in front: killedJournals searches by it.
NkTutmaGunlugu::NkTutmaGunlugu(const QString &klasor, QStringView onek)
    : m_yol(QDir(klasor).filePath(onek.toString() + QUuid::createUuid().toString(QUuid::Id128).left(12) + u".txt"_s))
{
}

void NkTutmaGunlugu::Gir(const QString &hedef) const
{
    NkTransferJournal(m_yol).Enter(hedef, false);
}

void NkTutmaGunlugu::GeriAl(const NkServisGirisi &giris, const QString &yol)
{
    Releaser release(giris);
    NkTransferJournal(yol).RollBack(
        [&release](const QString &entry) {
            // Held databases are released; other entries are files the run made, removed with
            // their builds.
            if (nkIsHeldEntry(entry))
                release(entry);
            else
                nkRemoveWithBuilds(entry);
        },
        // no folder is such a run's own to remove
        yol);
}

bool NkTutmaGunlugu::YarimKalanlariGeriAl(const NkServisGirisi &giris, const QString &klasor, QStringView onek)
{
    // The list is fixed before the first rollback, and its being non-empty is the result.
    const QStringList journals = killedJournals(klasor, onek);
    for (const QString &path : journals)
        GeriAl(giris, path);
    return !journals.isEmpty();
}

bool NkTutmaGunlugu::YarimKalanTutmalariBirak(const NkServisGirisi &giris, const QString &klasor, QStringView onek)
{
    Releaser release(giris);
    bool held = false;
    // Only the holds are dealt with: made files are not removed, nor is the journal rolled back.
    for (const QString &path : killedJournals(klasor, onek)) {
        QStringList entries = NkTransferJournal(path).Entries();
        // Latest entry first, the reverse of the order in which they were made.
        std::reverse(entries.begin(), entries.end());
        for (const QString &entry : std::as_const(entries)) {
            // File entries fail the first test and do not reach the release. One successful
            // release is enough for a true result.
            if (nkIsHeldEntry(entry) && release(entry))
                held = true;
        }
    }
    return held;
}
