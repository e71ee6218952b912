#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Reads an escape-coded byte stream in which an escape byte followed by a start byte opens an
// element and one followed by an end byte closes it; every other escape pair stands for data.
class BDT_Deserialise {
public:
    enum Result_e : int {
        DataByte = 0, // the byte is data
        EscapedEscape = 1, // the escape byte itself is data
        EscapePending = 2,
        ElementStarted = 3,
        ElementByte = 4, // the byte went to (or was lost from) the element buffer
        ElementEnded = 5,
    };

    BDT_Deserialise(std::size_t capacity, std::uint8_t escape, std::uint8_t start, std::uint8_t end);
    virtual ~BDT_Deserialise() = default;

    // Classifies one byte. An element that outgrows the buffer is abandoned at the first byte
    // that does not fit.
    int feed(std::uint8_t byte);

    // The bytes of the element being read (or last read).
    virtual const std::vector<std::uint8_t>& elementBuffer() const { return m_element; }

    bool escapePending() const { return m_escapePending; }
    bool inElement() const { return m_inElement; }
    std::uint8_t escapeByte() const { return m_escape; }

private:
    void appendToElement(std::uint8_t byte);

    const std::size_t m_capacity;
    const std::uint8_t m_escape;
    const std::uint8_t m_start;
    const std::uint8_t m_end;
    bool m_escapePending = false;
    bool m_inElement = false;
    std::vector<std::uint8_t> m_element;
};

// The byte reader of .ebl logs: escape 0x1B, start 0x01, end 0x0A, elements of up to 1800 bytes.
class EBL_Deserialise : public BDT_Deserialise {
public:
    static constexpr std::size_t kElementCapacity = 1800;
    EBL_Deserialise();
};
