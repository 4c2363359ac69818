#pragma once
#include <QString>

namespace platform {

// Ends a Firebird transaction or attachment through the client library, where
// Qt's driver cannot: it forgets a transaction whose commit the server refused
// (the transaction lives on with its locks), and ignores a refused detach. Each
// returns the client library's message when it fails, an empty text otherwise.
QString firebirdRollback(unsigned int transaction);
// Open transactions (the driver's statements keep some) make the server refuse
// a detach, yet keep the attachment and their locks until it is detached once
// more, which then ends them with it: the detach is repeated.
QString firebirdDetach(unsigned int database);

} // namespace platform
