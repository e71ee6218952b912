#include "app/firmware/programming/protocol/UnitHold.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace unit_hold_test_cases {

using QuorKitLib::FlashLedger;
using QuorKitLib::UnitHold;

constexpr std::uint32_t kChosen = 1234567;
constexpr std::uint32_t kModel = 7;

// A message as the device's end point hears it: its id (the bootloader's replies are 0xA5xx and
// 0xA7xx, the application's the others), its serial number and model, and whether it carries a
// payload.
struct Heard {
    std::uint32_t messageId;
    std::uint32_t serial;
    std::uint32_t model;
    bool withPayload;
    std::int32_t error = 0;
};

BemHeader headerOf(const Heard& message)
{
    return BemHeader { message.messageId, 1, message.model, message.serial, message.error };
}

struct Case {
    const char* name;
    std::optional<std::uint32_t> recordModel; // the model the device's record holds
    std::vector<Heard> before; // heard first, all taken
    Heard heard;
    bool refused;
    const char* told; // the unit as the user reads it, when refused
    // The program heard the unit's application name its serial number before the job.
    bool namedBefore = false;
};

const Case kCases[] = {
    { "the_chosen_unit", kModel, {}, { 0xA0F2, kChosen, kModel, true }, false, "" },
    { "another_serial", kModel, {}, { 0xA300, 3000000000u, kModel, true }, true, "a device of SID 3000000000" },
    { "another_model_of_the_same_serial", kModel, {}, { 0xA300, kChosen, 24, true }, true,
        "a device of another model (SID 1234567, model 24)" },
    // An application's message that names no serial number is taken until the application was heard
    // naming it, in a message of either form (a header alone, or with a payload), in the job or
    // before it; from then on it is another unit's, whatever its form.
    { "no_serial_before_the_application_named_it", kModel, {}, { 0xA301, 0, kModel, false }, false, "" },
    { "no_serial_once_a_message_of_its_form_named_it", kModel, { { 0xA300, kChosen, kModel, true } },
        { 0xA304, 0, kModel, true }, true, "a device that names no serial number (SID 0)" },
    { "header_only_naming_no_serial_once_a_payload_named_it", kModel, { { 0xA300, kChosen, kModel, true } },
        { 0xA301, 0, kModel, false }, true, "a device that names no serial number (SID 0)" },
    { "payload_naming_no_serial_once_a_header_only_named_it", kModel, { { 0xA301, kChosen, kModel, false } },
        { 0xA300, 0xFFFFFFFFu, kModel, true }, true, "a device that names no serial number (SID 4294967295)" },
    { "all_ones_once_its_form_named_it", kModel, { { 0xA301, kChosen, kModel, false } },
        { 0xA302, 0xFFFFFFFFu, kModel, false }, true, "a device that names no serial number (SID 4294967295)" },
    { "no_serial_where_the_application_named_it_before_the_job", kModel, {}, { 0xA301, 0, kModel, false }, true,
        "a device that names no serial number (SID 0)", true },
    { "bootloader_naming_no_serial_where_the_application_named_it_before_the_job", kModel, {},
        { 0xA503, 0, kModel, false }, false, "", true },
    // The bootloader's own replies that name none are the programming's to hold, whatever the
    // application's replies named.
    { "bootloader_reply_naming_no_serial", kModel,
        { { 0xA300, kChosen, kModel, true }, { 0xA503, kChosen, kModel, false } }, { 0xA503, 0, kModel, false },
        false, "" },
    { "bootloader_reply_of_another_serial", kModel, {}, { 0xA702, 3000000000u, kModel, true }, true,
        "a device of SID 3000000000" },
    // A header-only bootloader message of model 40 is the bootloader's own; with a payload it is not.
    { "bootloader_header_only_of_model_40", kModel, { { 0xA500, kChosen, kModel, true } },
        { 0xA500, kChosen, 40, false }, false, "" },
    { "bootloader_payload_of_model_40", kModel, { { 0xA500, kChosen, kModel, true } }, { 0xA701, kChosen, 40, true },
        true, "a device of another model (SID 1234567, model 40)" },
    // Without the model in the record, the first reply naming the serial number gives it.
    { "model_taken_from_the_first_reply", std::nullopt, { { 0xA300, kChosen, 24, true } },
        { 0xA304, kChosen, 25, true }, true, "a device of another model (SID 1234567, model 25)" },
    // An error reply is the unit's as much as any other.
    { "error_reply_of_another_unit", kModel, {}, { 0xA301, 3000000000u, kModel, false, -1 }, true,
        "a device of SID 3000000000" },
};

class AMessageHeard : public ::testing::TestWithParam<Case> { };

TEST_P(AMessageHeard, IsTheChosenUnitsOrRefusedWithTheUnitItCameFrom)
{
    const Case& c = GetParam();
    UnitHold hold(kChosen, c.recordModel, c.namedBefore);
    for (const Heard& message : c.before)
        hold.heard(headerOf(message), message.withPayload);
    ASSERT_FALSE(hold.refuses());
    hold.heard(headerOf(c.heard), c.heard.withPayload);
    EXPECT_EQ(hold.refuses(), c.refused);
    EXPECT_EQ(hold.refusedAnswer(headerOf(c.heard)), c.refused);
    EXPECT_EQ(hold.refusedUnitText(), c.told);
    // Messages taken stay taken: a command's answer is refused only where the hold refused it.
    for (const Heard& message : c.before)
        EXPECT_FALSE(hold.refusedAnswer(headerOf(message)));
}

INSTANTIATE_TEST_SUITE_P(Messages, AMessageHeard, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The hold's record: what other units acknowledged while it held the run, message by message, and
// the chosen unit's configuration sector as the write-back noted it; merged into the
// programming's record, each unit is one.
TEST(UnitHoldRecord, KeepsWhatEachUnitAcknowledged)
{
    UnitHold hold(kChosen, kModel);
    hold.heard(headerOf({ 0xA301, kChosen, kModel, false }), false); // its sector erased
    hold.heard(headerOf({ 0xA302, kChosen, kModel, false }), false); // a page written
    hold.heard(headerOf({ 0xA302, 3000000000u, kModel, false }), false); // a page written
    hold.heard(headerOf({ 0xA302, 3000000000u, kModel, false, -5 }), false); // refused: nothing
    hold.heard(headerOf({ 0xA303, 3000000000u, kModel, true }), true); // finalised
    hold.heard(headerOf({ 0xA702, 2000000000u, 24, true }), true); // a block, from a third unit
    EXPECT_EQ(hold.refusedUnitText(), "a device of SID 3000000000");

    FlashLedger programming;
    programming.note(true, kChosen, kModel, FlashLedger::Change_e::Erased);
    programming.startWritePass(9);
    for (int block = 0; block < 9; ++block)
        programming.note(true, kChosen, kModel, FlashLedger::Change_e::BlockWritten);
    programming.note(true, kChosen, kModel, FlashLedger::Change_e::Finalised);
    programming.merge(hold.record());

    const auto& units = programming.units();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_TRUE(units[0].chosen);
    EXPECT_TRUE(units[0].erased && units[0].finalised);
    EXPECT_EQ(units[0].blocks, 9u);
    EXPECT_TRUE(units[0].configErased);
    EXPECT_EQ(units[0].configPages, 1u);
    EXPECT_FALSE(units[0].configFinalised);
    EXPECT_EQ(units[1].serial, 3000000000u);
    EXPECT_FALSE(units[1].erased || units[1].configErased);
    EXPECT_EQ(units[1].configPages, 1u);
    EXPECT_TRUE(units[1].configFinalised);
    EXPECT_EQ(units[2].serial, 2000000000u);
    EXPECT_EQ(units[2].model, 24u);
    EXPECT_EQ(units[2].blocks, 1u);
    EXPECT_EQ(programming.passBlocks(), 9u);
}

// Another unit's answers count as answers to the job's requests, each one; its reports do not,
// nor does its answer to the operating mode, which the watch of the port asks (which unit answers
// there) while a job runs, never the job. Each of them is refused all the same.
TEST(UnitHoldRecord, CountsAnotherUnitsAnswersToTheJobsRequestsOnly)
{
    struct Case {
        const char* what;
        Heard message;
        std::uint64_t answers;
    };
    const Case cases[] = {
        { "the baud rate", { 0xA017, 0, kModel, true }, 1 },
        { "the CAN configuration", { 0xA042, 3000000000u, kModel, true }, 1 },
        { "a page acknowledged", { 0xA302, 0xFFFFFFFFu, kModel, false }, 1 },
        { "a block read by the bootloader", { 0xA702, 3000000000u, 40, true }, 1 },
        { "the operating mode", { 0xA011, 0, kModel, true }, 0 },
        { "a status report", { 0xA0F2, 3000000000u, kModel, true }, 0 },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        UnitHold hold(kChosen, kModel, true);
        hold.heard(headerOf(item.message), item.message.withPayload);
        EXPECT_TRUE(hold.refuses());
        const auto units = hold.record().units();
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0].answers, item.answers);
    }
}

} // namespace unit_hold_test_cases
