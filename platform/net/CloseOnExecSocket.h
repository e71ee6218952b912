#pragma once
#include <boost/system/system_error.hpp>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace PlatformLib {

// Opens an asio socket for protocol as its open() does, with the descriptor closed on exec from
// the moment it is made: asio's own open leaves it to every program started meanwhile. Throws
// boost::system::system_error where open() does.
template <typename Socket> void openCloseOnExec(Socket& socket, const typename Socket::protocol_type& protocol)
{
    const int fd = ::socket(protocol.family(), protocol.type() | SOCK_CLOEXEC, protocol.protocol());
    if (fd < 0)
        throw boost::system::system_error(errno, boost::system::system_category(), "socket");
    boost::system::error_code error;
    socket.assign(protocol, fd, error);
    if (error) {
        ::close(fd);
        throw boost::system::system_error(error, "assign");
    }
}

} // namespace PlatformLib
