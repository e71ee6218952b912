#pragma once

namespace DeviceLib {

// Finds the baud rate a serial device talks at.
class IAutoBaudrate {
public:
    virtual ~IAutoBaudrate() = default;
    virtual void start() = 0;
    virtual bool isRunning() const = 0;
    virtual bool isFound() const = 0;
    virtual void stop() = 0;
    virtual void reset() = 0;
};

// Stands in where no baud rate search is wanted: never runs, never finds one.
class NullAutoBaudrate final : public IAutoBaudrate {
public:
    void start() override { }
    bool isRunning() const override { return false; }
    bool isFound() const override { return false; }
    void stop() override { }
    void reset() override { }
};

} // namespace DeviceLib
