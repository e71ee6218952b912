#pragma once
#include "standards/database/DBImageFormat.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace StandardsLib {

// The in-memory configuration database image that a builder writes block by block, and its
// serialised form for a device: the written bytes, 0xFF up to the requested size less four,
// then the STM32 CRC word. Writes beyond the capacity throw QuorErr QVN_ERR_DB_IMAGE_RANGE
// and leave the image unchanged.
class DBMemImage {
public:
    DBMemImage();
    DBMemImage(const DBMemImage&) = delete;
    DBMemImage& operator=(const DBMemImage&) = delete;
    virtual ~DBMemImage();

    // The serialised image into out: size below 0 means used size + 4, 0 the capacity, above 0
    // that size. 0, or QVN_ERR_DB_IMAGE_RANGE (out emptied) when the used bytes and the CRC
    // word do not fit that size.
    virtual int serialise(int size, std::vector<std::uint8_t>& out) const;

    // Storage back to 0xFF, address and used size 0, alignment 1; open blocks stay.
    void reset();
    // At most the storage size; a larger value is taken as the storage size.
    void setCapacity(std::uint32_t capacity);
    // 1, 2, 4 or 8; any other value means no alignment.
    void setAlignment(std::uint32_t alignment);

    // Moves the write position, rounded up to the alignment.
    void setAddress(std::uint32_t address);
    void writeByte(std::uint8_t value);
    // The bytes, then the address rounded up to the alignment.
    void writeBytes(const std::uint8_t* bytes, std::uint32_t count);
    // Rounds the address up to the alignment, as after a fixed-size entry written byte by byte.
    void alignAddress();

    // Opens a block at the (aligned) address; its entries follow its 16-byte header.
    void beginBlock(std::uint32_t key, bool withIndex);
    // Records the address of the next entry of the innermost indexed block.
    void markEntry();
    // Writes the innermost block's header (and its entry index, moving the entries up to make
    // room for it) and closes it.
    void endBlock(std::uint32_t entryCount);

    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t address() const { return address_; }
    std::uint32_t usedSize() const { return usedSize_; }
    std::uint32_t alignment() const { return alignment_; }
    std::size_t openBlockCount() const { return openBlocks_.size(); }
    const std::uint8_t* data() const { return storage_.data(); }
    std::uint32_t storageSize() const { return kDBStorageSize; }

protected:
    // Replaces the first count bytes of the storage (at most the storage size); address, used
    // size and alignment are not touched.
    void copyIntoStorage(const std::uint8_t* bytes, std::uint32_t count);

private:
    struct OpenBlock {
        std::uint32_t start;
        std::uint32_t key;
        std::vector<std::uint32_t> entryAddresses;
        bool withIndex;
    };

    std::uint32_t aligned(std::uint32_t address) const;
    void raiseUsed(std::uint32_t address);
    void moveBlock(const OpenBlock& block, std::uint32_t end, std::uint32_t indexLength);

    std::uint32_t capacity_ = 0;
    std::deque<OpenBlock> openBlocks_;
    std::array<std::uint8_t, kDBStorageSize> storage_ {};
    std::uint32_t address_ = 0;
    std::uint32_t usedSize_ = 0;
    std::uint32_t alignment_ = 1;
};

} // namespace StandardsLib
