/*
 * Checks the database image from the builder's defaults through serialising, loading and
 * reporting, for gateway and engine monitor products. builderOf() makes a builder with a fixed
 * clock and a fresh image, and imageOf() reads that image, so most tests compare whole images byte
 * by byte. A changed setting lives in the component tree first and reaches the image with
 * buildImage(). Loading goes the other way, from bytes to tree, and a refused image must leave the
 * tree as it was. The tables of PGNs and sentences pin down what each product's defaults contain.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/DBConfigurators.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/DBElementN2KPGN.h"
#include "standards/database/DBElementN2KPGNs.h"
#include "standards/database/DBImageReader.h"
#include "standards/database/DBN183Sentence.h"
#include "standards/database/DBSections.h"

using namespace StandardsLib;

namespace {

// A fixed time for the builders' clock, so that two images built at different moments can be
// equal.
constexpr std::uint64_t kStamp = 0x01DB123456789ABCull;

// The factory hands out the interface, while the tests need members of DBBuilder, so ownership
// moves to a pointer of that type. The clock is set before buildImage(), so the image handed to
// the test is built under the fixed time.
std::unique_ptr<DBBuilder> builderOf(std::uint32_t type)
{
    std::unique_ptr<IDBBuilder> made = DBBuilderFactory(type);
    auto* builder = dynamic_cast<DBBuilder*>(made.get());
    made.release();
    std::unique_ptr<DBBuilder> owned(builder);
    owned->setClock([] { return kStamp; });
    owned->buildImage();
    return owned;
}

std::vector<std::uint8_t> imageOf(DBBuilder& builder)
{
    std::vector<std::uint8_t> out;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be used
    // in a function that returns one.
    EXPECT_EQ(builder.serialise(0, out), 0);
    return out;
}

// The STM32 CRC, bit by bit, of the image's words before its last.
std::uint32_t referenceCrc(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    // The bound leaves out the last word, which holds the CRC itself: in an image of 8192 bytes
    // the last word taken starts at 8184 and the CRC at 8188.
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 4) {
        crc ^= dbReadU32(bytes.data() + i);
        // A whole word is mixed in at once and then shifted out, highest bit first, so each word
        // takes 32 steps.
        for (int bit = 0; bit < 32; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The parameter is the product type given to the factory, which is not always the type stored in
// the image.
class DBBuilderRoundTrip : public ::testing::TestWithParam<std::uint32_t> { };

TEST_P(DBBuilderRoundTrip, BuildSerialiseLoadAndBuildAgainGiveTheSameImage)
{
    auto first = builderOf(GetParam());
    // Settings away from the defaults, so that the load must bring them.
    if (GetParam() == DBTT_ZAV) {
        // The engine monitor gets a PGN that its tree has; the sentence and position settings
        // below are for the other products.
        first->setConversionN2K(127488, 1, 1, 250);
    } else {
        first->setConversionN2K(129025, 1, 0, 500);
        first->setConversion0183("GGA", 0, "", 1, "GN", 3000);
    }
    // The settings have changed just the tree so far; this brings them into the image.
    first->buildImage();
    const auto image = imageOf(*first);
    ASSERT_EQ(image.size(), kDBFlashSize);
    // The CRC is the last word: 8192 - 4 = 8188. It is recomputed here independently of the
    // builder's own code.
    EXPECT_EQ(dbReadU32(image.data() + 8188), referenceCrc(image));
    std::uint32_t type = 0;
    const std::uint8_t* database = nullptr;
    ASSERT_TRUE(DBImage_detectType(image.data(), image.size(), &type, &database));
    // Compared with the builder's database type, not with the parameter: DBTT_ZAV, for one, is
    // stored as kDBTypeEngineMonitor.
    EXPECT_EQ(type, first->getDatabaseType());

    // Starts with the product's defaults, so it can match the first image only if the load brings
    // the changed settings.
    auto second = builderOf(GetParam());
    ASSERT_EQ(second->loadFromBytes(image), 0);
    second->buildImage();
    EXPECT_EQ(imageOf(*second), image);
    // A loaded database is no longer blank, while one holding freshly built defaults is.
    EXPECT_FALSE(second->isBlank());
    if (GetParam() != DBTT_ZAV) {
        const DBN183Sentence* gga = second->findN183Sentences()->findByFormatterCode(N183_formatterCode("GGA"));
        // The length is given, so the comparison does not depend on a terminator after the two
        // letters.
        EXPECT_EQ(std::string(gga->talker.data(), 2), "GN");
    }
}

INSTANTIATE_TEST_SUITE_P(Products, DBBuilderRoundTrip,
    ::testing::Values(DBTT_NONE, DBTT_KTR_FULL, DBTT_KTR_STANDARD, DBTT_KTR_AIS, DBTT_KTR_AIS_RM1, DBTT_KTR_AIS_RM2,
        DBTT_KTR_VENTRISK, DBTT_KTR_FAST_HEADING, DBTT_ZAV, DBTT_XVR),
    [](const ::testing::TestParamInfo<std::uint32_t>& info) { return "Type" + std::to_string(info.param); });

TEST(DBBuilderFactoryTypes, BuildersOfEachKind)
{
    // The inner handler checks the code and the text, then throws again so that EXPECT_THROW can
    // check the type.
    EXPECT_THROW(
        {
            try {
                DBBuilderFactory(11);
            } catch (const CommonLib::QuorErr& e) {
                EXPECT_EQ(e.code(), QVN_ERR_DB_UNKNOWN_TRANSLATE_TYPE);
                EXPECT_STREQ(e.what(), "DBTranslateType_e::Not recognised in DBBuilderFactory");
                throw;
            }
        },
        CommonLib::QuorErr);
    const auto engine = DBBuilderFactory(DBTT_ZAV);
    EXPECT_EQ(engine->getDatabaseType(), kDBTypeEngineMonitor);
    EXPECT_EQ(engine->getName(), "DefaultN2KAnlg");
    const auto plain = DBBuilderFactory(DBTT_NONE);
    EXPECT_EQ(plain->getDatabaseType(), kDBTypeGateway);
    // No defaults: the image the transmit-load estimate built at creation enables no PGN.
    for (const auto& child : dynamic_cast<DBBuilder&>(*plain).findN2KPGNs()->children())
        EXPECT_FALSE(child->isEnabled());
    EXPECT_TRUE(plain->isBlank());
    std::string hex;
    plain->getDeviceImageHex(hex);
    // A builder that has no device image gives erased flash: 8192 bytes of FF, two digits each,
    // make 16384 characters.
    EXPECT_EQ(hex, std::string(16384, 'F'));
    // Choosing no configuration on a builder that already has none returns false.
    EXPECT_FALSE(plain->setSv(DBTT_NONE));
}

TEST(DBBuilderDefaults, ConfiguratorsSetTheirEntries)
{
    auto full = builderOf(DBTT_KTR_FULL);
    // The last four bytes are kept for the CRC, so the content must end before them.
    EXPECT_LE(full->getUsedSize(), kDBFlashSize - 4);
    DBElementN2KPGNs* pgns = full->findN2KPGNs();
    ASSERT_NE(pgns, nullptr);
    const std::set<std::uint32_t> fullOff { 127233, 127744, 127745, 127746, 130052, 130053, 130054, 130064, 130065,
        130066, 130067, 130068, 130069, 130070, 130071, 130072, 130073, 130074, 130567, 130581 };
    // Gathers the PGNs found off, so that one listed above but missing from the tree fails too;
    // the loop alone would not notice it.
    std::set<std::uint32_t> seenOff;
    for (const auto& child : pgns->children()) {
        const auto* pgn = dynamic_cast<const DBElementN2KPGN*>(child.get());
        const bool off = fullOff.count(pgn->row()->pgn) != 0;
        EXPECT_EQ(pgn->rx() == 0 && pgn->tx() == 0, off) << pgn->row()->pgn;
        if (off)
            seenOff.insert(pgn->row()->pgn);
    }
    EXPECT_EQ(seenOff, fullOff);
    const DBN183Sentence* rma = full->findN183Sentences()->findByFormatterCode(N183_formatterCode("RMA"));
    // A disabled sentence still has its talker set.
    EXPECT_FALSE(rma->isEnabled());
    EXPECT_EQ(std::string(rma->talker.data(), 2), "LC");

    auto engine = builderOf(DBTT_ZAV);
    const auto image = imageOf(*engine);
    // The image is read back with the device-side reader, so these checks cover the stored records
    // and not just the tree.
    DBN2KView view {};
    ASSERT_EQ(DBImage_readN2K(&view, image.data(), image.size(), kDBTypeEngineMonitor), 0);
    EXPECT_EQ(view.pgns.count, 11u);
    const std::uint8_t* rapid = N2KSection_findPGN(&view, 127498);
    ASSERT_NE(rapid, nullptr);
    // The 16-bit transmit period stands at offset 14 of a PGN record.
    EXPECT_EQ(dbReadU16(rapid + 14), 65535);
    EXPECT_TRUE(N2KRecord_txEnabled(rapid));
    EXPECT_FALSE(N2KRecord_rxEnabled(rapid));

    // A PGN without an element is refused with an exception, not ignored. FAIL() leaves the test
    // if nothing is thrown.
    try {
        full->setConversionN2K(127489, 1, 1, 100); // excluded from gateways
        FAIL();
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_DB_UNKNOWN_PGN);
    }
    EXPECT_THROW(full->setConversion0183("WPL", 1, "", 1, "GP", 1000), CommonLib::QuorErr);
}

// The exclusion lists are rows of the device's PGN table; the products rely on which PGNs
// those rows are.
TEST(DBBuilderDefaults, ExclusionListsLeaveOutTheirPGNs)
{
    struct Case {
        std::uint32_t type;
        std::uint32_t pgn;
        bool hasElement;
    };
    std::vector<Case> cases;
    for (const std::uint32_t pgn :
        { 127257, 127489, 127493, 127497, 127498, 127505, 127508, 129792, 129796, 129800 }) {
        cases.push_back({ DBTT_KTR_FULL, pgn, false });
        // The gateway lacks the whole list, while the engine monitor lacks just the three from
        // 129792 on. The bound 128259 splits them: 127508 has an element, 129792 has none.
        cases.push_back({ DBTT_ZAV, pgn, pgn < 128259 });
    }
    // The opposite case: the engine monitor leaves these out and the gateway has them.
    for (const std::uint32_t pgn : { 126992, 127237, 127245, 127250, 127251, 127252, 127258, 128259, 129029,
             130054, 130306, 130313, 130315, 130320, 130321, 130322, 130323, 130324, 130577, 130578 }) {
        cases.push_back({ DBTT_ZAV, pgn, false });
        cases.push_back({ DBTT_KTR_FULL, pgn, true });
    }
    // Left out by neither list.
    for (const std::uint32_t pgn : { 127488, 127744, 130310, 130576 }) {
        cases.push_back({ DBTT_ZAV, pgn, true });
        cases.push_back({ DBTT_KTR_FULL, pgn, true });
    }
    // Decoded here but not in the device's table: no product has an element for it.
    cases.push_back({ DBTT_KTR_FULL, 130586, false });
    cases.push_back({ DBTT_ZAV, 127490, false });

    // One builder of each kind serves the whole table, since looking up a PGN changes nothing.
    auto gateway = builderOf(DBTT_KTR_FULL);
    auto engine = builderOf(DBTT_ZAV);
    for (const Case& c : cases) {
        DBBuilder& builder = c.type == DBTT_ZAV ? *engine : *gateway;
        EXPECT_EQ(builder.findN2KPGNs()->findPGN(c.pgn) != nullptr, c.hasElement)
            << "type " << c.type << " PGN " << c.pgn;
    }
}

// Receive, transmit and rate of a sentence entry, with its talker.
std::string sentenceState(DBBuilder& builder, const char* formatter)
{
    // The formatter must have an entry in the tree, as the result is used directly. Joining the
    // fields into one text lets a failure show the whole entry at once.
    const DBN183Sentence* s = builder.findN183Sentences()->findByFormatterCode(N183_formatterCode(formatter));
    return std::to_string(s->rx) + " " + std::to_string(s->tx) + " " + std::to_string(s->rate) + " "
        + std::string(s->talker.data(), 2);
}

std::string pgnState(DBBuilder& builder, std::uint32_t pgn)
{
    // Likewise for a PGN: it must have an element. A received but not sent PGN with period 100
    // reads "1 0 100".
    const DBElementN2KPGN* p = builder.findN2KPGNs()->findPGN(pgn);
    return std::to_string(p->rx()) + " " + std::to_string(p->tx()) + " " + std::to_string(p->getTxPeriod());
}

TEST(DBBuilderDefaults, GatewaySetsTakeTheirTableRows)
{
    struct Case {
        std::uint32_t type;
        const char* formatter;
        const char* sentence; // rx tx rate talker
        std::uint32_t pgn;
        const char* pgnSetting; // rx tx period
    };
    // Each row checks one sentence and one PGN of a product. For DBTT_KTR_AIS_RM2, APB reads "0 1
    // 1000 GP": not received, transmitted, rate 1000, talker GP.
    const Case cases[] = {
        { DBTT_KTR_STANDARD, "GNS", "1 0 2000 GP", 129038, "0 0 65535" }, // AIS PGNs stay off
        { DBTT_KTR_STANDARD, "VDM", "0 0 65535 AI", 129044, "1 0 65534" }, // Datum is always "Off"
        { DBTT_KTR_STANDARD, "HDT", "1 1 2000 HE", 127250, "1 1 100" },
        { DBTT_KTR_AIS, "ABM", "1 1 65535 AI", 129809, "1 1 65535" },
        { DBTT_KTR_AIS, "THS", "1 1 1000 HE", 129038, "1 1 65535" },
        { DBTT_KTR_AIS_RM1, "THS", "1 1 1000 HC", 129038, "1 1 65535" },
        { DBTT_KTR_AIS_RM2, "APB", "0 1 1000 GP", 129038, "0 1 65535" },
        { DBTT_KTR_AIS_RM2, "GGA", "0 0 1000 GP", 129025, "1 0 100" },
        { DBTT_KTR_VENTRISK, "ROT", "1 1 1000 TI", 129025, "0 1 100" },
        { DBTT_KTR_VENTRISK, "HDT", "1 0 2000 HC", 129044, "0 0 65534" },
        { DBTT_XVR, "VDO", "1 1 65535 AI", 129794, "1 1 65535" },
    };
    for (const Case& c : cases) {
        // Names the product and sentence in a failure, as the two comparisons below would not tell
        // which row they belong to.
        SCOPED_TRACE(std::to_string(c.type) + " " + c.formatter);
        auto builder = builderOf(c.type);
        EXPECT_EQ(sentenceState(*builder, c.formatter), c.sentence);
        EXPECT_EQ(pgnState(*builder, c.pgn), c.pgnSetting);
    }

    // The xVR family carries the AIS set; RM1 differs from it only in the heading talkers.
    EXPECT_EQ(imageOf(*builderOf(DBTT_XVR)), imageOf(*builderOf(DBTT_KTR_AIS)));
    auto rm1 = imageOf(*builderOf(DBTT_KTR_AIS_RM1));
    auto ais = imageOf(*builderOf(DBTT_KTR_AIS));
    ASSERT_EQ(rm1.size(), ais.size());
    std::size_t differing = 0;
    // Leaves out the last four bytes, because the CRC differs as soon as anything before it does.
    for (std::size_t i = 0; i + 4 < ais.size(); ++i)
        if (rm1[i] != ais[i]) {
            // The talkers are HC in RM1 and HE in the AIS set, so the sole difference allowed is C
            // against E.
            EXPECT_EQ(rm1[i], 'C') << i;
            EXPECT_EQ(ais[i], 'E') << i;
            ++differing;
        }
    EXPECT_EQ(differing, 4u); // the talker's second letter, twice in each of HDT and THS

    // Applying a set again gives the same database.
    auto twice = builderOf(DBTT_KTR_VENTRISK);
    const auto once = imageOf(*twice);
    twice->applyDefaults();
    EXPECT_EQ(imageOf(*twice), once);
}

TEST(DBBuilderLoad, CorruptForeignOrOversizedImagesAreRefusedUnchanged)
{
    auto gateway = builderOf(DBTT_KTR_FAST_HEADING);
    // Makes this image differ from the defaults, so that the final load has something to bring.
    gateway->setConversion0183("ZDA", 1, "", 1, "GP", 1000);
    gateway->buildImage();
    auto engine = builderOf(DBTT_ZAV);
    const auto gatewayImage = imageOf(*gateway);
    const auto engineImage = imageOf(*engine);
    auto target = builderOf(DBTT_KTR_FAST_HEADING);
    // A setting of the target's own: a refused load that fell back to the defaults, or took part
    // of the other image, would change the comparison with before.
    target->setConversionN2K(127250, 0, 1, 200);
    target->buildImage();
    const auto before = imageOf(*target);

    auto flipped = gatewayImage;
    // One changed bit is enough for the CRC to disagree with the content.
    flipped[100] ^= 1;
    auto shortened = gatewayImage;
    shortened.resize(200); // the CRC no longer ends it
    auto oversized = gatewayImage;
    // One word more than the image area holds. The size has its own code, apart from that of a
    // corrupt image.
    oversized.resize(kDBStorageSize + 4, 0xFF);
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* bytes;
        int result;
    };
    const Case cases[] = {
        { "a flipped bit", &flipped, QVN_ERR_DB_IMAGE_CORRUPT },
        { "cut short", &shortened, QVN_ERR_DB_IMAGE_CORRUPT },
        { "longer than the image area", &oversized, QVN_ERR_DB_IMAGE_RANGE },
        { "an engine monitor's", &engineImage, QVN_ERR_DB_WRONG_PRODUCT },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(target->loadFromBytes(*c.bytes), c.result) << c.what;
        EXPECT_EQ(target->getDatabaseType(), kDBTypeGateway) << c.what;
        // Builds again from the tree, which shows that the refused load left the components alone
        // and not just the old image.
        target->buildImage();
        EXPECT_EQ(imageOf(*target), before) << c.what;
        EXPECT_TRUE(target->isBlank()) << c.what;
    }
    // The product check works in both directions, and the builder keeps its own type.
    EXPECT_EQ(engine->loadFromBytes(gatewayImage), QVN_ERR_DB_WRONG_PRODUCT);
    EXPECT_EQ(engine->getDatabaseType(), kDBTypeEngineMonitor);

    // Erased flash: the product's defaults, freshly built.
    EXPECT_EQ(target->loadFromBytes(std::vector<std::uint8_t>(kDBFlashSize, 0xFF)), QVN_ERR_DB_NO_DATABASE);
    EXPECT_EQ(imageOf(*target), imageOf(*builderOf(DBTT_KTR_FAST_HEADING)));
    // A valid image of the kind is taken.
    EXPECT_EQ(target->loadFromBytes(gatewayImage), 0);
    // The loaded settings must give the same bytes again when built from the tree.
    target->buildImage();
    const auto loaded = imageOf(*target);
    // The sizes must agree before the loop, which then stops at the first differing offset instead
    // of reporting thousands.
    ASSERT_EQ(loaded.size(), gatewayImage.size());
    for (std::size_t i = 0; i < loaded.size(); ++i)
        ASSERT_EQ(loaded[i], gatewayImage[i]) << "offset " << i;
}

TEST(DBBuilderHex, DeviceImageTextIsWholeHexPairs)
{
    auto builder = builderOf(DBTT_NONE);
    // Small and capital digits are both read; the text given back has capitals, so 00a1FF returns
    // as 00A1FF.
    EXPECT_EQ(builder->setDeviceImageHex("00a1FF"), 0);
    EXPECT_EQ(builder->getDeviceImage(), (std::vector<std::uint8_t> { 0x00, 0xA1, 0xFF }));
    std::string hex;
    builder->getDeviceImageHex(hex);
    EXPECT_EQ(hex, "00A1FF");
    // An odd number of digits, a letter beyond F, and a space inside a text of even length.
    for (const char* bad : { "0", "0G", "12 4", "abc" })
        EXPECT_EQ(builder->setDeviceImageHex(bad), QVN_ERR_PARSE_BAD_CHARACTER) << bad;
    // The refused texts have left the three bytes of the earlier one in place.
    EXPECT_EQ(builder->getDeviceImage().size(), 3u);
}

TEST(DBBuilderComponents, DestroyedTreeFailsWithItsCode)
{
    auto builder = builderOf(DBTT_KTR_FAST_HEADING);
    // Takes the component tree away but not the builder, which must then report the loss with a
    // code of its own.
    builder->destroyComponents();
    try {
        builder->buildImage();
        FAIL();
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_DB_NO_COMPONENT);
    }
    EXPECT_EQ(builder->findN2KPGNs(), nullptr);
    // Still succeeds on a builder whose tree is gone.
    EXPECT_EQ(builder->resetComponents(), 0);
}

} // namespace

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Sends the documents folder to a temporary place, writes a report under a name that contains a
// path, and compares the text with the image's own records.
TEST(DBBuilderReport, ReportLandsInTheDatabaseFolderUnderAPlainName)
{
    const std::filesystem::path documents = std::filesystem::path(::testing::TempDir()) / "db_builder_docs";
    // Clears what an earlier run left, so that the file found below must come from this one.
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(documents);
    ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    auto builder = builderOf(DBTT_KTR_FAST_HEADING);
    // The name is no path once it reaches the file system: ../../ becomes four underscores and the
    // later slash one more, and the suffix follows the name.
    builder->setName("../../outside/Harbour");
    builder->buildImage();
    ASSERT_EQ(builder->writeReport(true, "_full"), 0);
    const std::filesystem::path file = documents / "Quorvelin Logs" / "Database" / "____outside_Harbour_full.csv";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(documents / "outside"));
    // Binary, so that the CR LF line ends compared below arrive as they were written.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    // Searching backwards from position 0 can match at the start alone, so this checks what the
    // report begins with.
    EXPECT_EQ(report.rfind("Database report\r\nDatabase type = 65537\r\nimage_size = 8192\r\nDatabase is valid\r\n", 0),
        0u);
    // Every enabled PGN appears in the details list with its period and flags.
    const auto image = imageOf(*builder);
    // The records in the image say which PGNs the report has to list.
    DBN2KView view {};
    ASSERT_EQ(DBImage_readN2K(&view, image.data(), image.size(), kDBTypeGateway), 0);
    for (std::uint32_t i = 0; i < view.pgns.count; ++i) {
        const std::uint8_t* record = N2KSection_pgnAt(&view, i);
        char prefix[64];
        // The line break in front ties the number to the start of a line. PGN 129025 gives "129025
        // [1F801],".
        std::snprintf(prefix, sizeof prefix, "\r\n%u [%X],", dbReadU32(record), dbReadU32(record));
        // The search starts at the heading of the details list, so a match in an earlier part of
        // the report does not count. A missing heading ends in npos as well.
        const auto at = report.find(prefix, report.find("Database NMEA 2000 PGN details list"));
        ASSERT_NE(at, std::string::npos) << prefix;
        // The match begins with CR LF, so the line starts two characters later and runs up to the
        // next line break.
        const std::string line = report.substr(at + 2, report.find("\r\n", at + 2) - at - 2);
        EXPECT_NE(line.find("," + std::to_string(dbReadU16(record + 14)) + ",true,true"), std::string::npos) << line;
    }
    // A folder that cannot be written is reported.
    std::filesystem::permissions(documents / "Quorvelin Logs" / "Database", std::filesystem::perms::owner_read
            | std::filesystem::perms::owner_exec);
    std::filesystem::remove(file);
    if (::geteuid() != 0) {
        EXPECT_EQ(builder->writeReport(false, "_again"), QVN_ERR_EXPORT_FILE);
    }
    std::filesystem::permissions(documents / "Quorvelin Logs" / "Database", std::filesystem::perms::owner_all);
    ::unsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace
