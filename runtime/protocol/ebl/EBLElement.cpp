/*
 * Holds one run's time stamp with a copy of its bytes, and passes them on as a QuorZoz or as the
 * text colour of the "Timestamp" column.
 */
#include "runtime/protocol/ebl/EBLElement.h"

#include "common/tables/GridCellTraits.h"
#include "model/messages/QuorZoz.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"

#include <cstring>

namespace QuorKitLib {

EBLElement::EBLElement(const EBLTimeStamp& stamp, std::int32_t variant)
    : m_stamp(stamp)
    , m_createdVariant(variant)
    , m_variant(variant)
{
}

std::shared_ptr<QuorZoz> EBLElement::toZoz()
{
    return std::make_shared<QuorZoz>(m_data.get(), m_length, m_length);
}

bool EBLElement::cellTraits(std::size_t, const std::string& column, CommonLib::GridCellTraits& traits)
{
    if (column != "Timestamp")
        return false;
    traits.setTextColour(m_stamp.statusColour());
    return true;
}

void EBLElement::setData(std::size_t length, const std::uint8_t* bytes)
{
    if (!bytes)
        return;
    // The buffer only grows: 3 bytes after 8 reuse it, and the 5 old ones stay behind m_length,
    // where byteAt gives 0.
    if (length > m_capacity) {
        m_data = std::make_unique<std::uint8_t[]>(length);
        m_capacity = length;
    }
    if (length)
        std::memcpy(m_data.get(), bytes, length);
    m_length = length;
}

// Built on the first call; every caller shares this one object.
EBLElement& EBLElement::nullElement()
{
    static EBLElement element(EBLTimeStamp {}, kVariantNull);
    return element;
}

} // namespace QuorKitLib
