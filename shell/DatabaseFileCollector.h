#pragma once
#include <QStringList>

// The Firebird database files the maintenance offers: regular files ending
// in ".FDB" or ".GDB" (any case) below each company folder with its
// sub-folders, then directly in the database folder. Symbolic links are
// neither listed nor followed, so nothing outside those folders is reached.
QStringList nkBakimDosyalari(const QStringList &companyFolders, const QString &databaseFolder);
