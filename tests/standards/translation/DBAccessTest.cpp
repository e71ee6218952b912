/*
 * Checks how a database access object takes in a byte image and offers it as an NMEA 2000 section
 * and a sentence section. The cases load plain filler bytes, a builder-made gateway image and
 * images written block by block, then compare the length, the PGN count and the valid flags of the
 * two sections. The sections are views that belong to the loaded image, so they have to be judged
 * anew after a load.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GatewayDatabase.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBSections.h"
#include "standards/translation/access/DBAccess.h"

namespace db_access_test_cases {

using namespace StandardsLib;

namespace {

TEST(DBAccess, KeepsItsOwnCopyOfAtLeast8192Bytes)
{
    std::vector<std::uint8_t> bytes(100, 0x5A);
    DBAccess access;
    EXPECT_EQ(access.image(), nullptr);
    access.load(bytes.data(), bytes.size());
    EXPECT_EQ(access.length(), 100u);
    // The length stays the 100 bytes given, while the buffer behind it does not go below 8192.
    EXPECT_EQ(access.capacity(), 8192u);
    bytes.assign(100, 0); // the caller's buffer no longer matters
    EXPECT_EQ(access.image()[99], 0x5A);
    EXPECT_EQ(access.pgnCount(), 0u);
    EXPECT_FALSE(N2KSection_isValid(access.n2kSection()));
    EXPECT_FALSE(access.n183Section()->valid);
}

TEST(DBAccess, OnlyAGatewayDatabaseYieldsSections)
{
    const std::vector<std::uint8_t> gateway = gatewaydb::image();
    DBAccessBuilder built(gateway.data(), gateway.size());
    EXPECT_TRUE(built.loaded());
    EXPECT_TRUE(built.access().n2kSection()->valid);
    EXPECT_TRUE(built.access().n183Section()->valid);
    EXPECT_GT(built.access().pgnCount(), 10u);
    EXPECT_NE(N2KSection_findPGN(built.access().n2kSection(), 129025), nullptr);

    // A database of another type loads as an image, but neither section may become valid and the
    // PGN count stays 0.
    TestImage monitor;
    monitor.writeEngineMonitor("engines");
    const std::vector<std::uint8_t> bytes = monitor.bytes();
    DBAccessBuilder other(bytes.data(), bytes.size());
    EXPECT_EQ(other.access().pgnCount(), 0u);
    EXPECT_FALSE(other.access().n2kSection()->valid);
    EXPECT_FALSE(other.access().n183Section()->valid);
}

TEST(DBAccess, GatewayWithoutSentenceFieldsHasOnlyItsNmea2000Section)
{
    TestImage image;
    image.beginBlock(kDBTypeGateway, false);
    image.writeName("no fields");
    image.writeStamp();
    // Two sentence entries with zero field entries make the sentence section invalid, while two
    // PGNs with three fields are enough for the other one.
    image.writeEntries(kDBKeyN183Sentences, 2, kDBN183SentenceEntrySize, false);
    image.writeEntries(kDBKeyN183Fields, 0, kDBN183FieldEntrySize, false);
    image.writeEntries(kDBKeyN2KPGNs, 2, kDBN2KPGNEntrySize, false);
    image.writeEntries(kDBKeyN2KFields, 3, kDBN2KFieldEntrySize, false);
    image.endBlock(1);
    const std::vector<std::uint8_t> bytes = image.bytes();
    DBAccess access;
    access.load(bytes.data(), bytes.size());
    EXPECT_FALSE(access.n183Section()->valid);
    EXPECT_TRUE(access.n2kSection()->valid);
    EXPECT_EQ(access.pgnCount(), 2u);
}

TEST(DBAccess, ALoadReplacesTheViewsOfThePreviousOne)
{
    const std::vector<std::uint8_t> gateway = gatewaydb::image();
    DBAccess access;
    access.load(gateway.data(), gateway.size());
    ASSERT_TRUE(access.n2kSection()->valid);
    // Bytes that are no database must also clear the entry pointer, which would otherwise still
    // lead into the image of the first load.
    const std::vector<std::uint8_t> junk(300, 0xFF);
    access.load(junk.data(), junk.size());
    EXPECT_EQ(access.length(), 300u);
    EXPECT_FALSE(access.n2kSection()->valid);
    EXPECT_EQ(access.n2kSection()->pgns.entries, nullptr);
    EXPECT_EQ(access.pgnCount(), 0u);
}

} // namespace

} // namespace db_access_test_cases
