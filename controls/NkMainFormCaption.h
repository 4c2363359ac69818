#pragma once
#include <QGuiApplication>

// The main form's caption, which the program's dialogs take as theirs; the
// main form publishes it as the application's display name.
inline QString nkMainFormCaption()
{
    return QGuiApplication::applicationDisplayName();
}
