/*
 * Hands out SOMAXCONN as the backlog for a listening socket.
 */
#include "platform/ListenBacklog.h"

#include <sys/socket.h>

namespace platform {

int listenBacklog()
{
    return SOMAXCONN;
}

} // namespace platform
