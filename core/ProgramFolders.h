#pragma once
#include <QString>

// Folders of the program itself, below the program folder.

// The folder, created with its parents when absent; raises NkError
// "Unable to create directory ..." when it cannot be made.
QString nkEnsureFolder(const QString &folder);

// The program's settings folder ("Settings/Ini/"), created when absent.
QString AyarDizini();
