#pragma once
// For the files that forward EndPoint's command operations: builds each command from the
// numbers its class declares, so a time-out or a repetition count is written once, in the class.
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace QCCompLib {

template <typename C, typename = void> constexpr bool kDeclaresRetries = false;
template <typename C> constexpr bool kDeclaresRetries<C, std::void_t<decltype(C::kDefaultRetries)>> = true;

// A class whose repetitions the end point passes in: it declares kDefaultRetries and takes the
// count right after the time-out. Classes that fix their repetitions themselves take none.
template <typename C, typename Result, typename... Params>
concept TakesRetriesFromEndPoint = kDeclaresRetries<C> && std::is_constructible_v<C, std::shared_ptr<MsgFrontend>,
    Result*, Encrypt*, std::uint32_t, std::uint32_t, Params...>;

template <typename C, typename Result, typename... Params> C EndPoint::makeCommand(Result* result, Params... params)
{
    const std::uint32_t timeoutMs = timeoutFor(C::kDefaultTimeoutMs);
    if constexpr (TakesRetriesFromEndPoint<C, Result, Params...>)
        return C(frontend(), result, cipher(), timeoutMs, C::kDefaultRetries, params...);
    else
        return C(frontend(), result, cipher(), timeoutMs, params...);
}

template <typename C, typename Result, typename... Params> int EndPoint::runCommand(Result* result, Params... params)
{
    C command = makeCommand<C>(result, params...);
    return run(command);
}

} // namespace QCCompLib
