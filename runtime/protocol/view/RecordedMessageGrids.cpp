#include "runtime/protocol/view/RecordedMessageGrids.h"

#include "model/messages/N183Msg.h"
#include "model/messages/N183MsgGridAdapter.h"
#include "model/messages/N2KMsg.h"
#include "model/messages/QuorZoz.h"

#include <string>

namespace QuorKitLib {

RecordedN2KMsgGridAdapter::RecordedN2KMsgGridAdapter(
    const std::vector<std::uint8_t>& bytes, const EBLTimeStamp& recorded)
    : RecordedStampHolder { ElementStampCells(recorded) }
    , N2KMsgGridAdapter(N2KMsg(QuorZoz(bytes.data(), bytes.size(), bytes.size())), &cells)
{
}

std::shared_ptr<CommonLib::IGrid> makeN183MsgGrid(const std::vector<std::uint8_t>& bytes)
{
    // The sentence is copied by the message; this copy only has to last the construction.
    std::string text(bytes.begin(), bytes.end());
    const N183SentenceView view { 0, text.size(), text.size(), text.data() };
    return std::make_shared<N183MsgGridAdapter>(N183Msg(view));
}

} // namespace QuorKitLib
