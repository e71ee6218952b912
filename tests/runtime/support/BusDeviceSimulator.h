#pragma once
#include "runtime/support/GatewaySimulator.h"

#include <atomic>
#include <cstdint>
#include <string>

class BootloaderSimulator;

// A device of the maker on the NMEA 2000 bus behind the gateway simulator (an engine monitor,
// say): it answers ISO requests for its address claim, product and configuration information,
// and the BST requests the host carries to it in the maker's proprietary PGN (0x1EF00): its
// hardware information, and the ProgramDB commands from the configuration database of a
// bootloader simulator that stands for its flash. Bootloader commands it refuses: its firmware
// cannot be programmed. It takes the gateway's bus responder.
class BusDeviceSimulator {
public:
    struct Identity {
        std::uint8_t address = 30;
        std::uint64_t canName = 0xC064A00022254321ull; // the maker's code 273, class 50 (propulsion), function 160
        std::uint16_t modelId = 24;
        std::uint32_t serialId = 4711;
        std::uint16_t productCode = 4321;
        std::string modelIdText = "ZAV-1";
        std::string softwareVersion = "1.000,1.100";
        std::string modelVersion = "ZAV-1 rev 3";
        std::string serialCode = "4711";
    };

    BusDeviceSimulator(GatewaySimulator& gateway, Identity identity, BootloaderSimulator& storage);
    ~BusDeviceSimulator();
    BusDeviceSimulator(const BusDeviceSimulator&) = delete;
    BusDeviceSimulator& operator=(const BusDeviceSimulator&) = delete;

    const Identity& identity() const { return m_identity; }
    // Sends its address claim unasked, as a device does when it joins the bus.
    void announce();
    // While off, requests for its product information go unanswered (the host's copy ages).
    void answerProductInformation(bool answer) { m_answersProductInformation.store(answer); }
    // While on, it answers CAN configuration requests (off: it leaves them unanswered, as a
    // firmware without them): a set of another preferred address is answered, and the device
    // then claims that address and answers there.
    void answerCanConfig(bool answer) { m_answersCanConfig.store(answer); }
    // The bus address it holds now.
    std::uint8_t address() const { return m_address.load(); }

private:
    std::vector<GatewaySimulator::N2kMessage> answer(const GatewaySimulator::N2kMessage& sent);
    GatewaySimulator::N2kMessage carried(const GatewaySimulator::Reply& reply) const;

    GatewaySimulator& m_gateway;
    Identity m_identity;
    BootloaderSimulator& m_storage;
    std::atomic<bool> m_answersProductInformation { true };
    std::atomic<bool> m_answersCanConfig { false };
    std::atomic<std::uint8_t> m_address;
};
