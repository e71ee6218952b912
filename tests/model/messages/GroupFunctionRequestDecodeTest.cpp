// The group-function requests the program sends read back, through the message model, as the
// function, PGN and field pairs they were built with.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "N2KTestMessages.h"
#include "common/errors/QVNErrorCode.h"
#include "model/messages/N2KMsg.h"
#include "standards/requests/GroupFunctionRequest.h"

using namespace StandardsLib;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Wraps the request's payload in a message from source 0 and lists its decoded fields as name and
// value. A vector keeps order and repeats, which matters because "Parameter" occurs once per pair
// in a command.
Fields fieldsOf(const GroupFunctionRequest& request)
{
    const std::vector<std::uint8_t> payload(request.payload.data, request.payload.data + request.payload.length);
    N2KMsg m = n2ktest::message(
        commandPgn(), payload, 0x00, static_cast<std::uint8_t>(request.destination), commandPriority());
    Fields fields;
    for (unsigned i = 0; i < m.fieldCount(); ++i)
        fields.emplace_back(m.fieldAt(i)->name(), m.fieldAt(i)->valueText(false));
    return fields;
}

} // namespace

TEST(GroupFunctionRequestDecode, RequestsDecodeAsTheirFunctionPgnAndPairs)
{
    GroupFunctionRequest request;
    // The instance 21 is split over two fields: the low three bits give 5 and the remaining bits
    // give 2, since 2 * 8 + 5 = 21. That is why one call yields two parameter pairs, for fields 3
    // and 4. The low four bits of 0xF8 come back as Priority 8.
    ASSERT_EQ(commandDeviceInstance(request, 0x23, 21, 0xF8), QVN_SUCCESS);
    EXPECT_EQ(fieldsOf(request),
        (Fields { { "Function Code", "1 (Command)" }, { "PGN", "60928 (ISO Address Claim)" },
            { "Priority", "8 (Leave unchanged)" }, { "Reserved", "" }, { "Number of Parameters", "2" },
            { "Parameter", "3" }, { "Device Instance Lower", "5" }, { "Parameter", "4" },
            { "Device Instance Upper", "2" } }));

    const std::uint8_t instance[] = { 0x02 };
    const std::uint8_t angle[] = { 0x10, 0x27 };
    // The angle bytes are little-endian: 0x2710 is 10000, shown as 1.0000 at a resolution of
    // 0.0001.
    ASSERT_EQ(writeField(request, 0x10, 127245, 9, 1, instance, 4, angle), QVN_SUCCESS);
    EXPECT_EQ(fieldsOf(request),
        (Fields { { "Function Code", "5 (Write Fields)" }, { "PGN", "127245 (Rudder)" }, { "Unique ID", "9" },
            { "Number of Selection Pairs", "1" }, { "Number of Parameters", "1" }, { "Selection Parameter", "1" },
            { "Instance", "2" }, { "Parameter", "4" }, { "Angle Order", "1.0000" } }));

    // A read names the wanted field without a value, so the list ends at "Parameter". The request
    // still held the longer write before this call, so anything left over from it would appear as
    // extra fields.
    ASSERT_EQ(readField(request, 0x10, 127245, 7, 1, instance, 5), QVN_SUCCESS);
    EXPECT_EQ(fieldsOf(request),
        (Fields { { "Function Code", "3 (Read Fields)" }, { "PGN", "127245 (Rudder)" }, { "Unique ID", "7" },
            { "Number of Selection Pairs", "1" }, { "Number of Parameters", "1" }, { "Selection Parameter", "1" },
            { "Instance", "2" }, { "Parameter", "5" } }));
}

TEST(GroupFunctionRequestDecode, CommandedNameFieldsAndTextsReadBackAsSent)
{
    GroupFunctionRequest request;
    // Instance 0xFE: Device Instance Lower 6 and Upper 31, which a NAME field holds as values.
    ASSERT_EQ(commandDeviceInstance(request, 0x23, 0xFE, 0xF8), QVN_SUCCESS);
    const Fields instance = fieldsOf(request);
    // Stops the test before the fixed indexes 6 and 8 are used on a shorter list.
    ASSERT_EQ(instance.size(), 9u);
    EXPECT_EQ(instance[6], (std::pair<std::string, std::string> { "Device Instance Lower", "6" }));
    EXPECT_EQ(instance[8], (std::pair<std::string, std::string> { "Device Instance Upper", "31" }));

    // All four bits of System Instance are set. The pattern must read back as the number 15, not
    // as a field without data.
    const std::uint8_t system[] = { 0x0F };
    ASSERT_EQ(commandField(request, 0x23, 60928, 8, 1, system, 0xF8), QVN_SUCCESS);
    EXPECT_EQ(fieldsOf(request).back(), (std::pair<std::string, std::string> { "System Instance", "15" }));

    // An installation description: a length-prefixed ASCII text.
    const std::string text = "YD:VOLUME 60";
    // The length byte counts itself and the type byte 0x01 as well as the text: 12 characters give
    // 14. The same 14 is the value size passed to commandField.
    std::vector<std::uint8_t> value { static_cast<std::uint8_t>(text.size() + 2), 0x01 };
    value.insert(value.end(), text.begin(), text.end());
    ASSERT_EQ(commandField(request, 0x23, 126998, 2, static_cast<std::uint8_t>(value.size()), value.data(), 0xF8),
        QVN_SUCCESS);
    EXPECT_EQ(fieldsOf(request),
        (Fields { { "Function Code", "1 (Command)" }, { "PGN", "126998 (Configuration Information)" },
            { "Priority", "8 (Leave unchanged)" }, { "Reserved", "" }, { "Number of Parameters", "1" },
            { "Parameter", "2" }, { "Installation Description #2", "YD:VOLUME 60" } }));
}
