#pragma once
#include <QStringList>

// Writes the pages' pictures (Files/images/ and its icons/) into `wwwroot`
// from the program's resources, each only when it is missing there, so a
// picture put in its place by the user stays. Gives the files written; a
// file that cannot be written is logged and left out.
QStringList SayfaResimleriniYaz(const QString &wwwroot);
