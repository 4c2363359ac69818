#pragma once
#include <QByteArray>

// Pictures as the file database stores them, for the tests.

// A red PNG of the size.
QByteArray pngOf(int width, int height);
// The bytes packed with zlib, as FILEDATA holds them.
QByteArray zlibOf(const QByteArray &bytes);
