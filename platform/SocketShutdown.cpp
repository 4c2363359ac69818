/*
 * Half-closes a socket with shutdown(); the descriptor itself stays open.
 */
#include "platform/SocketShutdown.h"

#include <sys/socket.h>

namespace platform {

bool shutdownSending(qintptr descriptor)
{
    return descriptor >= 0 && ::shutdown(int(descriptor), SHUT_WR) == 0;
}

} // namespace platform
