#pragma once
#include "core/databases/DatabaseCreation.h"

// Database creation against the private Firebird server.

// Settings whose script and log files go to the folder; the parts come from
// the archive beside the program (ArsivParcaOku).
NkCreationSettings testCreationSettings(const QString &programFolder);
// Puts the "mtsFB.azt" the build packed into a folder.
void writeFirebirdCreationArchive(const QString &folder);
// Copies the built archive of that name (mtsFBPRC.azt ...) into the folder.
void writeProgramArchive(const QString &folder, const QString &name);
// Lets the server create files in the folder and its parents up to `root`.
void openFolderToServer(const QString &folder, const QString &root);

// A new folder under the test server's folder that the server may write
// into, removed with all it holds at the end.
struct ServerWritableFolder
{
    const QString path;
    explicit ServerWritableFolder(const QString &prefix);
    ~ServerWritableFolder();
    ServerWritableFolder(const ServerWritableFolder &) = delete;
    ServerWritableFolder &operator=(const ServerWritableFolder &) = delete;
};
