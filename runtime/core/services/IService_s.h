#pragma once

namespace QCCompLib {

// A long-lived part of a runtime that the desktop program switches on and off. Always a
// virtual base, so that a class with several service interfaces has one started state.
class IService_s {
public:
    virtual ~IService_s() = default;
    // 0; a start of a started service does nothing.
    virtual int start() = 0;
    // 0; a stop of a stopped service does nothing.
    virtual int stop() = 0;
    virtual bool isStarted() = 0;
};

} // namespace QCCompLib
