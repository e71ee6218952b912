/*
 * Takes a closing view off its builder's list, if it has one.
 */
#include "standards/database/DBGridObserver.h"

#include "standards/database/DBBuilder.h"

namespace StandardsLib {

DBGridObserver::~DBGridObserver()
{
    if (builder_ != nullptr)
        builder_->removeGridObserver(this);
}

} // namespace StandardsLib
