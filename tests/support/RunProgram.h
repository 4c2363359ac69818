#pragma once
#include <QString>
#include <QStringList>

// A run of an external program; its exit code (-1 when it did not start or
// crashed), its output and errors together in `output`.
int runProgram(const QString &program, const QStringList &arguments, QString *output = nullptr);
