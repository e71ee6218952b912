#include "runtime/protocol/ebl/EBLElement.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"
#include "runtime/protocol/view/ByteGridAdapters.h"

namespace QuorKitLib {

// The grid is picked by the element's variant. Runs of recorded traffic and every variant
// without a grid of its own show as plain bytes.
std::shared_ptr<CommonLib::IGrid> EBLElement::makeGrid()
{
    std::vector<std::uint8_t> bytes(m_data.get(), m_data.get() + m_length);
    if (m_variant == kVariantEblElement)
        return std::make_shared<EBLElementGridAdapter>(std::move(bytes), 1);
    return std::make_shared<QuorZozGridAdapter>(std::move(bytes), 1);
}

} // namespace QuorKitLib
