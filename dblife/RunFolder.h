#pragma once
#include <QString>

// The temporary folder of one run, "TEMP/BackupTemp_<yyyymmddhhmmss>" under
// the program folder, removed with its contents when the run ends, however it
// ends. The database server writes backups into it and reads restores from
// it, so it shares the group of the database folder (which the server already
// writes) and no one else may enter; owner-only when that group cannot be
// taken. A live run holds a lock in its folder; a new run removes the folders
// of runs that no longer hold theirs (a killed process leaves its folder).
class NkCalismaKlasoru
{
public:
    NkCalismaKlasoru(const QString &programDizini, const QString &zamanDamgasi, const QString &veritabaniDizini);
    ~NkCalismaKlasoru();
    NkCalismaKlasoru(const NkCalismaKlasoru &) = delete;
    NkCalismaKlasoru &operator=(const NkCalismaKlasoru &) = delete;

    // "BackupTemp_<stamp>"
    const QString &Ad() const { return m_name; }
    QString Dosya(const QString &fileName) const { return m_path + u'/' + fileName; }

private:
    void removeLeftovers() const;

    QString m_name;
    QString m_path;
    int m_lock = -1;
};
