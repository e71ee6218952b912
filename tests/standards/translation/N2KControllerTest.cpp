/*
 * Tests how NMEA 2000 PGNs are built from stored values and from decoded streams. One path stores
 * values in the repository and lets the scheduler, or a direct call with a PGN record, assemble
 * the message; the other emits items into the engine's sink, and the PGN is there once the stream
 * has ended. Both paths deliver through the bench's callback into its list of PGNs. The payloads
 * are then read back by an independent field walk or at known byte and bit positions.
 */
#include <gtest/gtest.h>

#include <map>

#include "EngineBench.h"
#include "TranslationTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBSections.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/decoder/N2KFieldRecord.h"
#include "support/N2KFieldWalk.h"

namespace n2_k_controller_test_cases {

using trtest::EngineBench;
using trtest::ProducedPgn;

namespace {

// The fields of a produced PGN as an independent walk reads them, by field number.
std::map<std::uint32_t, FieldValue> fieldsOf(const ProducedPgn& p)
{
    // Fields without a value are left out, so a missing key means exactly that; a field number met
    // again keeps its last value.
    std::map<std::uint32_t, FieldValue> out;
    n2kwalk::walk(p.pgn, p.data.data(), static_cast<std::uint32_t>(p.data.size()), [&](const n2kwalk::Field& f) {
        if (f.hasValue)
            out[f.row->fieldNumber] = f.value;
    });
    return out;
}

void expectValue(const std::map<std::uint32_t, FieldValue>& fields, std::uint32_t number, double expected,
    const char* what)
{
    // The ASSERT lines leave just this helper, not the calling test, and keep the iterator from
    // being read when the field is missing. The tolerance is one resolution step, because a number
    // is rounded to the field's steps when it is sent.
    const auto it = fields.find(number);
    ASSERT_NE(it, fields.end()) << what;
    ASSERT_TRUE(FieldValue_isUsable(&it->second)) << what;
    EXPECT_NEAR(trtest::physical(it->second), expected, trtest::resolution(it->second)) << what;
}

TEST(N2KController, PeriodicPgnsCarryTheStoredValues)
{
    EngineBench bench;
    ASSERT_EQ(bench.initResult, 0);
    bench.store(RD_LatitudeWGS84, 0, 0, 51.5012345);
    bench.store(RD_LongitudeWGS84, 0, 0, -1.2512345);
    bench.store(RD_COG, 0, 0, 1.5);
    bench.store(RD_SOG, 0, 0, 3.25);
    bench.store(RD_WaterDepth, 0, 0, 12.5);
    bench.store(RD_SpeedWaterReferenced, 0, 0, 2.75);
    // The wind values are stored under reference 2, and that same 2 must come back in field 3 of
    // the PGN as the wind reference.
    bench.store(RD_WindSpeed, 2, 0, 7.5);
    bench.store(RD_WindDirection, 2, 0, 0.75);
    // The pass is forced, so the result does not depend on the periods of the PGNs.
    bench.runPgnPass(true);

    const auto position = bench.pgnsOf(129025);
    ASSERT_EQ(position.size(), 1u);
    // Latitude and longitude of 32 bits each fill the 8 bytes.
    EXPECT_EQ(position[0].data.size(), 8u);
    // The priority has to come from the PGN's database record, so the expected one is read there
    // too.
    EXPECT_EQ(position[0].priority, N2KRecord_priority(N2KSection_findPGN(bench.db->n2kSection(), 129025)));
    expectValue(fieldsOf(position[0]), 0, 51.5012345, "latitude");
    expectValue(fieldsOf(position[0]), 1, -1.2512345, "longitude");

    const auto cogSog = bench.pgnsOf(129026);
    ASSERT_EQ(cogSog.size(), 1u);
    expectValue(fieldsOf(cogSog[0]), 1, 0, "COG reference: true");
    expectValue(fieldsOf(cogSog[0]), 3, 1.5, "COG");
    expectValue(fieldsOf(cogSog[0]), 4, 3.25, "SOG");

    ASSERT_EQ(bench.pgnsOf(128267).size(), 1u);
    expectValue(fieldsOf(bench.pgnsOf(128267)[0]), 1, 12.5, "depth");
    ASSERT_EQ(bench.pgnsOf(128259).size(), 1u);
    expectValue(fieldsOf(bench.pgnsOf(128259)[0]), 1, 2.75, "water speed");
    ASSERT_EQ(bench.pgnsOf(130306).size(), 1u);
    const auto wind = fieldsOf(bench.pgnsOf(130306)[0]);
    expectValue(wind, 1, 7.5, "wind speed");
    expectValue(wind, 2, 0.75, "wind angle");
    expectValue(wind, 3, 2, "wind reference: apparent");

    // Nothing was stored for the other PGNs: none of them is sent.
    EXPECT_TRUE(bench.pgnsOf(127250).empty());
    EXPECT_TRUE(bench.pgnsOf(127245).empty());
}

TEST(N2KController, AHeadingUnderTwoReferencesIsSentOncePerReference)
{
    EngineBench bench;
    bench.store(RD_HeadingSensor, 0, 0, 1.25);
    bench.store(RD_HeadingSensor, 1, 0, 1.5);
    bench.runPgnPass(true);
    const auto headings = bench.pgnsOf(127250);
    ASSERT_EQ(headings.size(), 2u);
    // Keyed by the reference field, so the test does not rely on the order in which the two
    // messages are sent.
    std::map<int, double> byReference;
    for (const ProducedPgn& p : headings) {
        const auto fields = fieldsOf(p);
        // Guards the at() calls below, which throw for a missing field.
        ASSERT_TRUE(fields.count(4) && fields.count(1));
        byReference[static_cast<int>(fields.at(4).value)] = trtest::physical(fields.at(1));
        // Deviation and variation have no value: their not-available pattern is sent.
        EXPECT_EQ(p.data[3], 0xFF);
        // Together with the byte before it this is 0x7FFF in little-endian order, the largest
        // signed 16-bit number.
        EXPECT_EQ(p.data[4], 0x7F);
        EXPECT_EQ(p.data[5], 0xFF);
        EXPECT_EQ(p.data[6], 0x7F);
    }
    // Two messages under one reference would fall together in the map and leave a size of 1.
    ASSERT_EQ(byReference.size(), 2u);
    EXPECT_NEAR(byReference[0], 1.25, 1e-4);
    EXPECT_NEAR(byReference[1], 1.5, 1e-4);
}

TEST(N2KController, PgnWithoutItsCriticalOrCountedValuesIsNotBuilt)
{
    EngineBench bench;
    N2KController* c = &bench.engine->n2kController;
    InstanceSet set;
    InstanceSet_clear(&set);
    const std::uint8_t* position = N2KSection_findPGN(bench.db->n2kSection(), 129025);
    // Nothing stored: no field counts.
    EXPECT_EQ(N2KController_sendRecord(c, position, &set), QVN_ERR_TR_PGN_NOT_BUILT);
    // The longitude is critical as well.
    bench.store(RD_LatitudeWGS84, 0, 0, 10.0);
    EXPECT_EQ(N2KController_sendRecord(c, position, &set), QVN_ERR_TR_PGN_NOT_BUILT);
    bench.store(RD_LongitudeWGS84, 0, 0, 20.0);
    EXPECT_EQ(N2KController_sendRecord(c, position, &set), 0);
    EXPECT_EQ(N2KController_sendRecord(c, nullptr, &set), QVN_ERR_TR_MISSING);
    // Of the four calls above, the one made with both coordinates stored and a record given is the
    // one that delivered a PGN.
    EXPECT_EQ(bench.pgns.size(), 1u);
}

void storeSatellites(EngineBench& bench, int count)
{
    // The count is stored once under instance 0, while the satellites use their index as instance.
    // Satellite j gets PRN 1 + j and SNR 30 + j, so a value that lands in the wrong tuple can be
    // told from the right one.
    bench.store(RD_GNSSNumSVsInView, 0, 0, count);
    for (int j = 0; j < count; ++j) {
        const auto k = static_cast<std::uint8_t>(j);
        bench.store(RD_GNSS_SatPRN, 0, k, 1 + j);
        bench.store(RD_GNSS_SatSNR, 0, k, 30 + j);
        bench.store(RD_GNSS_SatPRNStatus, 0, k, 2);
    }
}

TEST(N2KController, SatellitesInViewAreSentAsOneTupleEach)
{
    EngineBench bench;
    storeSatellites(bench, 12);
    bench.runPgnPass(true);
    const auto sats = bench.pgnsOf(129540);
    ASSERT_EQ(sats.size(), 1u);
    // Three leading bytes and 12 bytes per satellite: 3 + 12 * 12 = 147.
    ASSERT_EQ(sats[0].data.size(), 3u + 12u * 12u);
    // Byte 2 is the satellite count, from which a receiver knows how many tuples follow.
    EXPECT_EQ(sats[0].data[2], 12);
    // A tuple starts with its PRN: for j = 2, byte 27 holds 3.
    for (std::uint32_t j = 0; j < 12; ++j)
        EXPECT_EQ(sats[0].data[3 + 12 * j], 1 + j) << j;
}

// Twenty satellites would need 243 bytes: the PGN is refused rather than sent empty or cut.
TEST(N2KController, TuplesBeyond224BytesAreAnError)
{
    EngineBench bench;
    storeSatellites(bench, 20);
    InstanceSet set;
    InstanceSet_clear(&set);
    const std::uint8_t* record = N2KSection_findPGN(bench.db->n2kSection(), 129540);
    // The direct call shows the error code; the pass after it shows that the scheduler path sends
    // nothing either.
    EXPECT_EQ(N2KController_sendRecord(&bench.engine->n2kController, record, &set), QVN_ERR_TR_PGN_TOO_LONG);
    bench.runPgnPass(true);
    EXPECT_TRUE(bench.pgnsOf(129540).empty());
}

TEST(N2KController, ProprietaryStreamBecomesAnEightByteProprietaryPgn)
{
    EngineBench bench;
    DecodedItemSink* sink = &bench.engine->sink;
    Sink_beginProprietary(sink, kSinkChannelN183, 0);
    // Seven items with the value 1 are emitted by field index; the checks below look at the size,
    // the priority and the header, not at where these values land.
    for (std::uint32_t i = 0; i < 7; ++i) {
        const FieldValue v { 1, 0, 1, FIELD_VALID };
        Sink_emitItem(sink, SINK_EVENT_PROPRIETARY_FIELD, i, &v);
    }
    Sink_end(sink);
    const auto prop = bench.pgnsOf(65535);
    ASSERT_EQ(prop.size(), 1u);
    ASSERT_EQ(prop[0].data.size(), 8u);
    EXPECT_EQ(prop[0].priority, 6);
    // The first two bytes are a little-endian header: the low 11 bits hold manufacturer code 591
    // and the top 3 bits industry group 4. The two bits between them are left unchecked.
    const std::uint32_t head = prop[0].data[0] | prop[0].data[1] << 8;
    EXPECT_EQ(head & 0x7FF, 591u);
    EXPECT_EQ(head >> 13, 4u);
}

TEST(N2KController, GstStreamBecomesGnssErrorStatisticsAndOtherGroupsAreIgnored)
{
    EngineBench bench;
    DecodedItemSink* sink = &bench.engine->sink;
    const std::uint8_t* record = N2KSection_findPGN(bench.db->n2kSection(), 129547);
    ASSERT_NE(record, nullptr);
    Sink_beginGroup(sink, kSinkChannelN183, 9); // no such group
    FieldValue v {};
    repositoryScaleValue(&v, 146, 2.5);
    Sink_emitValue(sink, 146, &v);
    Sink_end(sink);
    // A stream of an unknown group produces no PGN at its end, although it carried a value.
    EXPECT_TRUE(bench.pgns.empty());

    Sink_beginGroup(sink, kSinkChannelN183, kSinkGroupGST);
    Sink_emitValue(sink, 146, &v);
    Sink_emitValue(sink, 999, &v); // no field of that type: dropped
    Sink_end(sink);
    const auto gst = bench.pgnsOf(129547);
    ASSERT_EQ(gst.size(), 1u);
    // The length comes from byte 7 of the PGN record and does not shrink because the stream
    // brought a single usable field.
    EXPECT_EQ(gst[0].data.size(), record[7]);
    // The field is looked up by its repository type and its number taken from the record, so the
    // check follows the database instead of a fixed number.
    const std::uint8_t* field = N2KSection_findFieldByRepositoryType(bench.db->n2kSection(), record, 146);
    ASSERT_NE(field, nullptr);
    expectValue(fieldsOf(gst[0]), field[6], 2.5, "GST value");
}

// Fields a stream does not carry read "not available", a signed one as well (its 0xFF fill
// alone would read -1); a negative value for an unsigned field is not available too.
TEST(N2KController, StreamFieldsWithoutAValueReadNotAvailable)
{
    EngineBench bench({}, StandardsLib::DBTT_KTR_AIS);
    DecodedItemSink* sink = &bench.engine->sink;
    const DBN2KView* section = bench.db->n2kSection();
    // An AIS position report that brings its MMSI only.
    const std::uint8_t* record = N2KSection_findPGN(section, 129038);
    ASSERT_NE(record, nullptr);
    Sink_beginAISMessage(sink, kSinkChannelN183, 1, 0, 0);
    FieldValue mmsi {};
    repositoryScaleValue(&mmsi, RD_AIS_UserID, 244123456);
    Sink_emitValue(sink, RD_AIS_UserID, &mmsi);
    Sink_end(sink);
    const auto reports = bench.pgnsOf(129038);
    ASSERT_EQ(reports.size(), 1u);
    // Counts the fields compared, so that a loop that skips them all cannot pass.
    int signedFields = 0;
    for (std::uint32_t i = 0; i < record[6]; ++i) {
        const N2KFieldRecord f = N2KFieldRecord_read(N2KSection_fieldOf(section, record, i));
        const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
        // Leaves out fields without a definition, those of a class other than signed, those wider
        // than 56 bits and those that reach past the payload.
        if (dd == nullptr || LibN2K_ddClass(dd) != N2KCLASS_SIGNED || f.bitLength > 56
            || f.bitOffset + f.bitLength > reports[0].data.size() * 8)
            continue;
        FieldValue raw {};
        fieldBitsToValue(&raw, static_cast<int>(f.bitLength), reports[0].data.data(), static_cast<int>(f.bitOffset), false);
        // Not available is the largest positive number of the width: 0x7FFFFFFF for 32 bits, 0x7F
        // for 8.
        EXPECT_EQ(raw.value, static_cast<std::int64_t>((1ULL << (f.bitLength - 1)) - 1)) << "field " << int(f.fieldNumber);
        ++signedFields;
    }
    EXPECT_GE(signedFields, 2); // longitude and latitude at least

    const std::uint8_t* gstRecord = N2KSection_findPGN(section, 129547);
    ASSERT_NE(gstRecord, nullptr);
    const N2KFieldRecord rms = N2KFieldRecord_read(N2KSection_findFieldByRepositoryType(section, gstRecord, 146));
    // The case needs a field that cannot hold a sign; with a signed definition the negative value
    // would be legitimate.
    ASSERT_NE(LibN2K_ddClass(LibN2K_dd(rms.ddIndex)), N2KCLASS_SIGNED);
    Sink_beginGroup(sink, kSinkChannelN183, kSinkGroupGST);
    FieldValue negative { -25, -1, 1, FIELD_VALID };
    Sink_emitValue(sink, 146, &negative);
    Sink_end(sink);
    const auto gst = bench.pgnsOf(129547);
    ASSERT_EQ(gst.size(), 1u);
    FieldValue written {};
    fieldBitsToValue(&written, static_cast<int>(rms.bitLength), gst[0].data.data(), static_cast<int>(rms.bitOffset), true);
    // The field has to carry the not-available pattern rather than the low bits of the negative
    // number, which would read as a large positive one.
    EXPECT_EQ(written.status, FIELD_NOT_AVAILABLE);
}

} // namespace

namespace {

// The fields of a DSC call after its telephone number have no bit offset of their own: they
// follow the telephone field however long it is, and in whatever order the stream brings them.
TEST(N2KControllerDsc, FieldsAfterTheTelephoneNumberFollowIt)
{
    EngineBench bench({}, StandardsLib::DBTT_KTR_AIS);
    DecodedItemSink* sink = &bench.engine->sink;
    const auto value = [sink](std::uint32_t type, double number) {
        FieldValue v {};
        repositoryScaleValue(&v, static_cast<std::int32_t>(type), number);
        Sink_emitValue(sink, type, &v);
    };
    const auto bytes = [sink](std::uint32_t type, const std::string& text) {
        ByteZoz view;
        byteZozInitView(&view, text.data(), text.size());
        Sink_emitItem(sink, SINK_EVENT_BYTES, type, &view);
    };
    struct Case {
        const char* what;
        std::string telephone; // empty: the stream brings none
        std::uint32_t latitudeAt; // byte
        bool sent;
    };
    // Bytes 21 and 22 hold the length and the encoding and the text starts at byte 23, so the
    // latitude follows at 23 plus the text length: 23 without a number, 27 with "0044". With 220
    // characters it would start at byte 243, beyond what the PGN can hold, and no PGN comes out.
    const Case cases[] = {
        { "no telephone number", "", 23, true },
        { "a short one", "0044", 27, true },
        { "one beyond the PGN", std::string(220, '1'), 0, false },
    };
    for (const Case& c : cases) {
        // One bench serves the three cases, so the PGNs of the case before are dropped first.
        bench.pgns.clear();
        Sink_beginGroup(sink, kSinkChannelN183, kSinkGroupDSC);
        // The position is emitted before the telephone number, so its final place in the payload
        // is not yet known when it arrives.
        value(RD_DSC_LatitudeOfVesselReported, 42.5);
        value(RD_DSC_LongitudeOfVesselReported, -83.25);
        value(RD_DSC_FormatSymbol, 120);
        if (!c.telephone.empty())
            bytes(RD_DSC_TelephoneNumber, c.telephone);
        value(RD_DSC_EosSymbol, 117);
        Sink_end(sink);
        const auto calls = bench.pgnsOf(129808);
        ASSERT_EQ(calls.size(), c.sent ? 1u : 0u) << c.what;
        // A refused call leaves no payload, so calls[0] below must not be touched.
        if (!c.sent)
            continue;
        const std::vector<std::uint8_t>& data = calls[0].data;
        // The size is 78 with and without a number: the telephone text moves the later fields but
        // does not lengthen the PGN.
        EXPECT_EQ(data.size(), 78u) << c.what;
        // Length byte (text + 2) and encoding byte (ASCII) before the text.
        EXPECT_EQ(data[21], c.telephone.size() + 2) << c.what;
        EXPECT_EQ(data[22], 1) << c.what;
        FieldValue latitude {};
        // Reads 32 bits straight from the expected byte: 42.5 degrees in steps of 1e-7 is
        // 425000000.
        fieldBitsToValue(&latitude, 32, data.data(), static_cast<int>(c.latitudeAt * 8), true);
        EXPECT_EQ(latitude.value, 425000000) << c.what;
        // The walk finds the fields by their numbers, which confirms that a reader going by the
        // length byte arrives at the same places.
        const std::map<std::uint32_t, FieldValue> fields = fieldsOf(calls[0]);
        expectValue(fields, 0, 120, c.what);
        expectValue(fields, 8, 42.5, c.what);
        expectValue(fields, 9, -83.25, c.what);
        expectValue(fields, 12, 117, c.what);
    }
}

} // namespace

} // namespace n2_k_controller_test_cases
