#pragma once
#include "dblife/StructureStatements.h"

#include <QSet>
#include <QString>
#include <QStringList>

// "PrgUPDATE.txt" of the developer and upgrade runs: each statement of each
// database once, "(OK)" when it ran, "###" when the mode left it out.
class NkUpdateReport
{
public:
    void add(const QString &database, const QString &mark, const QString &version, const QString &statement);
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QStringList &lines() const { return m_lines; }
    // The three note lines of the mode, then the statements; ANSI text.
    void save(const QString &path, NkUpdateMode mode) const;

private:
    QStringList m_lines;
    QSet<QString> m_headed; // databases whose heading is in the report
};
