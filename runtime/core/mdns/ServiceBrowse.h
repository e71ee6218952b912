#pragma once
#include <string>

// One DNS-SD service type to browse, without the domain ("_bst._tcp"); family 0 IPv4, 1 IPv6.
struct ServiceBrowse {
    std::string serviceType;
    int family = 0;
};
