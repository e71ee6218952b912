#pragma once
#include "model/messages/IMessageCollection.h"
#include "model/messages/MessageInterfaces.h"
#include "runtime/protocol/ebl/EBLTimeStamp.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace CommonLib {
class IGrid;
}

namespace QuorKitLib {

// One run of recorded traffic with the time stamp the log gave it.
class EBLElement : public IMessage, public IMessageCollection {
public:
    EBLElement(const EBLTimeStamp& stamp, std::int32_t variant);
    ~EBLElement() override = default;
    EBLElement(const EBLElement&) = delete;
    EBLElement& operator=(const EBLElement&) = delete;

    std::string key() override { return "key"; }
    std::shared_ptr<QuorZoz> toZoz() override;
    virtual int query1() { return 0; }
    virtual int query2() { return 0; }
    // "Timestamp" gets the time stamp's status colour as its text colour.
    bool cellTraits(std::size_t row, const std::string& column, CommonLib::GridCellTraits& traits) override;
    // The element as tables, chosen by its variant. The grid copies what it shows, so it stays
    // valid after the element is gone.
    virtual std::shared_ptr<CommonLib::IGrid> makeGrid();

    std::uint64_t timestamp() const { return m_stamp.time; }
    const EBLTimeStamp& timeStamp() const { return m_stamp; }
    const std::uint8_t* data() const { return m_data.get(); }
    std::size_t length() const { return m_length; }
    std::int32_t createdVariant() const { return m_createdVariant; }
    std::int32_t variant() const { return m_variant; }
    // The payload byte at the index; 0 beyond the payload.
    std::uint8_t byteAt(std::size_t index) const { return index < m_length ? m_data[index] : 0; }

    // Copies the bytes in; a null pointer changes nothing.
    void setData(std::size_t length, const std::uint8_t* bytes);

    // The element an iterator without a document stands for: no payload, no valid time.
    static EBLElement& nullElement();

private:
    EBLTimeStamp m_stamp;
    std::int32_t m_createdVariant;
    std::int32_t m_variant;
    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_length = 0;
    std::size_t m_capacity = 0;
};

} // namespace QuorKitLib
