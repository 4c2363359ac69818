#pragma once
#include "core/NkErrors.h"

#include <QString>
#include <QStringList>

struct zip;

// Reading zip archives entry by entry, each into a new file.

// The file-name part of an entry name: what follows the last "/" or "\".
QString nkZipDosyaAdi(const QString &entryName);

// The target's file system cannot take the entry.
class NkZipYerYetersiz : public NkError
{
public:
    using NkError::NkError;
};

// Reads an archive; raises NkError when it cannot be opened.
class NkZipOkuyucu
{
public:
    explicit NkZipOkuyucu(const QString &path);
    ~NkZipOkuyucu();
    NkZipOkuyucu(const NkZipOkuyucu &) = delete;
    NkZipOkuyucu &operator=(const NkZipOkuyucu &) = delete;

    const QStringList &Girisler() const { return m_entries; }
    // Whether an entry's file-name part is `fileName` (ignoring case).
    bool DosyaVar(const QString &fileName) const;
    // Writes the entry into `target`, a new file of the given mode; raises on
    // a missing entry or a read failure and then removes what it wrote. An
    // entry whose stated size the target's file system cannot take (with a
    // margin) raises NkZipYerYetersiz before anything is written; one that
    // turns out longer than stated stops there and raises.
    void Cikar(const QString &entryName, const QString &target, int mode) const;

private:
    zip *m_zip = nullptr;
    QString m_path;
    QStringList m_entries;
};
