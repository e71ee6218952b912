/*
 * Builds an engine monitor component over a fake gauge source, changes its selectors, writes it to
 * a database image and reads the bytes back. The EngineMonitor fixture owns the tree, and its
 * write method numbers the nodes before it emits the blocks. Some tests look at single bytes
 * through DBAnlg, following the record index stored in each input entry to its configuration
 * record. Others load an image into a second fixture and compare its output with the original
 * bytes, so a selector that is lost on loading shows up as a difference. The last ones feed
 * records and counts that do not match the room available.
 */
#include <gtest/gtest.h>

#include "standards/database/DBComponent.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBSections.h"
#include "standards/database/FakeGauges.h"
#include "standards/database/TreeNode.h"

#include <cstring>
#include <map>

namespace db_el_anlg_in_test_cases {

using namespace StandardsLib;

namespace {

// Holds a populated component below a root. Passing a gauge source lets a test decide which gauges
// the component can find; by default it gets a FakeGaugeSource of its own.
struct EngineMonitor {
    explicit EngineMonitor(std::shared_ptr<FakeGaugeSource> gauges = std::make_shared<FakeGaugeSource>())
        : gauges(std::move(gauges))
    {
        // The component is hung below the root before it is populated, so the inputs are created
        // in a tree that write can number from the root.
        root.addShared(anlg);
        anlg->populate();
    }

    // Has to stay declared before anlg: members are initialised in order of declaration, and the
    // initialiser of anlg reads this pointer. With the order reversed, the component would be
    // given a pointer that is not yet constructed.
    std::shared_ptr<FakeGaugeSource> gauges;
    DBComponent root { "Engine" };
    std::shared_ptr<DBEl_AnlgIns> anlg = std::make_shared<DBEl_AnlgIns>(0, "AnlgIns", nullptr, gauges);

    // Produces the complete image. It renumbers on every call, so a test may change selectors,
    // write, change them again and write once more.
    std::vector<std::uint8_t> write()
    {
        root.assignFinalIndexes();
        TestImage image;
        image.beginBlock(kDBTypeEngineMonitor, false);
        image.writeName("Engine");
        // The third block is opened and closed with a count of 0 and no entries. The count goes to
        // endBlock because it is known only after the entries have been written.
        for (const std::uint32_t key : { kDBKeyAnalogueInputs, kDBKeyAnalogueConfig, kDBKeyAnalogueThird }) {
            image.beginBlock(key, key != kDBKeyAnalogueThird);
            const int count = key == kDBKeyAnalogueThird ? 0 : anlg->writeEntries(image, key);
            image.endBlock(static_cast<std::uint32_t>(count));
        }
        image.endBlock(1);
        return image.bytes();
    }
};

TEST(DBAnlgInWrite, FreshComponentWritesThirteenInputsAndTheirRecords)
{
    EngineMonitor em;
    EXPECT_EQ(em.anlg->childCount(), 13u);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < em.anlg->childClients().size(); ++i)
        shown.push_back(em.anlg->childClients().at(i)->label());
    EXPECT_EQ(shown,
        (std::vector<std::string> { "BAT", "G1", "G2", "G3", "G4", "G5", "G6", "A1", "A2", "A3", "A4", "T1", "T2" }));
    const auto bytes = em.write();
    DBAnlg view;
    ASSERT_EQ(view.load(bytes.data(), bytes.size()), 0);
    ASSERT_EQ(view.inputCount(), 13u);
    ASSERT_EQ(view.configCount(), 13u);
    // Channel numbers in the order of the entries. They have gaps, so an entry's position is not
    // its channel: position 7 holds channel 14, which later tests rely on.
    const int ids[] = { 0, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19 };
    for (std::uint32_t i = 0; i < 13; ++i) {
        const std::uint8_t* input = view.inputEntry(i);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input[0], ids[i]);
        // From channel 12 upwards the second byte is the channel plus 8, so 14 gives 22 and 19
        // gives 27. Lower channels carry 0xFF.
        EXPECT_EQ(input[1], ids[i] >= 12 ? ids[i] + 8 : 0xFF);
        // Byte 7 is the position of the configuration record belonging to this input. In a fresh
        // component both run in step; the other tests still follow this byte instead of assuming
        // so.
        EXPECT_EQ(input[7], i);
        const std::uint8_t* config = view.configEntry(i);
        ASSERT_NE(config, nullptr);
        const std::uint32_t kind = dbReadU32(config + 4);
        // The record kind follows from the channel: 0 has none, 4 and 5 are pulse, 6 to 9 are
        // switch, and 14 to 19 are sender records.
        EXPECT_EQ(kind, ids[i] == 0 ? kAnlgRecordNone : ids[i] <= 5 ? kAnlgRecordPulse
                : ids[i] <= 9                                         ? kAnlgRecordSwitch
                                                                      : kAnlgRecordSender);
    }
    EXPECT_EQ(view.inputEntry(7)[1], 22); // G1
    EXPECT_EQ(view.inputEntry(7)[5], 3); // current feed "Auto"
    EXPECT_EQ(view.configEntry(0)[2], 200); // BAT's instance
}

TEST(DBAnlgInWrite, RatioAndLevelAreRoundedThousandths)
{
    // The text typed into a channel and the numbers expected in its record. For example, "12.3" on
    // channel 6 has to appear as 12300 thousandths and again as 123 tenths.
    struct Case {
        int channel;
        const char* text;
        std::uint32_t thousandths;
        // Compared for channels 6 and above only; the pulse channels 4 and 5 have 0 here as a
        // filler.
        std::uint32_t tenths;
    };
    const Case cases[] = {
        { 4, "0.05", 100, 0 }, // below the least ratio: 0.1
        { 5, "4.1", 4100, 0 },
        { 6, "12.3", 12300, 123 },
        { 7, "4.1", 4100, 41 },
        { 8, "0.3", 300, 3 },
    };
    EngineMonitor em;
    for (const Case& c : cases)
        em.anlg->input(c.channel)->value()->setText(c.text, false);
    const auto bytes = em.write();
    DBAnlg view;
    ASSERT_EQ(view.load(bytes.data(), bytes.size()), 0);
    for (std::uint32_t i = 0; i < view.inputCount(); ++i) {
        const std::uint8_t* input = view.inputEntry(i);
        for (const Case& c : cases) {
            // Cases are matched by the channel in byte 0, because the position of an entry says
            // nothing about its channel number.
            if (input[0] != c.channel)
                continue;
            const std::uint8_t* config = view.configEntry(input[7]);
            // Pulse records keep 60000 at offset 8 and the ratio at offset 12. Switch records keep
            // the level at offset 12 in thousandths and repeat it at offset 16 in tenths.
            if (c.channel <= 5) {
                EXPECT_EQ(dbReadU32(config + 8), 60000u);
                EXPECT_EQ(dbReadU32(config + 12), c.thousandths) << c.text;
            } else {
                EXPECT_EQ(config[10], 253);
                EXPECT_EQ(dbReadU32(config + 12), c.thousandths) << c.text;
                EXPECT_EQ(dbReadU32(config + 16), c.tenths) << c.text;
            }
        }
    }
}

TEST(DBAnlgInConflicts, SameParameterAndInstanceConflictUnlessReferencesDiffer)
{
    EngineMonitor em;
    DBEl_AnlgIn* g3 = em.anlg->input(16);
    DBEl_AnlgIn* g4 = em.anlg->input(17);
    // Oil temperature has no references: both read 255.
    g3->parameter()->selectCode(32);
    g4->parameter()->selectCode(32);
    // The selections above do not bring the statuses up to date for this test, so checkAll does
    // it. Both partners are marked, and the component's status is the sum over its inputs, 2 + 2.
    em.anlg->checkAll();
    EXPECT_EQ(g3->getStatus(), 2);
    EXPECT_EQ(g4->getStatus(), 2);
    EXPECT_EQ(g3->instance()->getStatus(), 2);
    EXPECT_EQ(em.anlg->getStatus(), 2 + 2 + 3 * 0);
    // Here the second argument is true and no checkAll follows, yet g3 has to drop to 0 although
    // only g4 was edited. A change to one input must therefore refresh its former partner too.
    g4->instance()->setText("3", true);
    EXPECT_EQ(g3->getStatus(), 0);

    // Fluid levels of two fluid types under one instance do not conflict.
    g3->parameter()->selectCode(45);
    g4->parameter()->selectCode(45);
    // Puts g4 back on the shared instance, so that from here on only the references can keep the
    // two inputs apart.
    g4->instance()->setText("0", false);
    g3->reference()->setValue(1, false);
    g4->reference()->setValue(2, false);
    // Makes sure the references really took the values 1 and 2. Otherwise a status of 0 below
    // could have some other cause.
    ASSERT_EQ(g3->reference()->getValue(), 1);
    ASSERT_EQ(g4->reference()->getValue(), 2);
    em.anlg->checkAll();
    EXPECT_EQ(g3->getStatus(), 0);
    g4->reference()->setValue(1, true);
    // With equal fluid types the two inputs clash again, this time with status 1 instead of the 2
    // seen for the temperature pair.
    EXPECT_EQ(g3->getStatus(), 1);
}

TEST(DBAnlgInLoad, AnImageSetsTheSelectorsBackAndWritesTheSameBytes)
{
    EngineMonitor first;
    // The changes are spread over pulse, switch and sender channels, so the round trip covers each
    // kind of record as well as flag, trigger, instance, reference, gauge and feed.
    first.anlg->input(4)->value()->setText("2.5", false);
    first.anlg->input(7)->parameter()->selectCodeAndFlag(27, 3);
    first.anlg->input(7)->trigger()->setValue(1, false);
    first.anlg->input(7)->value()->setText("13.7", false);
    first.anlg->input(15)->instance()->setText("4", false);
    first.anlg->input(16)->parameter()->selectCode(45);
    first.anlg->input(16)->reference()->setValue(2, false);
    first.anlg->input(17)->parameter()->selectCode(45);
    first.anlg->input(17)->gauge()->select("MY_TANK");
    first.anlg->input(17)->currentFeed()->setValue(2, false);
    EXPECT_TRUE(first.anlg->usesCustomGauge());
    const auto bytes = first.write();

    EngineMonitor second;
    // Checked before loading, so that the true result afterwards can come only from the image.
    EXPECT_FALSE(second.anlg->usesCustomGauge());
    second.anlg->load(bytes.data(), bytes.size());
    EXPECT_EQ(second.anlg->input(7)->parameter()->getSelectedFlag(), 3);
    EXPECT_EQ(second.anlg->input(17)->gauge()->getText(), "My tank");
    EXPECT_TRUE(second.anlg->usesCustomGauge());
    // Comparing whole images also covers the selectors that have no check of their own above.
    EXPECT_EQ(second.write(), bytes);

    // No engine monitor database: nothing changes.
    EngineMonitor third;
    TestImage gateway;
    gateway.writeGateway("gw");
    const auto other = gateway.bytes();
    third.anlg->load(other.data(), other.size());
    // The image holds a gateway only, so the loaded component must write the same bytes as one
    // that was just created.
    EXPECT_EQ(third.write(), EngineMonitor().write());
}

TEST(DBAnlgInWrite, TheGaugeBlockCarriesTheGaugesKey)
{
    EngineMonitor em;
    em.anlg->input(14)->gauge()->select("EQ22_L_T_3");
    ASSERT_EQ(em.anlg->input(14)->gauge()->getText(), "VDO, Temperature 150C");
    const auto bytes = em.write();
    DBAnlg view;
    ASSERT_EQ(view.load(bytes.data(), bytes.size()), 0);
    const std::uint8_t* g1 = view.configEntry(view.inputEntry(7)[7]);
    ASSERT_NE(g1, nullptr);
    // The key is read with the room left for the record as its limit, so a length field in the
    // record cannot lead the reader past the end of the image.
    EXPECT_EQ(SelectGauge::gaugeKeyOf(g1, view.configRoom(g1)), "EQ22_L_T_3");
}

TEST(DBAnlgInLoad, ASenderCurveNoCollectionKnowsIsWrittenBackAsTheDeviceSentIt)
{
    // The device's gauges come from a catalogue this program does not have.
    auto theirs = std::make_shared<FakeGaugeSource>();
    theirs->builtIn.push_back(std::make_shared<FakeGauge>("THEIR_CURVE", "Theirs, Temperature", 37, false, 5));
    EngineMonitor device(theirs);
    device.anlg->input(14)->gauge()->select("THEIR_CURVE");
    device.anlg->input(15)->gauge()->select("MY_OIL");
    const auto bytes = device.write();

    // The first pass has a catalogue without THEIR_CURVE. The second stands for no catalogue at
    // all: the null pointer is replaced by a source whose two lists are emptied, so neither of the
    // device's curves can be looked up.
    for (const auto& ours : { std::make_shared<FakeGaugeSource>(), std::shared_ptr<FakeGaugeSource>() }) {
        auto known = ours ? ours : std::make_shared<FakeGaugeSource>();
        if (!ours) {
            known->builtIn.clear();
            known->custom.clear();
        }
        EngineMonitor read(known);
        read.anlg->load(bytes.data(), bytes.size());
        EXPECT_EQ(read.anlg->input(14)->gauge()->getText(), "THEIR_CURVE") << "shown by its key";
        // Equal bytes mean that the curve data which came with the image was kept and written
        // again, as no catalogue entry could have supplied it.
        EXPECT_EQ(read.write(), bytes) << (ours ? "our catalogue" : "no catalogue");

        // Another gauge chosen: its own block is written.
        if (ours) {
            // Done only in the pass with a filled catalogue, since a gauge has to be found there
            // before its block can replace the loaded one.
            read.anlg->input(14)->gauge()->select("EQ21_L_T_2");
            const auto changed = read.write();
            DBAnlg view;
            ASSERT_EQ(view.load(changed.data(), changed.size()), 0);
            const std::uint8_t* g1 = view.configEntry(view.inputEntry(7)[7]);
            EXPECT_EQ(SelectGauge::gaugeKeyOf(g1, view.configRoom(g1)), "EQ21_L_T_2");
        }
    }
}

TEST(DBAnlgInLoad, GaugeKeyStaysInsideTheRecord)
{
    // Layout used below: key length at byte 26, number of points at byte 31, and the key after 32
    // bytes plus 16 for each point.
    std::vector<std::uint8_t> record(72, 0);
    record[1] = 37;
    record[26] = 8; // key length
    record[31] = 0; // no points: the key starts at 32
    std::memcpy(record.data() + 32, "Gauge123", 8);
    // With no points the key covers bytes 32 to 39, so a room of 40 is just enough. One byte less
    // gives an empty key, not a shortened one.
    EXPECT_EQ(SelectGauge::gaugeKeyOf(record.data(), 40), "Gauge123");
    EXPECT_EQ(SelectGauge::gaugeKeyOf(record.data(), 39), "");
    EXPECT_EQ(SelectGauge::gaugeKeyOf(record.data(), 31), "");
    EXPECT_EQ(SelectGauge::gaugeKeyOf(nullptr, 40), "");
    // Two points: the key starts at 64.
    record[31] = 2;
    std::memcpy(record.data() + 64, "Gauge234", 8);
    EXPECT_EQ(SelectGauge::gaugeKeyOf(record.data(), 72), "Gauge234");
    EXPECT_EQ(SelectGauge::gaugeBlockOf(record.data(), 72)->size(), 64u);
    // Points beyond the record: no key, and the block is what the record holds of it.
    record[31] = 255;
    // 255 points would put the key at 32 + 255 * 16 = 4112, far beyond the 72 bytes of the record.
    EXPECT_EQ(SelectGauge::gaugeKeyOf(record.data(), 72), "");
    EXPECT_EQ(SelectGauge::gaugeBlockOf(record.data(), 72)->size(), 64u);
    record[31] = 0;
    // Each pass clears one byte in a fresh copy, so either zero alone is enough to make the key
    // empty.
    for (const int zeroAt : { 1, 26 }) {
        auto copy = record;
        copy[zeroAt] = 0;
        EXPECT_EQ(SelectGauge::gaugeKeyOf(copy.data(), 40), "") << zeroAt;
    }
}

} // namespace

namespace {

TEST(DBAnlgInLoad, HugeCountWithoutIndexLoadsNothingAtOnce)
{
    // An input block without an index that claims four thousand million entries.
    TestImage image;
    image.beginBlock(kDBTypeEngineMonitor, false);
    image.writeEntries(kDBKeyAnalogueInputs, 1, 8, false);
    image.endBlock(1);
    auto bytes = image.bytes();
    // Sets the four bytes of the entry count, at offset 24, to 0xFF, which gives 4294967295 while
    // the image holds only a few bytes. A loader that looped or allocated by this number would
    // hang or run out of memory; this one has to leave the component as it was.
    for (int i = 0; i < 4; ++i)
        bytes[16 + 8 + i] = 0xFF;
    EngineMonitor em;
    const auto before = em.write();
    em.anlg->load(bytes.data(), bytes.size());
    EXPECT_EQ(em.write(), before);
}

} // namespace

} // namespace db_el_anlg_in_test_cases
