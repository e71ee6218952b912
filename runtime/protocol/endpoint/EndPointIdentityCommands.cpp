/*
 * Forwards the identity and CAN configuration operations, and assembles the combined configuration
 * record from three separate field requests. Simple operations go through runCommand, which takes
 * its time-out from the command class. The combined read calls the public field getters one after
 * another, using a local record that is copied into the caller's.
 */
#include "runtime/protocol/commands/IdentityCommands.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace QCCompLib {

namespace {

// Copies a device text into a configuration slot, cut to the slot and always terminated.
void copyFieldText(char* slot, const CanInfoFieldResult& field)
{
    // field.text must be terminated, since strlen runs before the cut. One place is kept for the
    // terminator: a text of exactly kConfigInfoTextSize characters loses its last one.
    const std::size_t length = std::min<std::size_t>(std::strlen(field.text), kConfigInfoTextSize - 1);
    std::memcpy(slot, field.text, length);
    slot[length] = '\0';
}

std::string textOrEmpty(const char* text)
{
    // Building a std::string from a null pointer is undefined behaviour, so a null text is turned
    // into an empty one first.
    return std::string(text != nullptr ? text : "");
}

} // namespace

int EndPoint::getSupportedPGNList(SupportedPgnListResult* result)
{
    return runCommand<GetSupportedPGNList>(result);
}

int EndPoint::getNMEAProductInfo(ProductInfoResult* result)
{
    return runCommand<GetNMEAProductInfo>(result);
}

int EndPoint::getNMEAProductInfo(ProductInfoResult* result, int retries)
{
    // Built directly so that the caller's count can follow the time-out. A negative count becomes
    // 0; cast as it is, -1 would turn into 4294967295 repetitions.
    GetNMEAProductInfo command(frontend(), result, cipher(), timeoutFor(GetNMEAProductInfo::kDefaultTimeoutMs),
        retries > 0 ? static_cast<std::uint32_t>(retries) : 0u);
    return run(command);
}

int EndPoint::getCANConfig(CanConfigResult* result)
{
    return runCommand<GetCANConfig>(result);
}

int EndPoint::setCANConfig(
    std::uint8_t preferredAddress, std::uint8_t systemInstance, std::uint8_t deviceInstance, CanConfigResult* result)
{
    return runCommand<SetCANConfig>(result, preferredAddress, systemInstance, deviceInstance);
}

int EndPoint::getCANInfoField1(CanInfoFieldResult* result)
{
    return runCommand<GetCANInfoField1>(result);
}

int EndPoint::setCANInfoField1(const char* text, CanInfoFieldResult* result)
{
    return runCommand<SetCANInfoField<41027>>(result, textOrEmpty(text));
}

int EndPoint::getCANInfoField2(CanInfoFieldResult* result)
{
    return runCommand<GetCANInfoField2>(result);
}

int EndPoint::setCANInfoField2(const char* text, CanInfoFieldResult* result)
{
    return runCommand<SetCANInfoField<41028>>(result, textOrEmpty(text));
}

int EndPoint::getCANInfoField3(CanInfoFieldResult* result)
{
    return runCommand<GetCANInfoField3>(result);
}

// Stops at the first failing request and returns its code. Slots filled before that keep their new
// text, so the record may be partly updated.
int EndPoint::getNMEAConfigInfo(ConfigInfoResult* result)
{
    CanInfoFieldResult scratch {};
    int code = getCANInfoField1(&scratch);
    if (code != 0)
        return code;
    copyFieldText(result->installationDescription1, scratch);

    // Cleared because the answer is decoded into a record that is not reset first; the previous
    // text must not show through.
    scratch = CanInfoFieldResult {};
    code = getCANInfoField2(&scratch);
    if (code != 0)
        return code;
    copyFieldText(result->installationDescription2, scratch);

    scratch = CanInfoFieldResult {};
    code = getCANInfoField3(&scratch);
    if (code != 0)
        return code;
    copyFieldText(result->manufacturerInformation, scratch);
    // The head comes from the third answer alone and is written only when all three requests
    // succeeded.
    result->head = scratch.head;
    return 0;
}

} // namespace QCCompLib
