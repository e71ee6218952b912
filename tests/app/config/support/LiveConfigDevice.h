#pragma once
#include "app/config/ports/OnKTRBaudRateChangeEvent.h"
#include "app/config/support/ConfigRoutes.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/routes/controllers/IController.h"
#include "common/tasks/Task.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/BusDeviceSimulator.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"
#include "standards/database/DBBuilder.h"

#include <condition_variable>
#include <mutex>

// Holds the runtime manager's task thread until released, so that what is queued behind it
// waits: a transfer stays running for as long as a test needs. The task thread owns the
// command it runs (and deletes it); the latch keeps only the state they share.
class TaskLatch {
public:
    // False when the task thread did not take it.
    bool post(CommonLib::Task& task)
    {
        auto* command = new Command(m_state);
        if (task.post(command))
            return true;
        delete command;
        return false;
    }
    void waitUntilRunning()
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->changed.wait(lock, [this] { return m_state->running; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool running = false;
        bool released = false;
    };
    class Command : public CommonLib::ITaskCommand {
    public:
        explicit Command(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        int execute() override
        {
            std::unique_lock<std::mutex> lock(m_state->mutex);
            m_state->running = true;
            m_state->changed.notify_all();
            m_state->changed.wait(lock, [this] { return m_state->released; });
            return 0;
        }
        const char* name() override { return "TaskLatch"; }

    private:
        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The Config routes with the COM port open on a simulated device at the far end of a pty pair:
// the gateway simulator answers as the device (a gateway of family 1 unless a test says
// otherwise), its bootloader simulator keeps the device's configuration database. With an
// engine monitor on the bus, that is the device, and the bootloader simulator its flash.
// Skipped without socat.
class LiveConfigDevice : public ConfigRoutes {
protected:
    virtual bool engineMonitorOnTheBus() const { return false; }
    // A KTR-1 gateway; a PC interface gateway (family 2, which forwards its bus) when the device
    // is the engine monitor behind it.
    virtual GatewaySimulator::Identity identity() const
    {
        GatewaySimulator::Identity id;
        if (engineMonitorOnTheBus())
            return id;
        id.modelId = 7;
        id.modelIdText = "KTR-1";
        return id;
    }
    // Sets the gateway up further before it starts.
    virtual void prepareGateway() { }
    virtual BootloaderSimulator::Config bootloaderConfig() const
    {
        BootloaderSimulator::Config config;
        config.modelId = identity().modelId;
        if (engineMonitorOnTheBus()) {
            config.modelId = 24;
            config.programDbSectorId = 0x100002;
        }
        return config;
    }

    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        ConfigRoutes::SetUp();
        runtimeManager->setLogger(programLog);
        pair = std::make_unique<PtyPair>(temp.path());
        ASSERT_TRUE(pair->ready());
        deviceIdentity = identity();
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), deviceIdentity);
        prepareGateway();
        bootloader = std::make_unique<BootloaderSimulator>(*gateway, bootloaderConfig());
        if (engineMonitorOnTheBus())
            engineMonitor = std::make_unique<BusDeviceSimulator>(*gateway, BusDeviceSimulator::Identity(), *bootloader);
        gateway->start();
        std::string body;
        handler->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated device", "115200" });
        ASSERT_TRUE(runtimeManager->isComPortOpen());
        std::uint64_t name = deviceIdentity.canName;
        std::string serial = deviceIdentity.serialCode;
        int model = deviceIdentity.modelId;
        if (engineMonitor) {
            engineMonitor->announce();
            name = engineMonitor->identity().canName;
            serial = engineMonitor->identity().serialCode;
            model = engineMonitor->identity().modelId;
        }
        ASSERT_TRUE(waitUntil(
            [&] {
                device = runtimeManager->findDevice(name, false);
                return device && device->productInfo().modelSerialCode() == serial
                    && device->hardwareInfo().modelId() == model;
            },
            15000))
            << "the device's identity did not arrive: "
            << (device ? device->productInfo().modelSerialCode() + " model "
                           + std::to_string(device->hardwareInfo().modelId())
                       : std::string("no device"));
        deviceId = std::to_string(name);
    }
    void TearDown() override
    {
        if (handler && handler->hasController("DeviceMap"))
            handler->getController("DeviceMap")->deactivate();
        if (runtimeManager && runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        engineMonitor.reset();
        bootloader.reset();
        gateway.reset();
        pair.reset();
        ConfigRoutes::TearDown();
    }

    // A database as a builder of that translate type makes it, named, in its 8192 bytes.
    static std::vector<std::uint8_t> databaseImage(StandardsLib::IDBBuilder& builder, const std::string& name)
    {
        builder.setName(name);
        builder.buildImage();
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(builder.serialiseImage(0, bytes), 0);
        return bytes;
    }
    static std::string hexOf(const std::vector<std::uint8_t>& bytes)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (const std::uint8_t b : bytes) {
            text.push_back(digits[b >> 4]);
            text.push_back(digits[b & 15]);
        }
        return text;
    }
    // Reads the device's database into the controller; the completion's code.
    int loadFromDevice()
    {
        std::string body;
        handler->dispatch("api/Config", "get", body, { "LoadFromDevice", deviceId, "0" });
        int code = 1;
        EXPECT_TRUE(events.waitForCompletion(code)) << "the read did not complete";
        return code;
    }
    int sendToDevice(const std::string& document, const std::string& description, std::string* newName = nullptr)
    {
        const std::string reply = put({ "SendToDevice", deviceId, "0", document, description });
        if (newName != nullptr)
            *newName = parseJson(reply).get<std::string>("new_doc_name");
        int code = 1;
        EXPECT_TRUE(events.waitForCompletion(code)) << "the write did not complete";
        return code;
    }
    std::shared_ptr<CommonLib::Task> taskThread() { return runtimeManager->getTask(); }
    // Ends the program as the shell does: the route handler goes first, then the runtime manager.
    void endProgram()
    {
        handler.reset();
        runtimeManager.reset();
    }
    std::vector<std::pair<int, std::string>> logged() { return programLog->taken(); }
    bool wasLogged(int code, const std::string& text)
    {
        for (const auto& [c, t] : logged())
            if (c == code && t == text)
                return true;
        return false;
    }
    std::vector<std::uint8_t> builtImage(const std::string& document)
    {
        std::vector<std::uint8_t> bytes;
        config()->document(document)->databaseImage().appendBytes(bytes);
        return bytes;
    }

    TempFolder temp;
    RecordingFsmObserver appEvents;
    std::shared_ptr<RecordingLogger> programLog = std::make_shared<RecordingLogger>();
    GatewaySimulator::Identity deviceIdentity;
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<BootloaderSimulator> bootloader;
    std::unique_ptr<BusDeviceSimulator> engineMonitor;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device;
    std::string deviceId;
};
