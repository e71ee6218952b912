#pragma once
#include <cstdint>
#include <string>

#include "standards/tables/CN183Rows.h"

class N183Msg;

// One value of a received NMEA 0183 sentence as the message windows show it.
class IN183FieldInfo {
public:
    virtual bool unitsInValue() const = 0;
    virtual void setUnitsInValue(bool on) = 0;
    virtual std::string numberText() const = 0;
    virtual std::string name() const = 0;
    virtual std::string valueText() const = 0;
    virtual std::string unitsText() const = 0;

protected:
    ~IN183FieldInfo() = default;
};

// The position of a value's first sentence field and the field table row that describes it.
// Held by value in the message's field list; the value text joins the sentence fields of the
// value (a latitude with its hemisphere, a time with colons, a number with its unit).
class N183FieldInfo final : public IN183FieldInfo {
public:
    explicit N183FieldInfo(const N183Msg* message)
        : m_message(message)
    {
    }

    void assign(std::uint32_t number, const CN183Field_s* definition)
    {
        m_number = number;
        m_definition = definition;
    }

    bool unitsInValue() const override { return m_unitsInValue != 0; }
    void setUnitsInValue(bool on) override { m_unitsInValue = on ? 1 : 0; }
    std::string numberText() const override;
    std::string name() const override;
    std::string valueText() const override;
    // Units are part of the value text.
    std::string unitsText() const override { return std::string(); }

    // 1-based: field 1 is the first field after the address field.
    std::uint32_t number() const { return m_number; }
    const CN183Field_s* definition() const { return m_definition; }

    // Sentence fields the value of a row occupies.
    static std::uint32_t span(const CN183Field_s& row);

private:
    const N183Msg* m_message;
    std::uint32_t m_number = 0;
    const CN183Field_s* m_definition = nullptr;
    std::uint8_t m_unitsInValue = 0;
};
