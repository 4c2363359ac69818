#pragma once
#include <QString>

// The line cipher: a text becomes one line of Base64 and back. Its bytes are
// the text in code page 1254, padded to whole 8-byte blocks (PKCS#7: N bytes
// of value N, N from 1 to 8), enciphered with Blowfish block by block (ECB).
// The suite's programs, the service program and branch installations speak
// it, so every byte counts. No state is kept between calls beyond a per-thread
// copy of the last key schedule; any thread may use it.
namespace NkLineCipher {

// The key of the gateway and offline lines, the service program's files, the
// remembered web log-ins and the administrator store (a setting).
QString protocolKey();

// An empty text gives an empty line. Raises NkError for an empty key.
QString encipher(const QString &plain, const QString &key);

// As the peers decipher: a line whose length is not a multiple of 4, or whose
// Base64 breaks off before its last group, gives an empty text; a wrong key or
// a damaged block gives garbage and keeps the bytes when their padding is not
// valid. Raises NkError for an empty key.
QString decipher(const QString &line, const QString &key);

// For callers that must tell a good line from a bad one: raises NkError naming
// what is wrong (not Base64, not whole blocks, padding not valid - the usual
// sign of a wrong key or a damaged line). An empty line gives an empty text.
QString decipherChecked(const QString &line, const QString &key);

} // namespace NkLineCipher
