#pragma once
#include <optional>
#include <string>
#include <vector>

namespace PlatformLib {

// One serial port as the device manager knows it.
struct SerialPortInfo {
    std::string name; // the device node the port is opened by, /dev/ttyUSB0
    std::string vendor; // from the device database, or as the device reports it; may be empty
    std::string model;
    std::string serial; // the adapter's serial number; may be empty
};

// The serial ports with hardware behind them: "tty" devices that have a parent device (which
// leaves out virtual consoles and pseudo-terminals), in portOrder, each name once. The vendor,
// model and serial come from the device manager's database and are empty where no device
// manager runs (containers, CI). No value when the device list cannot be read at all.
std::optional<std::vector<SerialPortInfo>> listSerialPorts();

// Sorts by name with embedded numbers compared by value (ttyS2 before ttyS10) and drops
// repeated names, keeping the first.
void portOrder(std::vector<SerialPortInfo>& ports);

// The text shown for a port: vendor, model and serial number, then the name in brackets
// ("FTDI FT232R USB UART A50285BI (/dev/ttyUSB0)"); empty when nothing is known of the device.
std::string friendlyPortName(const SerialPortInfo& port);

} // namespace PlatformLib
