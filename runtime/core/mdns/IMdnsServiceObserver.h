#pragma once
#include "runtime/core/network/INetworkObserver_s.h"

namespace Discovery {

// The explorer reports to a network observer: onServiceFound and onServiceText.
using IMdnsServiceObserver = QCCompLib::INetworkObserver_s;

} // namespace Discovery
