#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brisvane::test {

namespace {

int BindLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return fd;
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

SilentServer::SilentServer() {
    _socket = BindLoopback(_port);
    listen(_socket, 16);
}

SilentServer::~SilentServer() {
    if (_socket >= 0) close(_socket);
}

std::string RefusingUrl() {
    // Bound but not listening: connections to it are refused, and no one else can take the port meanwhile.
    static int port = 0;
    static int fd = BindLoopback(port);
    (void)fd;
    return "http://127.0.0.1:" + std::to_string(port) + "/api";
}

}  // namespace brisvane::test
