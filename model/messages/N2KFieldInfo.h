#pragma once
#include <cstdint>
#include <string>

#include "standards/tables/FieldValue.h"
#include "standards/tables/LibN2KRows.h"

class N2KMsg;

// One decoded field of an NMEA 2000 message, as the message windows show it.
class IN2KFieldInfo {
public:
    virtual std::string rawText() const = 0;
    virtual bool unitsInValue() const = 0;
    virtual void setUnitsInValue(bool on) = 0;
    virtual std::string numberText() const = 0;
    virtual std::string name() const = 0;
    // userUnits: the value converted to the units mariners read (degrees Celsius, knots ...).
    virtual std::string valueText(bool userUnits) const = 0;
    virtual std::uint32_t bitWidth() const = 0;
    virtual std::string unitsText(bool userUnits) const = 0;

protected:
    ~IN2KFieldInfo() = default;
};

// Where one field lies in its message's payload and which definitions describe it. Held by
// value in the message's field list and valid while the message lives. The texts never throw:
// a field that the payload does not hold, or that is not byte aligned where its type needs it,
// shows an error text instead, because table cells are drawn by window code.
class N2KFieldInfo final : public IN2KFieldInfo {
public:
    explicit N2KFieldInfo(const N2KMsg* message)
        : m_message(message)
    {
    }

    void assign(std::uint32_t number, std::uint32_t bitOffset, const LibN2KPGNField_s* fieldRow, const LibN2KDD_s* dd)
    {
        m_number = number;
        m_bitOffset = bitOffset;
        m_fieldRow = fieldRow;
        m_dd = dd;
    }

    std::string rawText() const override;
    bool unitsInValue() const override { return m_unitsInValue != 0; }
    void setUnitsInValue(bool on) override { m_unitsInValue = on ? 1 : 0; }
    std::string numberText() const override;
    std::string name() const override;
    std::string valueText(bool userUnits) const override;
    std::uint32_t bitWidth() const override;
    std::string unitsText(bool userUnits) const override;

    // Bit offset / 8; throws std::runtime_error "N2KFieldInfo::Unaligned Byte Access" when the
    // offset is not a multiple of 8.
    std::uint32_t byteIndex() const;
    // Variable fields: the rest of the payload; fixed ones their bit length / 8. Throws the
    // same error for a field that does not start or end on a byte boundary.
    std::uint32_t byteSize() const;

    std::uint32_t number() const { return m_number; }
    std::uint32_t bitOffset() const { return m_bitOffset; }
    const LibN2KPGNField_s* fieldRow() const { return m_fieldRow; }
    const LibN2KDD_s* dd() const { return m_dd; }

private:
    std::string valueTextUnchecked(bool userUnits) const;
    // Marks the top codes the field's definition gives no meaning: "not available", "out of range".
    void applyTopCodes(FieldValue* value) const;
    // True when the field's lookup has a name for the value (of at most 8 bits).
    bool lookupNames(const FieldValue& value, const LibN2KFieldKind_s* kind) const;
    // The device function's name in the device class of the selecting field; null for none.
    const char* indirectLookupName(const FieldValue& value, const LibN2KFieldKind_s* kind) const;
    std::string indirectLookupText(const FieldValue& value, const LibN2KFieldKind_s* kind) const;
    bool readsBeyondPayload() const;

    const N2KMsg* m_message;
    std::uint32_t m_number = 0;
    std::uint32_t m_bitOffset = 0;
    const LibN2KPGNField_s* m_fieldRow = nullptr;
    const LibN2KDD_s* m_dd = nullptr;
    std::uint8_t m_unitsInValue = 0;
};
