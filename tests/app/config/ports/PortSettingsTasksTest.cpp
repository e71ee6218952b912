#include "app/config/ports/IEventScheduler.h"
#include "app/config/ports/OnKTRBaudRateChangeEvent.h"
#include "app/config/ports/ReadControlsConfigTask.h"
#include "app/config/ports/WriteControlsConfigTask.h"
#include "app/config/support/LiveConfigDevice.h"
#include "common/errors/QVNErrorCode.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/selectors/SelectButton.h"

namespace port_settings_tasks_test_cases {

using namespace QuorKitLib;

namespace {

constexpr std::uint16_t kPCodeRequest = 0xA113;
constexpr std::uint16_t kBaudRequest = 0xA117;

// Takes the call it is given and runs it when the test says so.
class HeldScheduler : public IEventScheduler {
public:
    bool runAfter(std::chrono::milliseconds delay, std::function<void()> call) override
    {
        delays.push_back(delay);
        calls.push_back(std::move(call));
        return true;
    }
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::function<void()>> calls;
};

// A baud-rate answer whose rates in use and kept are both that one.
GatewaySimulator::Bytes baudPayload(std::uint32_t rate)
{
    GatewaySimulator::Bytes p { 2, 1, 1 };
    for (int twice = 0; twice < 2; ++twice)
        for (int i = 0; i < 4; ++i)
            p.push_back(static_cast<std::uint8_t>(rate >> (8 * i)));
    return p;
}

class PortSettingsTasks : public LiveConfigDevice {
protected:
    void SetUp() override
    {
        LiveConfigDevice::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const int rate : { 4800, 9600, 19200, 38400, 57600, 115200, 230400 })
            baud.addItem(" " + std::to_string(rate), rate);
        pCodes.addItem(" Permanently disabled", 0);
        pCodes.addItem(" Permanently enabled", 1);
        pCodes.addItem(" Temporarily active for Toolkit", SelectPCodes::kSessionOnly);
        endPoint = config()->getDeviceEndPoint(device);
        requestsBefore = gateway->requests().size();
        pCodesBefore = gateway->portPCodes();
    }
    int read(std::vector<IUiClient*> clients)
    {
        ReadControlsConfigTask task(endPoint, &events, nullptr, nullptr, device, std::move(clients), runtimeManager);
        return task.execute();
    }
    int write(std::vector<IUiClient*> clients, IEventScheduler* scheduler)
    {
        WriteControlsConfigTask task(
            endPoint, &events, nullptr, nullptr, device, std::move(clients), scheduler, runtimeManager);
        return task.execute();
    }
    // The P-code setting a look-up of the device finds now.
    int storedPCodeFound() const
    {
        const auto found = runtimeManager->findDevice(device->nameValue(), false);
        return found ? found->storedPortPCode() : -2;
    }
    // The port requests the device got since the test began (the runtime sends its own while
    // it identifies the gateway), in order.
    std::vector<std::uint16_t> portRequests()
    {
        std::vector<std::uint16_t> ids;
        const auto requests = gateway->requests();
        for (std::size_t i = requestsBefore; i < requests.size(); ++i) {
            const auto& request = requests[i];
            if (request.size() >= 3 && request[0] == 0xA1 && (request[2] == 0x13 || request[2] == 0x17))
                ids.push_back(static_cast<std::uint16_t>(request[0] << 8 | request[2]));
        }
        return ids;
    }
    std::size_t requestsBefore = 0;
    GatewaySimulator::Bytes pCodesBefore;

    SelectButton button { "Choose a new base configuration", 0 };
    SelectBaudRate baud { "Serial Baud Rate", &button };
    SelectPCodes pCodes { "QVN P-Codes", &button };
    std::shared_ptr<QCCompLib::IEndPoint> endPoint;
};

TEST_F(PortSettingsTasks, AReadSelectsWhatTheDeviceHoldsInTheClientsOrder)
{
    baud.setValue(9600, false);
    pCodes.setValue(1, false);
    ASSERT_EQ(read({ &pCodes, &button, &baud }), 0);
    EXPECT_EQ(baud.getText(), " 115200");
    EXPECT_EQ(baud.current(), 115200);
    EXPECT_EQ(portRequests(), (std::vector<std::uint16_t> { kPCodeRequest, kBaudRequest }));
    // The gateway reports the session state the program's link asked for as it connected; the
    // configuration holds the setting the program read before that, where it knows it, and
    // otherwise none.
    ASSERT_EQ(pCodesBefore[1], SelectPCodes::kSessionOnly);
    ASSERT_EQ(device->storedPortPCode(), gateway->storedPortPCodes()[1]);
    EXPECT_EQ(pCodes.getText(), " Permanently disabled");
    EXPECT_EQ(pCodes.current(), 0);
    device->setStoredPortPCode(-1);
    ASSERT_EQ(read({ &pCodes }), 0);
    EXPECT_EQ(pCodes.getText(), "") << "no P-code chosen";
    EXPECT_EQ(pCodes.current(), SelectPCodes::kSessionOnly);

    // A failed first read ends the task with its code.
    gateway->setReplies(kBaudRequest, { { 0xA017, baudPayload(115200), -77 } });
    const std::size_t before = portRequests().size();
    EXPECT_EQ(read({ &baud, &pCodes }), -77);
    EXPECT_EQ(portRequests().size(), before + 1) << "the P-code is not read";
}

// What the gateway answers, and what the read then shows: a value the lists have no item for
// leaves none chosen rather than the one shown before, and says nothing of the P-code setting
// the gateway keeps.
struct OddAnswer_s {
    const char* what;
    std::uint16_t request;
    GatewaySimulator::Bytes payload;
    const char* baudShown;
    const char* pCodeShown;
    int storedPCode; // on the device's record after the read
};

void PrintTo(const OddAnswer_s& answer, std::ostream* out)
{
    *out << answer.what;
}

class PortSettingsOddAnswers : public PortSettingsTasks, public ::testing::WithParamInterface<OddAnswer_s> { };

TEST_P(PortSettingsOddAnswers, ShowNoSettingInTheirPlace)
{
    const OddAnswer_s& answer = GetParam();
    gateway->setReplies(
        answer.request, { { static_cast<std::uint16_t>(0xA000 | (answer.request & 0xFF)), answer.payload } });
    ASSERT_TRUE(runtimeManager->updateDevice(
        device->nameValue(), [](NMEADeviceInfo& record) { record.setStoredPortPCode(1); }));
    device->setStoredPortPCode(1);
    baud.setValue(9600, false);
    pCodes.setValue(1, false);
    ASSERT_EQ(read({ &baud, &pCodes }), 0);
    EXPECT_EQ(baud.getText(), answer.baudShown);
    EXPECT_EQ(pCodes.getText(), answer.pCodeShown);
    EXPECT_EQ(storedPCodeFound(), answer.storedPCode);
}

INSTANTIATE_TEST_SUITE_P(PortSettingsTasks, PortSettingsOddAnswers,
    ::testing::Values(
        OddAnswer_s { "p_code_setting", kPCodeRequest, { 2, 1, 0 }, " 115200", " Permanently disabled", 0 },
        OddAnswer_s { "p_code_session_state", kPCodeRequest, { 2, 1, 2 }, " 115200", " Permanently enabled", 1 },
        OddAnswer_s { "p_code_unknown", kPCodeRequest, { 2, 1, 3 }, " 115200", "", -1 },
        OddAnswer_s { "p_code_erased", kPCodeRequest, { 2, 0xFF, 0xFF }, " 115200", "", -1 },
        OddAnswer_s { "p_code_of_one_port", kPCodeRequest, { 1, 1 }, " 115200", "", -1 },
        OddAnswer_s { "baud_rate_unlisted", kBaudRequest, baudPayload(1200), "", " Permanently enabled", 1 },
        OddAnswer_s { "baud_rate_zero", kBaudRequest, baudPayload(0), "", " Permanently enabled", 1 },
        OddAnswer_s { "baud_rate_erased", kBaudRequest, baudPayload(0xFFFFFFFF), "", " Permanently enabled", 1 }),
    [](const ::testing::TestParamInfo<OddAnswer_s>& info) { return std::string(info.param.what); });

TEST_F(PortSettingsTasks, AWriteSendsTheEnableOfPortOneThenTheBaudRate)
{
    pCodes.setValue(1, false);
    baud.setValue(19200, false);
    HeldScheduler scheduler;
    ASSERT_EQ(write({ &baud, &pCodes }, &scheduler), 0);
    EXPECT_EQ(portRequests(), (std::vector<std::uint16_t> { kPCodeRequest, kBaudRequest }));
    EXPECT_EQ(gateway->portPCodes(), (GatewaySimulator::Bytes { pCodesBefore[0], 1 })) << "port 0 left as it was";
    EXPECT_EQ(gateway->portBaudRate(), 19200u);
    EXPECT_EQ(gateway->storedBaudRate(), 19200u);
    EXPECT_EQ(pCodes.current(), 1);
    EXPECT_EQ(storedPCodeFound(), 1) << "a later look-up finds the setting written";
    EXPECT_EQ(baud.current(), 19200);

    // The gateway on the serial port: the change is announced 3 s later, not on this thread.
    ASSERT_EQ(scheduler.calls.size(), 1u);
    EXPECT_EQ(scheduler.delays.front(), std::chrono::milliseconds(3000));
    EXPECT_EQ(events.count("OnKTRBaudRateChange"), 0);
    scheduler.calls.front()();
    ASSERT_EQ(events.count("OnKTRBaudRateChange"), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<OnKTRBaudRateChangeEvent>(events.events().back())->baudRate(), 19200);

    // Without a baud-rate choice only the P-code enable is written. Disabled, the P-codes of
    // the gateway on the serial port, which carries the program's traffic, stay on for the
    // session, as when the program connected.
    baud.setText("none", false);
    pCodes.setValue(0, false);
    const std::size_t before = portRequests().size();
    EXPECT_EQ(write({ &baud, &pCodes }, &scheduler), 0);
    EXPECT_EQ(portRequests().size(), before + 2);
    EXPECT_EQ(gateway->storedPortPCodes()[1], 0);
    EXPECT_EQ(gateway->portPCodes()[1], SelectPCodes::kSessionOnly);
    EXPECT_EQ(storedPCodeFound(), 0);

    // Without a P-code choice only the baud rate is written: the gateway keeps its enable.
    pCodes.clearChoice();
    baud.setValue(9600, false);
    EXPECT_EQ(write({ &baud, &pCodes }, &scheduler), 0);
    const std::vector<std::uint16_t> sent = portRequests();
    EXPECT_EQ(std::vector<std::uint16_t>(sent.begin() + static_cast<std::ptrdiff_t>(before) + 2, sent.end()),
        (std::vector<std::uint16_t> { kBaudRequest }));
    EXPECT_EQ(gateway->portPCodes()[1], 2);
    EXPECT_EQ(gateway->storedBaudRate(), 9600u);

    // The session state chosen is sent as it stands; the setting the gateway keeps is unchanged.
    baud.setText("none", false);
    pCodes.setValue(1, false);
    ASSERT_EQ(write({ &baud, &pCodes }, &scheduler), 0);
    pCodes.setValue(SelectPCodes::kSessionOnly, false);
    const std::size_t beforeSession = portRequests().size();
    EXPECT_EQ(write({ &baud, &pCodes }, &scheduler), 0);
    EXPECT_EQ(portRequests().size(), beforeSession + 2) << "the setting asked for, then the session state sent";
    EXPECT_EQ(gateway->portPCodes()[1], SelectPCodes::kSessionOnly);
    EXPECT_EQ(gateway->storedPortPCodes()[1], 1);
    EXPECT_EQ(storedPCodeFound(), 1);
    EXPECT_EQ(pCodes.current(), SelectPCodes::kSessionOnly);
}

TEST_F(PortSettingsTasks, AnEnableTheDeviceDoesNotKnowIsNotSentAndAFailedEnableSkipsTheBaudRate)
{
    // A P-codes list with a fourth value: 5.
    SelectListGeneric odd("QVN P-Codes");
    odd.addItem(" Sometimes", 5);
    EXPECT_EQ(write({ &baud, &odd }, nullptr), QVN_ERR_CFG_PCODE_RANGE);
    EXPECT_TRUE(portRequests().empty()) << "neither written";
    EXPECT_EQ(gateway->portPCodes(), pCodesBefore);

    gateway->setReplies(kPCodeRequest, { { 0xA013, { 2, 1, 0 }, -5 } });
    EXPECT_EQ(write({ &baud, &pCodes }, nullptr), -5);
    EXPECT_EQ(portRequests(), (std::vector<std::uint16_t> { kPCodeRequest }));
}

// A PC interface (family 2): it keeps no such settings.
class PcInterfacePortSettings : public PortSettingsTasks {
protected:
    GatewaySimulator::Identity identity() const override
    {
        GatewaySimulator::Identity id;
        id.modelId = 27;
        return id;
    }
};

TEST_F(PcInterfacePortSettings, AreNotSupportedAndNothingIsSent)
{
    EXPECT_EQ(read({ &baud, &pCodes }), QVN_ERR_CFG_NOT_SUPPORTED);
    EXPECT_EQ(write({ &baud, &pCodes }, nullptr), QVN_ERR_CFG_NOT_SUPPORTED);
    EXPECT_TRUE(portRequests().empty());
}

// The converter gateway takes a new rate only from its next start.
class ConverterPortSettings : public PortSettingsTasks {
protected:
    GatewaySimulator::Identity identity() const override
    {
        GatewaySimulator::Identity id;
        id.modelId = 59;
        return id;
    }
};

TEST_F(ConverterPortSettings, KeepsTheRateInUseAndStoresTheNewOne)
{
    baud.setValue(38400, false);
    HeldScheduler scheduler;
    ASSERT_EQ(write({ &baud, &pCodes }, &scheduler), 0);
    EXPECT_EQ(gateway->portBaudRate(), 115200u) << "sent as 0xFFFFFFFF";
    EXPECT_EQ(gateway->storedBaudRate(), 38400u);
}

} // namespace

} // namespace port_settings_tasks_test_cases
