// The routes that name a device on the bus by its serial number ("api/FieldData",
// "api/DeviceProperties" put) take the whole unsigned 32-bit range: devices behind the gateway
// with serial numbers at both ends of it and across the signed limit are each found and sent
// their command; a number past 32 bits names none and sends nothing.
#include "app/routes/controllers/LiveGateway.h"
#include "runtime/support/BusDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace serial_number_routes_test_cases {

namespace {

using Bytes = GatewaySimulator::Bytes;

// These codes are compared with the first data byte of a group function. The simulated devices
// answer with the code plus one, so 3 is answered by 4 and 5 by 6.
constexpr std::uint8_t kCommand = 1;
constexpr std::uint8_t kReadFields = 3;
constexpr std::uint8_t kWriteFields = 5;

// The serial number stays text because it is used that way in the url, the parameters and the
// device identity. The address is what tells the tests which device a message went to.
struct Row {
    const char* serial;
    std::uint8_t address;
};

// 0, the signed limit and one past it, a number beyond it and the unsigned limit.
const Row kFound[]
    = { { "0", 60 }, { "2147483647", 61 }, { "2147483648", 62 }, { "3000000000", 63 }, { "4294967295", 64 } };

// Puts five simulated devices behind the gateway and waits until the runtime manager knows their
// serial numbers. A test then sends requests by serial number and looks at the bus traffic to see
// which address they reached.
class SerialNumberRoutes : public LiveGateway {
protected:
    void SetUp() override
    {
        LiveGateway::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the gateway is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (std::size_t i = 0; i < std::size(kFound); ++i) {
            BusDevice::Identity identity;
            identity.address = kFound[i].address;
            // The runtime manager is asked for devices by this name further down, so two devices
            // with the same one could not be told apart.
            identity.name += i; // its own unique number
            identity.serialCode = kFound[i].serial;
            devices.push_back(std::make_unique<BusDevice>(identity));
        }
        // The devices answer their engine hours' Read and Write Fields with the hours 3600.
        gateway->setBusResponder([this](const GatewaySimulator::N2kMessage& sent) {
            std::vector<GatewaySimulator::N2kMessage> out;
            // Field requests are answered right here and do not reach the BusDevice objects. Other
            // messages are offered to the five devices below.
            if (sent.pgn == kGroupFunction && !sent.data.empty()
                && (sent.data[0] == kReadFields || sent.data[0] == kWriteFields)) {
                const Bytes& s = sent.data;
                // The answer repeats the identifying bytes of the request and then carries the
                // value with its low byte first: 0x10, 0x0E, 0, 0 is 0x0E10, which is 3600.
                out.push_back({ kGroupFunction, 3, sent.destination, sent.source,
                    { static_cast<std::uint8_t>(s[0] + 1), s[1], s[2], s[3], s[4], 1, 1, 1, s[8], 7, 0x10, 0x0E, 0,
                        0 } });
                return out;
            }
            for (const auto& device : devices)
                for (auto& message : device->answer(sent))
                    out.push_back(std::move(message));
            return out;
        });
        // The responder is already in place at this point, so whatever the gateway side asks after
        // seeing an address claim gets its answer.
        for (const auto& device : devices)
            gateway->streamN2k({ device->addressClaim() });
        // The routes look a device up by its serial number, which is known only after its product
        // information has arrived. A request sent earlier could miss a device that is present on
        // the bus.
        for (const Row& row : kFound)
            ASSERT_TRUE(waitUntil([&] {
                const auto record = runtimeManager->findN2kDevice(deviceAt(row.address).name(), false);
                return record && record->productInfo().modelSerialCode() == row.serial;
            })) << row.serial
                << " was not identified";
        handler->addObserver("FieldData", &fieldData);
        handler->addObserver("DeviceProperties", &properties);
    }
    void TearDown() override
    {
        // When SetUp returned early the controllers may not be registered, and removing an
        // observer under an unknown name would fail.
        if (handler->hasController("FieldData")) {
            handler->removeObserver("FieldData", &fieldData);
            handler->removeObserver("DeviceProperties", &properties);
        }
        LiveGateway::TearDown();
        // The responder walks this list through the captured fixture, so the devices are released
        // only after the base class has done its teardown.
        devices.clear();
    }

    BusDevice& deviceAt(std::uint8_t address)
    {
        for (const auto& device : devices)
            if (device->addressClaim().source == address)
                return *device;
        // The function returns a reference and has no value for "not found", so an unknown address
        // is an exception.
        throw std::logic_error("no device at " + std::to_string(address));
    }
    // The destinations of the group functions sent onto the bus with that function code.
    std::vector<std::uint8_t> destinations(std::uint8_t function)
    {
        std::vector<std::uint8_t> out;
        // A request counts if it starts with 0x94, carries the group function number and has the
        // wanted code in byte 8. The number is put together from bytes 3 to 5, low byte first and
        // with two bits of the last: 0x00, 0xED, 0x01 give 0x1ED00. Byte 6 is the destination; the
        // size check comes first so that byte 8 exists.
        for (const auto& request : gateway->requests())
            if (request.size() > 8 && request[0] == 0x94
                && (request[3] | request[4] << 8 | (request[5] & 3) << 16) == static_cast<int>(kGroupFunction)
                && request[8] == function)
                out.push_back(request[6]);
        return out;
    }
    static std::string engineHours(const std::string& value = {})
    {
        // Without a value the text only names the field, as a get needs it. With "3600" the value
        // member is added for a put.
        return "{\"data_instance\": \"1\", \"field_name\": \"Engine Hours\""
            + (value.empty() ? std::string() : ", \"value\": \"" + value + "\"") + "}";
    }
    static std::string systemInstance() { return "{\"name\": \"System Instance\", \"value\": \"0\"}"; }

    std::vector<std::unique_ptr<BusDevice>> devices;
    RecordingAppDataObserver fieldData;
    RecordingAppDataObserver properties;
};

TEST_F(SerialNumberRoutes, EveryUnsigned32BitSerialNumberReachesItsDeviceAndOnePastItReachesNone)
{
    // The observer's lists are not emptied between rounds, so in round n there must be exactly n
    // successes and n data records. A doubled reply would fail as well as a missing one.
    std::size_t replies = 0;
    for (const Row& row : kFound) {
        SCOPED_TRACE(row.serial);
        std::string body = engineHours("3600");
        // The put names the device in the url and the get below in the extra parameters, so both
        // ways of passing a serial number are covered.
        handler->dispatch("api/FieldData/" + std::string(row.serial), "put", body, {});
        std::string result = engineHours();
        handler->dispatchWithResult("api/FieldData", "get", result, { row.serial });
        ++replies;
        // The replies come back over the simulated bus some time after the dispatch, so they are
        // waited for. On a timeout the last error recorded is shown.
        ASSERT_TRUE(waitUntil([&] {
            return fieldData.taken(fieldData.successes).size() == replies
                && fieldData.taken(fieldData.data).size() == replies;
        })) << (fieldData.taken(fieldData.errors).empty() ? "" : fieldData.taken(fieldData.errors).back());
        EXPECT_EQ(destinations(kWriteFields).back(), row.address);
        EXPECT_EQ(destinations(kReadFields).back(), row.address);
        EXPECT_EQ(parseJson(fieldData.taken(fieldData.data).back()).get<std::string>("value"), "3600");

        body = systemInstance();
        handler->dispatch("api/DeviceProperties", "put", body, { "System Instance", row.serial });
        // The whole list is compared, so the device must have received this one command and no
        // other in the test. There is no wait: the command and its success must be there when
        // dispatch returns.
        EXPECT_EQ(deviceAt(row.address).commands(), (std::vector<Bytes> { { 1, 0x00, 0xEE, 0x00, 0xF8, 1, 8, 0 } }));
        ASSERT_EQ(properties.taken(properties.successes).size(), replies);
    }
    EXPECT_TRUE(fieldData.taken(fieldData.errors).empty());
    EXPECT_TRUE(properties.taken(properties.errors).empty());

    // 2^32 does not fit: the standard conversion failure, as for any number out of range.
    const std::size_t groupFunctionsSent
        = destinations(kWriteFields).size() + destinations(kReadFields).size() + destinations(kCommand).size();
    std::string body = engineHours("3600");
    // 4294967296 cut to 32 bits would be 0, the serial number of the device at address 60, so a
    // silent conversion would command the wrong device. This put reports the failure to the
    // observer, while the two calls below throw to their caller.
    handler->dispatch("api/FieldData/4294967296", "put", body, {});
    const auto errors = fieldData.taken(fieldData.errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(parseJson(errors[0]).get<std::string>("error_caption"), "Engine Hours");
    std::string result = engineHours();
    EXPECT_THROW(handler->dispatchWithResult("api/FieldData", "get", result, { "4294967296" }), std::out_of_range);
    body = systemInstance();
    EXPECT_THROW(
        handler->dispatch("api/DeviceProperties", "put", body, { "System Instance", "4294967296" }), std::out_of_range);
    // Compares the number of group functions sent with the number before the three refused
    // requests, so a message to whatever device would show.
    EXPECT_EQ(destinations(kWriteFields).size() + destinations(kReadFields).size() + destinations(kCommand).size(),
        groupFunctionsSent);
}

} // namespace

} // namespace serial_number_routes_test_cases
