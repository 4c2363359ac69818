#pragma once
#include <QByteArray>
#include <QString>

// The systemd unit of the service program.
struct NkServiceUnit
{
    QString description;      // the display name
    QString programPath;      // absolute
    QString workingDirectory; // the program folder
    QString user;             // User= of a system unit; empty for a user's unit
    bool systemUnit = true;

    // Type=notify: the program says when it is ready. Raises NkError for a
    // path systemd could not take (a line break in it).
    QByteArray text() const;
};
