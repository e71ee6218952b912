#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace QuorKitLib {

// A value a device reports on the bus that the device-parameters grid shows and, where the
// device allows it, lets the user change. Held by device records through shared pointers.
class DeviceParameter {
public:
    DeviceParameter(std::int32_t id, std::string name, std::string value);
    virtual ~DeviceParameter() = default;

    // True once, when the value has just gone stale.
    virtual bool checkStale() { return false; }
    // 0x00BBGGRR.
    virtual std::uint32_t colour() { return 0xFFFFFF; }
    // The editor's JSON control description; empty when the value cannot be changed.
    virtual std::string controlDescription() { return {}; }
    virtual std::string label() { return m_name; }
    virtual std::string valueText() { return m_value; }
    // The JSON write request for an edited text. Throws std::runtime_error on a bad text.
    virtual std::string fromText(const std::string& text);

    // Takes a value heard from the bus: fresh again, stamped now. True when the value changed.
    bool update(const std::string& value);

    const std::vector<std::string>& deviceIds() const { return m_deviceIds; }
    const std::string& name() const { return m_name; }
    const std::string& value() const { return m_value; }
    bool isStale() const { return m_stale; }
    // Seconds of the wall clock.
    std::int64_t lastUpdate() const { return m_lastUpdate; }
    void setLastUpdate(std::int64_t seconds) { m_lastUpdate = seconds; }
    std::int32_t firmwareVersion() const { return m_firmwareVersion; }
    void setFirmwareVersion(std::int32_t version) { m_firmwareVersion = version; }
    std::int32_t id() const { return m_id; }

protected:
    std::vector<std::string> m_deviceIds;
    std::string m_name;
    bool m_stale = false;
    std::int64_t m_lastUpdate;
    std::string m_value;
    std::int32_t m_firmwareVersion = 0;
    std::int32_t m_id;
};

// The total engine hours of one engine instance (Engine Parameters, Dynamic), in seconds.
class EngineTime : public DeviceParameter {
public:
    static constexpr std::int32_t kFirstWritableFirmware = 1028; // firmware 1.028

    EngineTime(std::int32_t deviceUniqueNumber, std::string engineInstance, std::string seconds);

    bool checkStale() override;
    std::uint32_t colour() override;
    std::string controlDescription() override;
    std::string label() override;
    // HH:MM:SS, the hours taking as many digits as they need.
    std::string valueText() override;
    std::string fromText(const std::string& text) override;

    bool isWritable() const { return m_firmwareVersion >= kFirstWritableFirmware; }
    void writeRequest(std::string& out, std::uint64_t seconds) const;

private:
    std::string m_separator = ":";
};

} // namespace QuorKitLib
