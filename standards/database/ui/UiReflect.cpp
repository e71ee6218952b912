/*
 * Takes a dying reflector off its client's list; when detached, the cast yields null and nothing
 * happens.
 */
#include "standards/database/ui/UiReflect.h"

#include "standards/database/ui/UiClientBase.h"

namespace QuorKitLib {

UiReflect::~UiReflect()
{
    if (auto* client = dynamic_cast<UiClientBase*>(attached_))
        client->removeReflector(this);
}

} // namespace QuorKitLib
