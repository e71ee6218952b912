#pragma once
// The one place that includes boost asio. Boost 1.74's asio uses std::exchange without
// including <utility> itself, which C++20 no longer pulls in through other headers. Include
// this only from .cpp files: asio is heavy, and headers that many files include stay free of it.
#include <utility>

#include <boost/asio.hpp>
