#pragma once
#include <QtGlobal>

namespace platform {

// Ends the sending side of a connected socket while its receiving side stays
// open: the peer reads everything sent and then the end of the stream.
// False when the descriptor is no longer a connected socket.
bool shutdownSending(qintptr descriptor);

} // namespace platform
