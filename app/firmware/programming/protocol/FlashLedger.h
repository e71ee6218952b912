#pragma once
#include <cstdint>
#include <vector>

struct BemHeader;

namespace QuorKitLib {

// What a programming run did to the flash of each unit that answered it, as the units' own
// replies acknowledged it: erased, how many blocks of the image being written, finalised; and of
// its configuration sector, which the run writes back once the new firmware runs: erased, how many
// pages, finalised. The unit the run was chosen for is one entry; a unit whose reply the run
// refused (another unit put on the port) is another, named by the serial number and model its
// reply gave. Units are listed in the order they first answered.
class FlashLedger {
public:
    enum class Change_e {
        None,
        Erased,
        BlockWritten,
        Finalised,
        ConfigErased,
        ConfigPageWritten,
        ConfigFinalised,
        ConfigBlockRead
    };

    struct Unit {
        bool chosen = false;
        std::uint32_t serial = 0;
        std::uint32_t model = 0;
        bool erased = false;
        std::uint64_t blocks = 0; // of the write pass under way or last made
        bool finalised = false;
        bool configErased = false;
        std::uint64_t configPages = 0;
        bool configFinalised = false;
        std::uint64_t configReads = 0; // blocks of the configuration sector it answered a read of
        std::uint64_t answers = 0; // requests it answered, whatever they asked (another unit's)
        // Another unit refused for its model (its serial number may be the chosen unit's).
        bool otherModel = false;

        bool changed() const { return erased || blocks != 0 || finalised || configChanged(); }
        bool configChanged() const { return configErased || configPages != 0 || configFinalised; }
    };

    // What a reply acknowledged of the change its request asked for: an erase, a block or page
    // written, a finalise, of the flash or of the configuration sector; or a block of the sector
    // read. None for any other reply, and for one that reports an error.
    static Change_e changeOf(const BemHeader& header);
    // The message answers a request of a job (a device's reports and debug messages answer none,
    // nor does the operating mode, which only the watch of the port asks).
    static bool isAnswer(const BemHeader& header);

    // A write pass of that many blocks starts: from now on the blocks of each unit count from none.
    void startWritePass(std::uint64_t blocks);
    // The unit acknowledged the change (None: it answered, nothing more). Another unit is told
    // apart from the others by its serial number and model; otherModel: it was refused for its model.
    void note(bool chosen, std::uint32_t serial, std::uint32_t model, Change_e change, bool otherModel = false);
    // The unit answered a request.
    void noteAnswer(bool chosen, std::uint32_t serial, std::uint32_t model);
    // Takes in what another record holds of each unit (a unit both hold is one, its changes added).
    void merge(const FlashLedger& other);

    const std::vector<Unit>& units() const { return m_units; }
    // The blocks of the write pass under way or last made (0 before the first).
    std::uint64_t passBlocks() const { return m_passBlocks; }
    bool empty() const { return m_units.empty(); }
    // The record holds that unit (another one: by serial number and model).
    bool holds(bool chosen, std::uint32_t serial, std::uint32_t model) const;

private:
    Unit& unitOf(bool chosen, std::uint32_t serial, std::uint32_t model);

    std::vector<Unit> m_units;
    std::uint64_t m_passBlocks = 0;
};

} // namespace QuorKitLib
