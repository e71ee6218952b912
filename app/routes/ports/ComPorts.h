#pragma once
#include <string>
#include <vector>

// The machine's serial ports, as the main window offers them for the gateway connection.
//
// Listed are the ports with hardware behind them (a USB adapter, a board's UART), by device
// node, in name order with numbers compared by value, each once. Pseudo-terminals are not
// listed: they stand for no device, and a machine has one per open terminal. They are still
// opened by name like any port (a link to one, as test set-ups and port sharers make, is a
// valid port name for the device map).

// Empties ports, then fills it. False when the system's device list cannot be read (ports
// then stays empty); true otherwise, also when there are no ports.
bool listComPorts(std::vector<std::string>& ports);

// True when a listed port of that name has a friendly name (its adapter's vendor, model and
// serial number, then the port name in brackets), which is stored in friendlyName. False when
// the device list cannot be read (friendlyName unchanged) or when no listed port of that name
// has one (friendlyName then holds portName itself).
bool getComPortFriendlyName(std::string portName, std::string& friendlyName);
