#pragma once
#include <QString>
#include <QTemporaryDir>

// A temporary program folder, set through the environment for its lifetime.
// With a subfolder name the program folder is that folder of a temporary
// suite folder, so that the suite's programs can stand beside it.
class TempProgramFolder
{
public:
    explicit TempProgramFolder(const QString &programSubfolder = {});
    ~TempProgramFolder();

    // Path with a trailing "/".
    QString path() const;
    // The folder above the program folder, with a trailing "/".
    QString suitePath() const;
    QString filePath(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &content) const;
    QByteArray readFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    QString m_path;
};
