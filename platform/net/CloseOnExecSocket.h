#pragma once
#include <boost/system/system_error.hpp>

#include <cerrno>
#include <fcntl.h>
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

// Puts a second descriptor of the system socket behind fd into socket, closed on exec as well:
// two asio sockets on one system socket, each used by the thread of its own I/O context. Throws
// boost::system::system_error when no descriptor can be made.
template <typename Socket>
void assignDuplicateCloseOnExec(Socket& socket, const typename Socket::protocol_type& protocol, int fd)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        throw boost::system::system_error(errno, boost::system::system_category(), "fcntl");
    boost::system::error_code error;
    socket.assign(protocol, copy, error);
    if (error) {
        ::close(copy);
        throw boost::system::system_error(error, "assign");
    }
}

} // namespace PlatformLib
