#pragma once

// The COM-port name that means no port: the last entry of every port list, and the port whose
// opening only closes the one open. One text for the whole program; every comparison uses it.
inline constexpr const char* kOfflinePortName = "Offline";
