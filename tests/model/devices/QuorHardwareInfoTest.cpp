#include "model/devices/QuorHardwareInfo.h"

#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace quor_hardware_info_test_cases {

using QuorKitLib::HardwareInfoReply;
using QuorKitLib::QuorHardwareInfo;

namespace {

HardwareInfoReply reply(std::int32_t model, std::uint16_t subModel)
{
    HardwareInfoReply r {};
    r.modelId = model;
    r.subModelId = subModel;
    r.serialNumber = 123456;
    r.hardwareFields[0] = 0xAB;
    return r;
}

TEST(QuorHardwareInfoTest, FreshInformationIsUndefined)
{
    QuorHardwareInfo info;
    EXPECT_EQ(info.modelId(), 0xFFFF);
    EXPECT_EQ(info.subModelId(), 0xFFFF);
    EXPECT_EQ(info.platformId(), -1);
    EXPECT_EQ(info.architectureId(), 255);
    EXPECT_EQ(info.currentState(), 0);
    EXPECT_EQ(info.serialNumber(), 0u);
}

TEST(QuorHardwareInfoTest, BootloaderTextsNameTheHardware)
{
    struct Case {
        std::string text;
        int model;
        int subModel;
        int platform;
        int architecture;
    } cases[] = {
        { "QUOR-BOOT-1 [0]", 24, 2, 0, 9 },
        { "ELT-BOOT-1 [1]", 43, 41, 1, 11 },
        { "ELT-BOOT-1 [2]", 44, 34, 2, 12 },
        { "ELT-BOOT-1 [3]", 11, 4, 3, 12 },
        { "ELT-BOOT-F4 [4]", 48, 41, 4, 15 },
        { "x QUOR-BOOT-1 [6] [LM000E]", 14, 9, 6, 8 },
        { "QUOR-BOOT-1 [6][LM0007]", 7, 9, 6, 8 },
        { "QUOR-BOOT-1 [5] [LM0007]", 7, 3, 5, 8 },
        { "QUOR-BOOT-1 [5] [LM00", 0xFFFF, 3, -1, 255 }, // too short a model code
        { "QUOR-BOOT-1 [5]", 0xFFFF, 0xFFFF, -1, 255 }, // no load marker at all
        { "ELT-BOOT-F4 [8]", 52, 34, 8, 15 },
        { "ELT-BOOT-F4 [A]", 57, 4, 10, 15 },
        { "ELT-BOOT-F4 [B]", 58, 2, 11, 15 },
        { "ELT-BOOT-1 [E]", 63, 0xFFFF, -1, 255 },
        { "ZAV-1 (hv P8B5)", 24, 2, 0, 9 },
        // "equal" rows need the whole text
        { "ELT-BOOT-1 [1] ", 0xFFFF, 0xFFFF, -1, 255 },
        { "1.00", 0xFFFF, 0xFFFF, -1, 255 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuorHardwareInfo info;
        info.setFromModelVersion(c.text);
        EXPECT_EQ(info.modelVersionText(), c.text);
        EXPECT_EQ(info.modelId(), c.model);
        EXPECT_EQ(info.subModelId(), c.subModel);
        EXPECT_EQ(info.platformId(), c.platform);
        EXPECT_EQ(info.architectureId(), c.architecture);
    }
}

TEST(QuorHardwareInfoTest, ReplyCorrectsBoardRevisionSubModels)
{
    struct Case {
        int model;
        std::uint16_t received;
        int subModel;
        int platform;
        int architecture;
    } cases[] = {
        { 43, 0xCCCC, 41, 1, 11 },
        { 44, 661, 34, 2, 12 },
        { 11, 665, 4, 3, 12 },
        { 48, 0xCCCC, 0xCCCC, 4, 15 }, // other models keep what they sent
        { 50, 1, 1, 7, 255 },
        { 59, 1, 1, 12, 255 },
        { 99, 1, 1, -1, 255 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        devtest::TickScope clock(500);
        QuorHardwareInfo info;
        info.setFromReply(reply(c.model, c.received));
        EXPECT_EQ(info.subModelId(), c.subModel);
        EXPECT_EQ(info.platformId(), c.platform);
        EXPECT_EQ(info.architectureId(), c.architecture);
        EXPECT_EQ(info.currentState(), 5);
        EXPECT_EQ(info.serialNumber(), 123456u);
        EXPECT_EQ(info.reply().hardwareFields[0], 0xAB);
    }
}

TEST(QuorHardwareInfoTest, FamiliesWithoutAPlatformSubModelKeepThePlatform)
{
    QuorHardwareInfo info;
    info.setFromReply(reply(7, 0));
    EXPECT_EQ(info.platformId(), -1);
    EXPECT_EQ(info.architectureId(), 8);
    info.setFromReply(reply(7, 9));
    EXPECT_EQ(info.platformId(), 6);
    info.setFromReply(reply(14, 0));
    EXPECT_EQ(info.platformId(), 6);
}

TEST(QuorHardwareInfoTest, CopyKeepsTheStampAssignmentStampsNow)
{
    devtest::TickScope clock(1000);
    QuorHardwareInfo info;
    info.setFromReply(reply(24, 2));
    clock.set(20000);
    const QuorHardwareInfo copy(info);
    QuorHardwareInfo assigned;
    assigned = info;
    clock.set(31001);
    EXPECT_EQ(QuorHardwareInfo(copy).currentState(), 4);
    EXPECT_EQ(assigned.currentState(), 5);
    EXPECT_EQ(assigned.platformId(), 0);
    EXPECT_EQ(assigned.modelId(), 24);
}

} // namespace

} // namespace quor_hardware_info_test_cases
