#pragma once
#include <cstdint>
#include <memory>

#include "standards/translation/harness/RepositorySimulator.h"

struct TranslationEngine;

namespace StandardsLib {

class IDBAccess;

// Runs a gateway's translation over a configuration database for a number of simulated
// milliseconds, both repositories filled by simulators, and counts the NMEA 0183 characters
// the configuration would transmit. The simulated time is the engine's own: the process-wide
// tick counter is neither read for it nor moved.
class NMEASimulator {
public:
    // The database must outlive the simulator.
    explicit NMEASimulator(const IDBAccess& db, std::uint32_t seed = RepositorySimulator::kDefaultSeed);
    virtual ~NMEASimulator();
    NMEASimulator(const NMEASimulator&) = delete;
    NMEASimulator& operator=(const NMEASimulator&) = delete;

    // count + 1 passes of each scheduler, one simulated tick between them; the simulators store
    // their values first and every 2048 ticks, drawing new ones each time. 0, or
    // QVN_ERR_TR_NOT_ENABLED when a scheduler does not complete a pass (frozen).
    int run(std::uint32_t count);
    // Characters of the sentences written, each with its checksum and line end.
    std::uint32_t n183Characters() const { return characters_; }
    std::uint32_t sentences() const { return sentences_; }
    std::uint32_t pgns() const { return pgns_; }
    // The estimate the configuration dialog shows: characters x 100 / baud rate, the share of
    // an NMEA 0183 line at 10 bits a character over 10000 one-millisecond ticks; 0 for a baud
    // rate that is not above 0.
    static double loadPercent(std::uint32_t characters, double baudRate);

private:
    void advanceOneTick();

    std::unique_ptr<TranslationEngine> engine_;
    std::unique_ptr<RepositorySimulator> n183_;
    std::unique_ptr<RepositorySimulator> n2k_;
    std::uint32_t startTick_ = 0; // the tick of the schedulers' init
    std::uint32_t characters_ = 0;
    std::uint32_t sentences_ = 0;
    std::uint32_t pgns_ = 0;
};

} // namespace StandardsLib
