/*
 * Decides whether the device that answered is the one a firmware run was chosen for, and words the
 * outcome for the user. The answer's texts are put through the same record class as the chosen
 * device's, so both serial numbers are compared in one form. The version helpers turn thousandths
 * into text and tell an unchanged version from an unexpected one.
 */
#include "app/maintenance/firmware/AttachedDeviceIdentity.h"

#include "common/errors/QVNErrorCode.h"
#include "model/devices/NMEADeviceInfo.h"

#include <cstdio>
#include <cstring>

namespace BLLayer {

namespace {

std::string unitText(const std::string& modelText, const std::string& serial, int model, bool withModel)
{
    std::string text = modelText + " (SID " + serial + ")";
    if (withModel)
        text += ", model " + std::to_string(model);
    return text;
}

} // namespace

AnsweringDevice compareWithChosen(const ProductInfoResult& reply, const QuorKitLib::NMEADeviceInfo& chosen)
{
    // The serial number as the record holds it, read from the same text; the serial and model of
    // the answer's header where the record kept those of the device's own answers.
    QuorKitLib::ProductInfoRecord texts {};
    // The copies below take their length from the destination, so a shorter source field would be
    // read past its end.
    static_assert(sizeof texts.modelSerialCode == sizeof reply.info.modelSerialCode);
    std::memcpy(texts.modelId, reply.info.modelId, sizeof texts.modelId);
    std::memcpy(texts.modelSerialCode, reply.info.modelSerialCode, sizeof texts.modelSerialCode);
    QuorKitLib::NMEAProductInfo seen;
    seen.setFromRecord(texts);
    const QuorKitLib::NMEAProductInfo product = chosen.productInfo();
    const QuorKitLib::QuorHardwareInfo hardware = chosen.hardwareInfo();
    const bool headerKnown = chosen.hardwareInfoState() == QuorKitLib::ITEM_VALID;
    const auto answeredModel = static_cast<int>(reply.head.header.modelId);
    AnsweringDevice device;
    // The serial text must always match. The header's serial and model count only when the
    // record's hardware information is valid; without it, the serial text alone decides.
    device.isChosen = seen.modelSerialCode() == product.modelSerialCode()
        && (!headerKnown
            || (reply.head.header.serialId == hardware.serialNumber() && answeredModel == hardware.modelId()));
    device.answered = unitText(seen.modelId(), seen.modelSerialCode(), answeredModel, headerKnown);
    device.chosen = unitText(product.modelId(), product.modelSerialCode(), hardware.modelId(), headerKnown);
    return device;
}

std::string firmwareVersionText(int thousandths)
{
    // Room for any int: the longest result, "-2147483.648", takes 12 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", thousandths / 1000.0);
    return text;
}

int versionNotTakenCode(int runs, int ranBefore)
{
    // Meant for a version already known to differ from the written one. With 2010 before and 2020
    // written, 2010 now is unchanged and 2015 is unexpected.
    return runs == ranBefore ? QVN_ERR_FW_VERSION_UNCHANGED : QVN_ERR_FW_VERSION_UNEXPECTED;
}

std::string versionNotTakenText(int written, int runs)
{
    return "Version " + firmwareVersionText(written) + " was written, but the device runs version "
        + firmwareVersionText(runs) + " now: the update did not take";
}

} // namespace BLLayer
