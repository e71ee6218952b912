/*
 * Runs the IP data view controller against real loopback sockets, with the test playing the data
 * server. A test sets a protocol, address and port, activates the controller, then sends
 * hand-built frames and looks at the table, the counters of refused input and the errors told to
 * the observer. Bytes arrive asynchronously, so results are awaited with waitUntil rather than
 * read at once. The controller comes from an initialised route handler, which shares its ownership
 * with the fixture.
 */
#include "app/routes/controllers/IPDeviceDataController.h"

#include "app/routes/RouteTestSupport.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "model/messages/MessageContainer.h"
#include "support/InheritableDescriptors.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ip_device_data_controller_test_cases {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays a sentence out as byte 157, one length byte and the text. The length has to fit one byte,
// so a sentence may have at most 255 characters; kGll has 47 and gives a frame of 49 bytes.
Bytes n183Frame(const std::string& sentence)
{
    Bytes frame(2 + sentence.size());
    frame[0] = 157;
    frame[1] = static_cast<std::uint8_t>(sentence.size());
    std::copy(sentence.begin(), sentence.end(), frame.begin() + 2);
    return frame;
}

// An extended NMEA 2000 message: total length, destination, CAN identifier, flags, time stamp.
Bytes n2kFrame(std::uint32_t pgn, std::uint8_t priority, std::uint8_t source, const Bytes& payload)
{
    // Thirteen header bytes precede the payload and are counted in the total: kEngine's 26 bytes
    // make 39.
    const std::size_t total = 13 + payload.size();
    // The PGN goes low byte first, its top two bits sharing a byte with the priority. For PGN
    // 127489 (0x1F201) and priority 2 the bytes are 0x01, 0xF2 and 1 | 2 << 2 = 0x09.
    Bytes frame { 208, static_cast<std::uint8_t>(total), static_cast<std::uint8_t>(total >> 8), 0, source,
        static_cast<std::uint8_t>(pgn), static_cast<std::uint8_t>(pgn >> 8),
        static_cast<std::uint8_t>((pgn >> 16 & 3) | priority << 2), 0, 0x10, 0x27, 0, 0 };
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

const std::string kGll = "$GPGLL,5300.97914,N,00259.98174,E,125926,A*28\r\n";
// Engine parameters, dynamic: a 26-byte message that travels as a fast packet on the bus.
const Bytes kEngine { 0x00, 0x2C, 0x01, 0x5C, 0x71, 0x9A, 0x5D, 0xFF, 0xFF, 0x31, 0x09, 0xE8, 0x8B, 0x00, 0x00, 0xFF,
    0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x7F };

// The PGN cell without its padding; an NMEA 0183 row has none.
std::string pgnOf(std::string cell)
{
    // For a cell of blanks alone find_first_not_of gives npos and the whole text is erased.
    cell.erase(0, cell.find_first_not_of(' '));
    return cell;
}

// Gives a bound IPv4 socket that the caller must close, or -1 if the bind fails. Port 0 lets the
// system choose a free port, which boundPort then reads.
int loopbackSocket(int type, const char* address, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &local.sin_addr);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint16_t boundPort(int fd)
{
    sockaddr_in bound {};
    socklen_t size = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    return ntohs(bound.sin_port);
}

// A data server on 127.0.0.1 that takes one link at a time.
class TcpSender {
public:
    TcpSender()
    {
        // Listening begins here, so the system completes a client's connection before accept() is
        // called; the tests activate the controller first and accept afterwards.
        m_listener = loopbackSocket(SOCK_STREAM, "127.0.0.1", 0);
        ::listen(m_listener, 4);
    }
    ~TcpSender()
    {
        drop();
        ::close(m_listener);
    }
    std::string port() const { return std::to_string(boundPort(m_listener)); }
    bool accept()
    {
        drop();
        m_link = ::accept(m_listener, nullptr, nullptr);
        return m_link >= 0;
    }
    void send(const Bytes& bytes)
    {
        // MSG_NOSIGNAL turns a link closed by the far end into a failed assertion; otherwise
        // SIGPIPE would end the test program.
        ASSERT_EQ(::send(m_link, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    void drop()
    {
        if (m_link >= 0)
            ::close(m_link);
        // Marks the link as gone, so a later drop(), the destructor's included, does not close a
        // descriptor number that may be in use again.
        m_link = -1;
    }

private:
    int m_listener = -1;
    int m_link = -1;
};

class IPDeviceDataRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler->init(runtimeManager, false);
        handler->addObserver("IPDeviceData", &observer);
        controller = std::dynamic_pointer_cast<IPDeviceDataController>(handler->getController("IPDeviceData"));
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        // Both pointers may be null here, since one test destroys the controller and the handler
        // itself. The observer is unregistered because it is a member declared after the handler
        // and so is destroyed before it.
        if (controller)
            controller->deactivate();
        if (handler)
            handler->removeObserver("IPDeviceData", &observer);
    }

    std::set<std::string> shownPgns()
    {
        std::set<std::string> pgns;
        const auto table = controller->container();
        for (std::size_t row = 0; row < table->rowCount(); ++row)
            pgns.insert(pgnOf(table->cellText(row, "PGN")));
        return pgns;
    }
    std::size_t errorCount() { return observer.taken(observer.errors).size(); }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    std::shared_ptr<IPDeviceDataController> controller;
    RecordingAppDataObserver observer;
};

TEST_F(IPDeviceDataRoutes, TcpStreamFillsTheTableAcrossSegmentsAndRefusesShortFrames)
{
    TcpSender sender;
    controller->setDataServer("TCP", "127.0.0.1", sender.port());
    controller->activate();
    ASSERT_TRUE(controller->isRunning());
    ASSERT_TRUE(sender.accept());
    controller->activate(); // running: nothing happens, no second link

    Bytes stream = n183Frame(kGll);
    const Bytes engine = n2kFrame(127489, 2, 5, kEngine);
    stream.insert(stream.end(), engine.begin(), engine.end());
    const Bytes other { 0x93, 2, 0xAA, 0xBB }; // neither kind: ignored
    stream.insert(stream.end(), other.begin(), other.end());
    const Bytes shortN2k { 208, 5, 0, 0, 7 }; // shorter than its header
    stream.insert(stream.end(), shortN2k.begin(), shortN2k.end());
    // Split inside the NMEA 2000 header.
    const std::size_t cut = kGll.size() + 2 + 6;
    // cut is 47 + 2 + 6 = 55: the whole 49-byte sentence frame and six of the thirteen header
    // bytes. The reader has to keep those six until the rest comes.
    sender.send(Bytes(stream.begin(), stream.begin() + cut));
    // Gives the first part time to be read alone, so that the two sends are unlikely to be joined
    // into one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sender.send(Bytes(stream.begin() + cut, stream.end()));

    // Four frames were sent but two make rows: the unknown kind is skipped without being counted,
    // the short one is counted as refused.
    ASSERT_TRUE(waitUntil([&] { return controller->container()->rowCount() == 2; }));
    EXPECT_EQ(controller->container()->historyCount(), 2u);
    EXPECT_EQ(controller->refusedFrames(), 1u);
    const auto table = controller->container();
    bool engineShown = false;
    for (std::size_t row = 0; row < table->rowCount(); ++row) {
        if (pgnOf(table->cellText(row, "PGN")) == "127489") {
            engineShown = true;
            EXPECT_EQ(table->cellText(row, "Src"), "5");
            EXPECT_EQ(table->cellText(row, "Size"), "26");
        }
    }
    EXPECT_TRUE(engineShown);
    EXPECT_EQ(errorCount(), 0u);

    controller->deactivate();
    EXPECT_FALSE(controller->isRunning());
    EXPECT_EQ(controller->container()->rowCount(), 0u);
    controller->deactivate(); // stopped: nothing to do
}

TEST_F(IPDeviceDataRoutes, ATcpReceiveErrorIsReportedAndTheNextActivationReconnects)
{
    TcpSender sender;
    controller->setDataServer("TCP", "127.0.0.1", sender.port());
    controller->activate();
    ASSERT_TRUE(sender.accept());
    sender.drop(); // the server ends the link
    ASSERT_TRUE(waitUntil([&] { return errorCount() == 1; }));
    EXPECT_EQ(parseJson(observer.taken(observer.errors)[0]).get<std::string>("error_caption"), "IP Data View");

    // No deactivate() comes first: a client whose link failed must not count as running, or this
    // call would do nothing, as it does for a running one.
    controller->activate();
    ASSERT_TRUE(sender.accept());
    sender.send(n2kFrame(127489, 2, 5, kEngine));
    ASSERT_TRUE(waitUntil([&] { return shownPgns() == std::set<std::string> { "127489" }; }));
}

TEST_F(IPDeviceDataRoutes, UdpTakesDatagramsOnlyFromTheDataServer)
{
    // The probe finds a free port and is closed before the controller binds the same number.
    const int probe = loopbackSocket(SOCK_DGRAM, "127.0.0.1", 0);
    const std::uint16_t port = boundPort(probe);
    ::close(probe);
    controller->setDataServer("UDP", "127.0.0.1", std::to_string(port));
    controller->activate();
    ASSERT_TRUE(controller->isRunning());

    sockaddr_in client {};
    client.sin_family = AF_INET;
    client.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &client.sin_addr);
    // Each datagram leaves from a port the system picks, so the controller can match the data
    // server by address alone.
    const auto sendFrom = [&](const char* address, const Bytes& datagram) {
        const int fd = loopbackSocket(SOCK_DGRAM, address, 0);
        ASSERT_GE(fd, 0) << address;
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
        ::close(fd);
    };
    sendFrom("127.0.0.2", n2kFrame(130306, 2, 9, { 1, 2, 3, 4, 5, 6, 7, 8 })); // a stranger
    // One datagram carries two messages, and both have to be taken: hence a history of 2 below.
    Bytes both = n2kFrame(127489, 2, 5, kEngine);
    const Bytes sentence = n183Frame(kGll);
    both.insert(both.end(), sentence.begin(), sentence.end());
    sendFrom("127.0.0.1", both);

    ASSERT_TRUE(waitUntil([&] { return controller->container()->historyCount() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return controller->refusedDatagrams() == 1; }));
    // Leaves time for a row from the stranger to turn up, since its absence cannot be awaited.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(shownPgns().count("130306"), 0u);
    EXPECT_EQ(controller->container()->historyCount(), 2u);
}

// The data server's link, and the datagram socket, are closed on exec: a program started while
// the data view runs does not hold them. Taken before the server accepts the link, whose own
// socket is the test's.
TEST_F(IPDeviceDataRoutes, ItsSocketsAreNotInheritedByAProgramStarted)
{
    TcpSender sender;
    const int probe = loopbackSocket(SOCK_DGRAM, "127.0.0.1", 0);
    const std::string udpPort = std::to_string(boundPort(probe));
    ::close(probe);
    // The server's listener is already open and so belongs to the baseline; only what activate()
    // opens can make a difference.
    const std::set<int> before = inheritableDescriptors();
    for (const auto& [protocol, port] : { std::pair { "TCP", sender.port() }, std::pair { "UDP", udpPort } }) {
        SCOPED_TRACE(protocol);
        controller->setDataServer(protocol, "127.0.0.1", port);
        controller->activate();
        ASSERT_TRUE(controller->isRunning());
        EXPECT_EQ(inheritableDescriptors(), before);
        controller->deactivate();
    }
}

TEST_F(IPDeviceDataRoutes, AFailedActivationLeavesNoDeadClient)
{
    // Neither a data server nor a selected IP device.
    controller->activate();
    EXPECT_FALSE(controller->isRunning());
    const std::vector<std::vector<std::string>> refused {
        { "TCP", "127.0.0.1", "http" }, // a port that is not a number
        { "UDP", "127.0.0.1", "70000" }, { "TCP", "127.0.0.1", "1" }, // nobody listens
    };
    for (const auto& server : refused) {
        controller->setDataServer(server[0], server[1], server[2]);
        controller->activate();
        EXPECT_FALSE(controller->isRunning()) << server[2];
    }
    // Three refused servers and the first activation, which had none: four errors, one for each
    // attempt.
    ASSERT_EQ(errorCount(), refused.size() + 1);
    for (const auto& json : observer.taken(observer.errors))
        EXPECT_EQ(parseJson(json).get<std::string>("error_caption"), "IP Data View");

    // The next activation with a server starts the client.
    TcpSender sender;
    controller->setDataServer("TCP", "127.0.0.1", sender.port());
    controller->activate();
    EXPECT_TRUE(controller->isRunning());
    ASSERT_TRUE(sender.accept());
    sender.send(n183Frame(kGll));
    ASSERT_TRUE(waitUntil([&] { return controller->container()->rowCount() == 1; }));
}

TEST_F(IPDeviceDataRoutes, DestroyingARunningClientJoinsItsThread)
{
    TcpSender sender;
    controller->setDataServer("TCP", "127.0.0.1", sender.port());
    controller->activate();
    ASSERT_TRUE(sender.accept());
    // The fixture's own pointer goes first, or the handler would not be the last owner.
    controller.reset();
    handler.reset(); // the last owner: the destructor stops the client
    // Reaching this line is the check: destroying a std::thread that is still joinable would
    // terminate the program.
    SUCCEED();
}

} // namespace

} // namespace ip_device_data_controller_test_cases
