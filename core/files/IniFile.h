#pragma once
#include "core/text/NkTextFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// An INI file held in memory, read and written the way the Windows programs of
// the suite do it: section and key names match without regard to case, values
// are taken as written (no escaping, no quoting), and the file keeps its order,
// its other sections and keys, its comments and blank lines when written back.
// Encoding: UTF-8, written with a byte-order mark and CR LF line ends.
class NkIniFile
{
public:
    // Reads the file; a missing file gives an empty INI. Raises NkError when
    // the file exists but cannot be read. The access is the written file's.
    explicit NkIniFile(QString fileName, NkFileAccess access = NkFileAccess::Default);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    bool valueExists(const QString &section, const QString &key) const;
    bool sectionExists(const QString &section) const;
    // Section names in file order.
    QStringList sectionNames() const;
    // The section's entries (name, value) in file order.
    QList<std::pair<QString, QString>> sectionValues(const QString &section) const;
    // In memory only until updateFile().
    void eraseSection(const QString &section);
    // In memory only until updateFile(). Raises NkError for a name or value the
    // format cannot hold (line breaks; "=" or "]" in names).
    void writeString(const QString &section, const QString &key, const QString &value);

    // Writes the whole file in one step; raises NkError when it cannot.
    void updateFile() const;

private:
    struct Line
    {
        bool isEntry = false;
        QString key;   // entries
        QString value; // entries
        QString text;  // comments, blank and other lines, kept as they were
    };
    struct Section
    {
        QString name;
        std::vector<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    static const Line *findEntry(const Section &section, const QString &key);

    QString m_fileName;
    NkFileAccess m_access;
    std::vector<Line> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
};
