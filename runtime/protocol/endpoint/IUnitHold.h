#pragma once
#include "runtime/protocol/codec/BemMessage.h"

namespace QCCompLib {

// Holds an end point to the unit a job was chosen for, from the job's first request to its last
// (a firmware run goes on for minutes while a lead may be moved to another unit). It is shown the
// header of every BEM message the end point's device sends, whether a command waits for it or
// not, before anyone takes it; once it has refused one (another unit sent it), the end point
// sends nothing more and the command that took that message as its answer fails, both with
// QVN_ERR_FW_WRONG_DEVICE.
class IUnitHold {
public:
    virtual ~IUnitHold() = default;
    // On the link's dispatching thread, while the message is being delivered: keep it short and
    // call nothing of the link. withPayload: the message carries more than its header.
    virtual void heard(const BemHeader& header, bool withPayload) = 0;
    // True once a message was refused.
    virtual bool refuses() const = 0;
    // The answer a command took is one that was refused.
    virtual bool refusedAnswer(const BemHeader& header) const = 0;
};

} // namespace QCCompLib
