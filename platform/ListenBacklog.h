#pragma once

namespace platform {

// How many connections the kernel may hold for a listening server before it
// accepts them. Linux does not refuse a connection its full queue has no room
// for: it drops the handshake's last step, and a client that thinks itself
// connected waits on retries or is lost. A burst of terminals reconnecting
// at once must not overflow it, so the system's own bound stands here.
int listenBacklog();

} // namespace platform
