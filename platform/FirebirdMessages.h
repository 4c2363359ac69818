#pragma once
#include <QByteArray>

namespace platform {

// Firebird 3 quotes a value in its messages (the text a conversion refused,
// a duplicate key) in the bytes of the value's own character set, whatever
// the attachment's, and Qt's Firebird driver, which attaches with UTF8, reads
// every message as UTF-8: a WIN1254 database's Turkish letters turn into
// replacement characters before the program sees the text.
//
// The program defines the client library's fb_interpret itself (the driver
// binds to it as to the program's isc_start_transaction,
// platform/FirebirdReadCommitted.h): the bytes of a message that are not
// UTF-8 are decoded in the character set given for the attachment of the
// statement the thread ran last, and the message goes on in UTF-8. The
// program's isc_dsql_allocate_statement notes each statement's attachment;
// its isc_dsql_execute, isc_dsql_execute2 and isc_dsql_fetch note the
// statement run.

// The character set a database's text is kept in (as the connection names
// it: WIN1254, say), given once the attachment is made and taken back (an
// empty name) before it is let go, since the client library reuses handles.
// UTF8 text and a character set not known here are left as they come.
void firebirdSetCharacterSet(unsigned int database, const QByteArray &name);

// Notes the statement the calling thread runs now.
void firebirdStatementRuns(unsigned int statement);

// A message's bytes in UTF-8: what is UTF-8 already stays, any other bytes are
// decoded in the character set; all of it stays as it is for UTF8 or a set
// not known here.
QByteArray firebirdMessageUtf8(const QByteArray &message, const QByteArray &characterSet);

} // namespace platform
