#pragma once
#include "app/routes/controllers/IController.h"

#include <cstdint>
#include <functional>
#include <vector>

// "FieldData": reads and writes the total engine hours of an engine (field 7 of PGN 127489,
// selected by the engine instance) of an NMEA 2000 device behind the serial gateway, with the
// group-function Read Fields and Write Fields messages.
//
// The device command runs on the "Toolkit Task" queue, not on the calling (GUI) thread, and
// its outcome reaches the observers when it ends: the read as data {"field_name",
// "data_instance", "value"}, the write as a success reply; a refusal, no answer or an answer
// without the value as an error reply. The request text is emptied on return.
class FieldDataController : public IController {
public:
    FieldDataController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);

    void get(std::string& result) override { read(result); }
    void put(std::string& body) override { write(body); }

    // Parameter: the device's serial number. Request {"data_instance", "field_name"}.
    void read(std::string& result);
    // Parameter: the device's serial number. Request {"data_instance", "field_name", "value"}.
    void write(std::string& body);

private:
    // The device named by the first parameter, for a request of fieldName (only "Engine Hours");
    // throws what the route reports for operation ("read" or "write").
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> engineHoursDevice(const std::string& fieldName, const char* operation);
    // Queues the command; the outcome is handed to done on the queue's thread.
    void queue(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::vector<std::uint8_t> data,
        const std::string& errorCaption, std::function<void(IController&, const std::vector<std::uint8_t>&)> done);
};
