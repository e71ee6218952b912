#pragma once
#include <cstdint>
#include <memory>

#include "standards/translation/access/IDBAccess.h"

namespace StandardsLib {

// Keeps its own copy of an image, so the section views do not depend on the caller's buffer.
// Only a gateway database yields sections; any other bytes give empty, invalid views.
class DBAccess : public IDBAccess {
public:
    DBAccess();
    ~DBAccess() override;
    DBAccess(const DBAccess&) = delete;
    DBAccess& operator=(const DBAccess&) = delete;

    // Replaces the copy and rebuilds both views; views taken before no longer hold.
    void load(const std::uint8_t* bytes, std::uint64_t length);

    const std::uint8_t* image() const override { return m_image.get(); }
    std::uint64_t length() const override { return m_length; }
    const DBN2KView* n2kSection() const override { return &m_n2k; }
    std::uint32_t pgnCount() const override { return m_n2k.pgns.count; }
    const DBN183View* n183Section() const override { return &m_n183; }
    // Bytes allocated for the copy: at least 8192.
    std::uint64_t capacity() const { return m_capacity; }

private:
    std::unique_ptr<std::uint8_t[]> m_image;
    std::uint64_t m_length = 0;
    std::uint64_t m_capacity = 0;
    DBN183View m_n183 {};
    DBN2KView m_n2k {};
};

// A DBAccess loaded from the given bytes on construction.
class DBAccessBuilder {
public:
    DBAccessBuilder(const std::uint8_t* bytes, std::uint64_t length);
    virtual ~DBAccessBuilder() = default;
    DBAccessBuilder(const DBAccessBuilder&) = delete;
    DBAccessBuilder& operator=(const DBAccessBuilder&) = delete;

    // Valid as long as this builder lives.
    IDBAccess& access() { return m_access; }
    bool loaded() const { return m_loaded; }

private:
    DBAccess m_access;
    bool m_loaded = false;
};

} // namespace StandardsLib
