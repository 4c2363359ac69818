#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// Lists the files matching a mask under a folder, and under its subfolders
// when asked (a folder's own entries first, then its subfolders depth first).
// Symbolic links are neither listed nor followed, so a scan stays inside the tree.
class TNkFindFile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    // Attributes a file may carry to be taken.
    enum FileOption {
        foReadOnly = 0x1,
        foHidden = 0x2,
        foSysFile = 0x4,
        foVolumeID = 0x8,
        foDirectory = 0x10,
        foArchive = 0x20,
        foAnyFile = 0x1FF
    };
    Q_DECLARE_FLAGS(FileOptions, FileOption)

    explicit TNkFindFile(QObject *owner = nullptr);

    QString CurDirectory = QStringLiteral("C:");
    QString FileName = QStringLiteral("*.*");
    FileOptions Options = foAnyFile;
    bool SubFiles = false;
    // Filled by each scan.
    QStringList Files;

    QString About() const { return QStringLiteral("s1.04"); }
    void SetAbout(const QString &) {}

    // Fills Files with names only or with folder and name; sorted when asked.
    void ScanFiles(bool namesOnly, bool sorted);

private:
    void scanFolder(const QString &folder, bool namesOnly);
    bool taken(const class QFileInfo &entry) const;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TNkFindFile::FileOptions)
