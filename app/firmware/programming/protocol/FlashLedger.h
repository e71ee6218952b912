#pragma once
#include <cstdint>
#include <vector>

namespace QuorKitLib {

// What a programming run did to the flash of each unit that answered it, as the units' own
// replies acknowledged it: erased, how many blocks of the image being written, finalised. The unit
// the run was chosen for is one entry; a unit whose reply the run refused (another unit put on the
// port) is another, named by the serial number and model its reply gave. Units are listed in the
// order they first answered.
class FlashLedger {
public:
    enum class Change_e { None, Erased, BlockWritten, Finalised };

    struct Unit {
        bool chosen = false;
        std::uint32_t serial = 0;
        std::uint32_t model = 0;
        bool erased = false;
        std::uint64_t blocks = 0; // of the write pass under way or last made
        bool finalised = false;
    };

    // A write pass of that many blocks starts: from now on the blocks of each unit count from none.
    void startWritePass(std::uint64_t blocks);
    // The unit acknowledged the change (None: it answered, nothing more). Another unit is told
    // apart from the others by its serial number and model.
    void note(bool chosen, std::uint32_t serial, std::uint32_t model, Change_e change);

    const std::vector<Unit>& units() const { return m_units; }
    // The blocks of the write pass under way or last made (0 before the first).
    std::uint64_t passBlocks() const { return m_passBlocks; }
    bool empty() const { return m_units.empty(); }

private:
    std::vector<Unit> m_units;
    std::uint64_t m_passBlocks = 0;
};

} // namespace QuorKitLib
