#pragma once
#include <QString>
#include <QTemporaryDir>

// A temporary program folder, set through the environment for its lifetime.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();

    // Path with a trailing "/".
    QString path() const;
    QString filePath(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &content) const;
    QByteArray readFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
