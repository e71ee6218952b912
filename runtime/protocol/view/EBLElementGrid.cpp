#include "runtime/protocol/ebl/EBLElement.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"
#include "runtime/protocol/view/BST95MsgGridAdapter.h"
#include "runtime/protocol/view/BemMsgGridAdapter.h"
#include "runtime/protocol/view/ByteGridAdapters.h"
#include "runtime/protocol/view/ElementGridBytes.h"
#include "runtime/protocol/view/RecordedMessageGrids.h"

namespace QuorKitLib {

// The grid is picked by the element's variant. Runs of recorded traffic and every variant
// without a grid of its own show as plain bytes. Every grid copies what it shows of the
// element (bytes and time stamp), so it stays valid after the element and its document.
std::shared_ptr<CommonLib::IGrid> EBLElement::makeGrid()
{
    std::vector<std::uint8_t> bytes = elementGridBytes(m_createdVariant, m_variant, m_data.get(), m_length);
    if (m_variant == kVariantEblElement)
        return std::make_shared<EBLElementGridAdapter>(std::move(bytes), 1);
    if (m_variant == kVariantN183)
        return makeN183MsgGrid(bytes);
    if (m_variant >= kVariantBemFirst && m_variant <= kVariantBemLast)
        return std::make_shared<BemMsgGridAdapter>(std::move(bytes), m_stamp, 1);
    if (m_variant == kVariantN2K)
        return std::make_shared<RecordedN2KMsgGridAdapter>(bytes, m_stamp);
    if (m_variant == kVariantCanFrame95)
        return std::make_shared<BST95MsgGridAdapter>(std::move(bytes), this, 1);
    return std::make_shared<QuorZozGridAdapter>(std::move(bytes), 1);
}

} // namespace QuorKitLib
