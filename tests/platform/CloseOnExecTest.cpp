/*
 * Opens files, a serial device and sockets through the platform layer and checks that none of
 * their descriptors would pass to a program started by exec. Each case opens its object, tries it
 * out and leaves it in a holder; the loop compares the set of inheritable descriptors from before
 * the opening with the set while the holder still lives. The cases run in order and are not
 * independent, as the reading case needs the text that the writing case left in the temporary
 * folder.
 */
#include "platform/files/CloseOnExecFile.h"
#include "platform/net/CloseOnExecSocket.h"
#include "platform/serial/Asio.h"
#include "platform/serial/SerialDevice.h"
#include "support/InheritableDescriptors.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace close_on_exec_test_cases {

namespace {

namespace fs = std::filesystem;

// What the platform layer opens for the program, held open while the test looks: a program
// started meanwhile inherits none of it, and each works as the program uses it.
TEST(CloseOnExecTest, WhatThePlatformOpensIsNotInheritedAndWorks)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("quor-cloexec-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / "text").string();
    // The terminal side of a pseudo-terminal pair stands in for a serial device.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    // The terminal side can be opened only after its access rights are granted and it is unlocked.
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    // Copied into a string at once, because ptsname may return a static buffer that a later call
    // overwrites.
    const std::string device = ::ptsname(terminal);

    struct Case {
        const char* what;
        // Opens, and says whether what it opened works; the holder keeps it open.
        std::function<bool(std::shared_ptr<void>& holder)> open;
    };
    const Case cases[] = {
        { "a file written",
            [&](std::shared_ptr<void>& holder) {
                auto out = std::make_shared<PlatformLib::OutputFile>(file);
                // A shared_ptr<void> remembers how to destroy the real type, so releasing the
                // holder closes the file.
                holder = out;
                *out << "written" << std::flush;
                // The flush before this pushes the text out of the buffer, so a failed write shows
                // in the stream's state.
                return static_cast<bool>(*out);
            } },
        { "a file read",
            [&](std::shared_ptr<void>& holder) {
                auto in = std::make_shared<PlatformLib::InputFile>(file);
                holder = in;
                std::string word;
                *in >> word;
                return word == "written";
            } },
        { "a serial device",
            [&](std::shared_ptr<void>& holder) {
                const int fd = PlatformLib::openSerialDevice(device.c_str());
                // A shared_ptr calls its deleter even for a null pointer, which lets the holder
                // own a bare descriptor. If opening failed, closing -1 merely returns an error.
                holder = std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
                termios settings {};
                // Raw: no echo, no line editing.
                return fd >= 0 && ::tcgetattr(fd, &settings) == 0 && (settings.c_lflag & (ECHO | ICANON)) == 0;
            } },
        { "a socket",
            [&](std::shared_ptr<void>& holder) {
                auto context = std::make_shared<boost::asio::io_context>();
                auto socket = std::make_shared<boost::asio::ip::udp::socket>(*context);
                // The deleter does nothing itself; its captures keep the context and the socket
                // alive until the holder goes.
                holder = std::shared_ptr<void>(nullptr, [context, socket](void*) {});
                PlatformLib::openCloseOnExec(*socket, boost::asio::ip::udp::v4());
                // Port 0 lets the system choose a free port, so the test cannot clash with one in
                // use.
                socket->bind({ boost::asio::ip::address_v4::loopback(), 0 });
                return socket->is_open();
            } },
        { "a second descriptor of a socket",
            [&](std::shared_ptr<void>& holder) {
                auto context = std::make_shared<boost::asio::io_context>();
                auto socket = std::make_shared<boost::asio::ip::udp::socket>(*context);
                auto copy = std::make_shared<boost::asio::ip::udp::socket>(*context);
                holder = std::shared_ptr<void>(nullptr, [context, socket, copy](void*) {});
                PlatformLib::openCloseOnExec(*socket, boost::asio::ip::udp::v4());
                socket->bind({ boost::asio::ip::address_v4::loopback(), 0 });
                // The copy has a descriptor of its own for the same socket, so it needs its own
                // close-on-exec flag.
                PlatformLib::assignDuplicateCloseOnExec(*copy, boost::asio::ip::udp::v4(), socket->native_handle());
                // The same socket: bound where the first one is.
                return copy->local_endpoint() == socket->local_endpoint();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so descriptors that were inheritable already, such as standard
        // output, do not count against it.
        const std::set<int> before = inheritableDescriptors();
        std::shared_ptr<void> holder;
        EXPECT_TRUE(c.open(holder));
        // Has to run while the holder is in scope, since a descriptor closed by then would be
        // missing from the set whether or not it was inheritable.
        EXPECT_EQ(inheritableDescriptors(), before);
    }
    ::close(terminal);
    fs::remove_all(folder);
}

} // namespace

} // namespace close_on_exec_test_cases
