#pragma once
#include "runtime/support/GatewaySimulator.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A device on the NMEA 2000 bus behind the gateway simulator (plug its answer into the
// simulator's bus responder). It answers the host's ISO requests for its address claim, its
// product information and its configuration information, and takes Command Group Functions
// (PGN 126208, function 1) to its NAME's instances and its installation descriptions: it
// acknowledges them, and after an instance change claims its address again under the new
// NAME, as a device on the bus does. Tests can make it refuse commands or fall silent.
class BusDevice {
public:
    using N2kMessage = GatewaySimulator::N2kMessage;
    using Bytes = GatewaySimulator::Bytes;

    struct Identity {
        std::uint8_t address = 60;
        // Marine industry group, device class 60 (navigation), function 145, instances 0,
        // manufacturer 381 (not the maker).
        std::uint64_t name = 0xC07891002FA0012Dull;
        std::uint16_t productCode = 4321;
        std::string modelId = "Bus device";
        std::string softwareVersion = "3.100";
        std::string modelVersion = "Bus device";
        std::string serialCode = "7654321";
        std::string installation1 = "Mast head";
        std::string installation2;
        std::string manufacturerInfo = "Simulated bus device";
    };

    BusDevice();
    explicit BusDevice(Identity identity);

    // What the device says to a message the host sent onto the bus; nothing for other devices'
    // messages and for what it does not know.
    std::vector<N2kMessage> answer(const N2kMessage& sent);
    // Its address claim, unasked (as at power-up).
    N2kMessage addressClaim() const;

    // How it meets a Command Group Function: takes it; refuses its PGN; refuses every value
    // (each parameter out of range); or takes no commands at all, while an acknowledgement it
    // gives another device (of another PGN) goes out as each command arrives, as on a busy bus.
    enum class Commands { Taken, PgnRefused, ValuesRefused, NotTaken };
    void setCommands(Commands commands);
    void refuseCommands(bool refuse) { setCommands(refuse ? Commands::PgnRefused : Commands::Taken); }
    void setSilent(bool silent);

    std::uint64_t name() const;
    std::uint8_t deviceInstance() const;
    std::string installation(int field) const;
    // The Command Group Function payloads it received, oldest first.
    std::vector<Bytes> commands() const;

private:
    N2kMessage message(std::uint32_t pgn, std::uint8_t destination, Bytes data) const;
    N2kMessage productInformation() const;
    N2kMessage configurationInformation() const;
    // Takes a command; the acknowledgement (accepted or not) and a new claim when the NAME changed.
    std::vector<N2kMessage> command(const Bytes& data, std::uint8_t from);

    mutable std::mutex m_mutex;
    Identity m_identity;
    Commands m_commandAnswer = Commands::Taken;
    bool m_silent = false;
    std::vector<Bytes> m_commands;
};
