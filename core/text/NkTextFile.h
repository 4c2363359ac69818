#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of the program: UTF-8, written with a byte-order mark and CR LF
// line ends, read with or without the mark and with any line end.
//
// UTF-8 here also carries lone UTF-16 surrogates (as their three-byte form), so
// every QString survives a write and a read unchanged; scrambled settings
// produce such code units.
QByteArray nkEncodeUtf8(const QString &text);
// Skips a leading byte-order mark; malformed bytes become U+FFFD.
QString nkDecodeUtf8(const QByteArray &bytes);
// Text that Windows tools may have written in the ANSI code page (1254): a
// byte-order mark or bytes that are valid UTF-8 are read as UTF-8, anything
// else as code page 1254.
QString nkDecodeUtf8OrAnsi(const QByteArray &bytes);

// Splits at CR LF, CR or LF; a line break at the very end opens no new line.
QStringList nkSplitLines(const QString &text);

// False (and no lines) when the file does not exist; raises NkError when it
// exists but cannot be read.
bool nkReadTextLines(const QString &path, QStringList &lines);
// The same for files that may be in the ANSI code page (nkDecodeUtf8OrAnsi);
// such files are still written in UTF-8.
bool nkReadTextLinesUtf8OrAnsi(const QString &path, QStringList &lines);

// Who may read a written file: OwnerOnly for files holding passwords or keys
// (a file that was readable by others is tightened when rewritten).
enum class NkFileAccess { Default, OwnerOnly };

// Replaces the file in one step: the old content stays when writing fails
// (raises NkError naming the file).
void nkWriteTextLines(const QString &path, const QStringList &lines, NkFileAccess access = NkFileAccess::Default);
void nkWriteFileAtomically(const QString &path, const QByteArray &content,
                           NkFileAccess access = NkFileAccess::Default);
