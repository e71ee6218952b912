/*
 * Checks how serial ports are ordered, labelled and listed. The ordering and labelling tests feed
 * hand-made entries to the PlatformLib helpers and need no hardware. The listing tests ask the
 * running machine, so they assert only rules that hold whatever is plugged in.
 */
#include "app/routes/ports/ComPorts.h"
#include "platform/devices/SerialPortList.h"
#include "runtime/support/PtyPair.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace com_ports_test_cases {

namespace {

using PlatformLib::SerialPortInfo;

std::vector<std::string> namesOf(const std::vector<SerialPortInfo>& ports)
{
    std::vector<std::string> names;
    for (const auto& port : ports)
        names.push_back(port.name);
    return names;
}

TEST(ComPortsTest, PortsAreOrderedByNameAndNumberEachOnce)
{
    std::vector<SerialPortInfo> ports;
    for (const char* name :
        { "/dev/ttyUSB10", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyS1", "/dev/ttyACM0", "/dev/ttyUSB02", "/dev/ttyS0" })
        ports.push_back({ name, "", "", "" });
    // Numbers compare by value, so ttyUSB2 comes before ttyUSB10 although plain text order would
    // reverse them. The repeated ttyS1 is dropped, but ttyUSB02 is a different name from ttyUSB2
    // and stays, after it.
    PlatformLib::portOrder(ports);
    EXPECT_EQ(namesOf(ports),
        (std::vector<std::string> {
            "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyUSB02", "/dev/ttyUSB10" }));
}

TEST(ComPortsTest, FriendlyNameJoinsWhatIsKnownOfTheAdapter)
{
    // A serial number alone is enough for a label, but with nothing known the label is empty
    // rather than a bare port name in brackets.
    const struct {
        SerialPortInfo port;
        const char* expected;
    } cases[] = {
        { { "/dev/ttyUSB0", "FTDI", "FT232R USB UART", "A50285BI" }, "FTDI FT232R USB UART A50285BI (/dev/ttyUSB0)" },
        // Two alike adapters differ by their port at least.
        { { "/dev/ttyUSB1", "FTDI", "FT232R USB UART", "" }, "FTDI FT232R USB UART (/dev/ttyUSB1)" },
        { { "/dev/ttyACM0", "", "", "0001" }, "0001 (/dev/ttyACM0)" },
        { { "/dev/ttyS0", "", "", "" }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformLib::friendlyPortName(c.port), c.expected) << c.port.name;
}

TEST(ComPortsTest, MachinePortsAreDeviceNodesInOrderEachOnce)
{
    // A list that is appended to instead of replaced keeps this entry and fails the "/dev/" check
    // below.
    std::vector<std::string> ports { "stale entry" };
    ASSERT_TRUE(listComPorts(ports));
    // A machine without serial hardware gives an empty list, which is no failure.
    std::vector<SerialPortInfo> ordered;
    for (const auto& name : ports) {
        EXPECT_EQ(name.rfind("/dev/", 0), 0u) << name;
        EXPECT_EQ(name.find("/dev/pts/"), std::string::npos) << name;
        ordered.push_back({ name, "", "", "" });
    }
    // Ordering the list again must change nothing, which shows it arrived sorted and without
    // repeats on a machine whose ports can't be known beforehand.
    PlatformLib::portOrder(ordered);
    EXPECT_EQ(namesOf(ordered), ports);
    // Virtual consoles have no device behind them.
    EXPECT_EQ(std::find(ports.begin(), ports.end(), "/dev/tty0"), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), "/dev/console"), ports.end());
}

TEST(ComPortsTest, UnknownPortsFriendlyNameIsItsOwnName)
{
    // Preset to show that the output is overwritten even when the call returns false.
    std::string friendly = "previous";
    EXPECT_FALSE(getComPortFriendlyName("/dev/ttyNOSUCH7", friendly));
    EXPECT_EQ(friendly, "/dev/ttyNOSUCH7");
}

TEST(ComPortsTest, PseudoTerminalIsNotListedButOpensByName)
{
    if (!PtyPair::socatAvailable())
        GTEST_SKIP() << "socat is not installed";
    TempFolder folder;
    PtyPair pair(folder.path());
    ASSERT_TRUE(pair.ready());
    std::vector<std::string> ports;
    ASSERT_TRUE(listComPorts(ports));
    char target[256] = {};
    // readlink writes no terminating zero, so the zeroed buffer and the byte held back keep target
    // a valid C string.
    ASSERT_GT(::readlink(pair.nearPath().c_str(), target, sizeof target - 1), 0);
    for (const std::string& name : { pair.nearPath(), std::string(target) })
        EXPECT_EQ(std::find(ports.begin(), ports.end(), name), ports.end()) << name;

    std::string friendly;
    EXPECT_FALSE(getComPortFriendlyName(pair.nearPath(), friendly));
    EXPECT_EQ(friendly, pair.nearPath());
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int fd = ::open(pair.nearPath().c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

} // namespace com_ports_test_cases
