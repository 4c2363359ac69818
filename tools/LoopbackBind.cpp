// Loaded before a program (LD_PRELOAD) whose library listens on every address
// without an option to choose one: Qt 6.4's VNC platform. A listening socket
// bound to the "any" address on the port named by MERKAN_LOOPBACK_PORT is bound
// to the loopback address instead, so that only this machine (or an SSH
// tunnel) reaches it.
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using BindFunction = int (*)(int, const sockaddr *, socklen_t);

int loopbackPort()
{
    const char *text = std::getenv("MERKAN_LOOPBACK_PORT");
    return text ? std::atoi(text) : 0;
}

} // namespace

extern "C" int bind(int fd, const sockaddr *address, socklen_t length)
{
    static const BindFunction realBind = reinterpret_cast<BindFunction>(dlsym(RTLD_NEXT, "bind"));
    const int port = loopbackPort();
    if (port > 0 && address && address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
        sockaddr_in v4;
        std::memcpy(&v4, address, sizeof v4);
        if (ntohs(v4.sin_port) == port && v4.sin_addr.s_addr == htonl(INADDR_ANY)) {
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            return realBind(fd, reinterpret_cast<const sockaddr *>(&v4), sizeof v4);
        }
    }
    if (port > 0 && address && address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
        sockaddr_in6 v6;
        std::memcpy(&v6, address, sizeof v6);
        if (ntohs(v6.sin6_port) == port && IN6_IS_ADDR_UNSPECIFIED(&v6.sin6_addr)) {
            // A dual-stack socket: IPv4 loopback in its mapped form.
            inet_pton(AF_INET6, "::ffff:127.0.0.1", &v6.sin6_addr);
            return realBind(fd, reinterpret_cast<const sockaddr *>(&v6), sizeof v6);
        }
    }
    return realBind(fd, address, length);
}
