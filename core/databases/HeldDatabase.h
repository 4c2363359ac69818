#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class FirebirdServiceConnection;
class HoldFile;
}

// A Firebird database rebuilt while nobody can change it. The database is shut
// to every attachment at its own path (an attach meanwhile fails, so nothing a
// client does can be lost, and the file stays where every part of the program
// looks for it); a copy beside it, in normal use, is what the rebuild reads;
// the rebuilt file takes the database's place with one rename. Whatever goes
// wrong before that brings the database back into use as it was.
// A restore, which reads a backup instead, makes no copy.
// Each step is entered in the caller's journal before it is taken: the hold
// itself (a hold file beside the database, naming the run) and the copy; the
// undo of a killed run's journal goes through nkReleaseHeld.
class NkHeldDatabase
{
public:
    using Enter = std::function<void(const QString &entry)>;
    enum class Copying { Made, None };

    // Raises "Veritabanı kullanımda: <file>" with a line for each holder when
    // anything has the database open or another run holds it; `run` names
    // this one to others.
    NkHeldDatabase(platform::FirebirdServiceConnection &service, QString database, const Enter &enter,
                   const QString &run = {}, Copying copying = Copying::Made);
    // Unless replaced: the database back into use as it was, the copy removed.
    ~NkHeldDatabase();
    NkHeldDatabase(const NkHeldDatabase &) = delete;
    NkHeldDatabase &operator=(const NkHeldDatabase &) = delete;

    // The copy the rebuild reads.
    QString Copy() const { return m_copy; }
    // Renames the rebuilt database over the held one, which is in use from then
    // on as the rebuilt one; the copy goes.
    void Replace(const QString &rebuilt);

private:
    void putBack() noexcept;
    void removeCopy() noexcept;

    platform::FirebirdServiceConnection &m_service;
    QString m_database;
    QString m_copy;
    std::unique_ptr<platform::HoldFile> m_lock;
    bool m_shut = false;
};

// Whether a journal entry is a hold's.
bool nkIsHeldEntry(const QString &entry);
// Whether a run that is still going holds one of a journal's entries: the
// journal is that run's, not for undoing.
bool nkAnyHeldLive(const QStringList &entries);
// The lines naming the live run that holds the database shut, if any.
QStringList nkHeldBy(const QString &database);
// The undo of a hold: its database back into use, unless a run that is still
// going holds it now; true when it was shut. Raises with the server's message
// when that fails, and when the held database is no longer where it was held.
bool nkReleaseHeld(platform::FirebirdServiceConnection &service, const QString &entry);
