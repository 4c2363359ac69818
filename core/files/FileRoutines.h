#pragma once
#include <QString>

// Files in use and file versions.

// True when the file exists and another program has it open for its own use.
// A Firebird database file (".FDB") is in use while the local server has it
// attached; any other file while another open holds an advisory lock on it.
// The server is asked with the given database password.
bool nkDosyaKullanimda(const QString &dosya, const QString &serverPassword);

// ProductVersion of a Windows program file's version resource; empty when it
// has none.
QString DosyaSurumu(const QString &dosya);

// The developer marker file "../programci_dil_dosyasi.txt" beside the program
// folder (given with its trailing "/"): the programmer menus and commands show
// only while it exists.
bool nkProgramciDosyasiVar(const QString &programDizini);
