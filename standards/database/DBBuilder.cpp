/*
 * Keeps a product's configuration as a component tree and turns it into a flash image and back.
 * Settings reach the tree from a configurator, from single setConversion calls, from a device's
 * PGN list or from a loaded image; buildImage then writes the tree into the inherited image
 * storage as nested blocks, which serialising, reports and sinks read. The raw bytes of the device
 * are kept apart in deviceImage_. Derived constructors name the root, create the components and
 * apply the defaults, in that order, and the gateway builder also keeps its UI clients and grid
 * observers in step with the tree.
 */
#include "standards/database/DBBuilder.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "platform/folders/Folders.h"
#include "standards/database/DBConfigurators.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/DBElementN2KPGN.h"
#include "standards/database/DBElementN2KPGNs.h"
#include "standards/database/DBGridObserver.h"
#include "standards/database/DBImageReader.h"
#include "standards/database/DBN183Sentence.h"
#include "standards/database/DBReportFile.h"
#include "standards/database/DBReportLists.h"
#include "standards/database/TreeNode.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/selectors/SelectButton.h"
#include "standards/database/selectors/TransmitLoad.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/LibN2K.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace StandardsLib {

namespace {

    // Stored little-endian in bytes 8 to 23 of the build stamp, behind the eight time bytes: 1166
    // is 0x048E and becomes 8E 04 00 00.
    constexpr std::uint32_t kStampConstants[4] = { 1166, 21000, 1166, 4100 };

    // 100-nanosecond intervals since 1601-01-01 UTC.
    std::uint64_t systemFileTime()
    {
        const auto since1970 = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        // The constant is the distance from 1601 to 1970 in microseconds, so it must be added
        // before the factor 10 turns microseconds into 100-nanosecond units. The Unix epoch itself
        // gives 116444736000000000.
        return (static_cast<std::uint64_t>(since1970.count()) + 11644473600000000ull) * 10;
    }

    // Accepts both letter cases; -1 marks any other character, so callers must test the sign
    // before they combine digits.
    int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Both ends are included: rowRange(62, 64) gives 62, 63 and 64. A first row above the last
    // gives an empty list.
    std::vector<std::uint32_t> rowRange(std::uint32_t first, std::uint32_t last)
    {
        std::vector<std::uint32_t> rows;
        for (std::uint32_t row = first; row <= last; ++row)
            rows.push_back(row);
        return rows;
    }

    // Device PGN table rows without a PGN element in a gateway database: PGNs 127257, 127489,
    // 127493, 127497, 127498, 127505, 127508, 129792, 129796 and 129800.
    std::vector<std::uint32_t> gatewayExclusions()
    {
        // These are row positions, not PGN numbers, so the list must be adjusted whenever rows of
        // the device PGN table are inserted, removed or reordered.
        return { 31, 34, 35, 37, 38, 44, 47, 96, 100, 104 };
    }

    // The engine monitor's: PGNs 126992, 127237, 127245, 127250, 127251, 127252, 127258, every
    // PGN from 128259 to 130054 but 129799, 130306, 130313, 130315, 130320 to 130324, 130577
    // and 130578.
    std::vector<std::uint32_t> engineMonitorExclusions()
    {
        std::vector<std::uint32_t> rows { 21, 26, 27, 28, 29, 30, 32 };
        // The gap between the two ranges is row 103, which keeps the element for PGN 129799.
        for (const auto& range : { rowRange(62, 102), rowRange(104, 120) })
            rows.insert(rows.end(), range.begin(), range.end());
        for (const std::uint32_t row : { 134, 138, 140, 142, 143, 144, 145, 146, 156, 157 })
            rows.push_back(row);
        return rows;
    }

} // namespace

// The device image starts as all 0xFF, so isBlank holds until other bytes are set. No components
// are created here: the derived constructors do that once the root has its name.
DBBuilder::DBBuilder(std::uint32_t databaseType, std::uint32_t translateType, std::vector<std::uint32_t> excluded)
    : excluded_(std::move(excluded))
    , root_(std::make_unique<DBComponent>(std::string()))
    , databaseType_(databaseType)
    , translateType_(translateType)
    , deviceImage_(kDBFlashSize, 0xFF)
    , clock_(systemFileTime)
{
    setCapacity(kDBFlashSize);
    // Only bytes 8 to 23 are fixed here; buildImage fills bytes 0 to 7 with the time on each
    // build.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            buildStamp_[8 + 4 * i + b] = static_cast<std::uint8_t>(kStampConstants[i] >> (8 * b));
}

DBBuilder::~DBBuilder() = default;

// The root is gone after destroyComponents, and every access through here then throws. The find
// methods turn that exception into a null pointer for callers that can do without the component.
DBComponent& DBBuilder::root()
{
    if (!root_)
        throw CommonLib::QuorErr(QVN_ERR_DB_NO_COMPONENT,
            "Database Component not created - use \"setSv\" method after DBBuilder creation", "DBBuilder::root");
    return *root_;
}

const DBComponent& DBBuilder::root() const
{
    // The cast only shares the null check with the other overload, which changes nothing itself.
    return const_cast<DBBuilder*>(this)->root();
}

// The names given here are the keys by which the find methods and buildImage look the components
// up, so they must match exactly. It has to run before applyDefaults, because setConversionN2K and
// setConversion0183 throw when they find no element.
void DBBuilder::createComponents()
{
    if (databaseType_ == kDBTypeGateway) {
        auto sentences = std::make_shared<DBN183Sentences>(0, "N183s", nullptr);
        sentences->populate();
        root().addShared(sentences);
    }
    // The PGN list gets the address of excluded_, not a copy. That member is declared before root_
    // and so is destroyed after the tree.
    root().addShared(std::make_shared<DBElementN2KPGNs>(0, "N2Ks", nullptr, &excluded_));
    if (databaseType_ == kDBTypeEngineMonitor) {
        auto inputs = std::make_shared<DBEl_AnlgIns>(0, "AnlgIns", nullptr);
        inputs->populate();
        root().addShared(inputs);
    }
}

// A type without a configurator leaves the tree alone and does not build the image either, so a
// caller that needs a fresh image must call buildImage itself.
void DBBuilder::applyDefaults()
{
    if (std::unique_ptr<IDBConfigurator> configurator = DBConfigurator_forType(translateType_))
        applyConfigurator(*configurator);
}

// A tree with analogue inputs answers with their clients. Otherwise, including after
// destroyComponents, the exception or null leads to the builder's own list, which the gateway
// fills in createUiClients.
QuorKitLib::UiClients& DBBuilder::getUiClients()
{
    try {
        if (DBEl_AnlgIns* inputs = root().getAnlgIns("AnlgIns"))
            return inputs->childClients();
    } catch (const CommonLib::QuorErr&) {
    }
    return clients_;
}

// Looks at the raw device bytes only, not at the tree or the built image. An empty device image
// counts as blank too.
bool DBBuilder::isBlank() const
{
    return std::all_of(deviceImage_.begin(), deviceImage_.end(), [](std::uint8_t b) { return b == 0xFF; });
}

// The image is rebuilt as part of the call, so the tree and the stored image agree on return.
int DBBuilder::applyConfigurator(IDBConfigurator& configurator)
{
    configurator.apply(*this);
    root().assignFinalIndexes();
    buildImage();
    return 0;
}

std::string DBBuilder::getName() const
{
    return root().getName();
}

void DBBuilder::describe(QuorKitLib::TreeNode& node)
{
    root().assignFinalIndexes();
    root().describeTree(node);
}

// The key selects both the block and the kind of entries the component writes, which is how one
// component can fill several blocks. A missing component leaves no block at all, not an empty one.
void DBBuilder::writeComponentBlock(std::int32_t index, const std::string& name, std::uint32_t key, bool withIndex)
{
    DBLeaf* component = root().find(index, name);
    if (component == nullptr)
        return;
    beginBlock(key, withIndex);
    // The entry count is known only after the entries are written, so it is handed over when the
    // block is closed.
    const int count = component->writeEntries(*this, key);
    endBlock(static_cast<std::uint32_t>(count));
}

// One outer block, keyed by the database type, encloses the name, the build stamp and the
// component blocks; each beginBlock needs its endBlock before the outer one closes. Edits to the
// tree reach the stored image only through this method.
void DBBuilder::buildImage()
{
    root().assignFinalIndexes();
    reset();
    setAlignment(4);
    beginBlock(databaseType_, false);

    beginBlock(kDBKeyName, false);
    const std::string name = root().getName();
    // The size plus one includes the terminating zero in the block.
    writeBytes(reinterpret_cast<const std::uint8_t*>(name.c_str()), static_cast<std::uint32_t>(name.size() + 1));
    endBlock(1);

    beginBlock(kDBKeyBuildStamp, false);
    const std::uint64_t now = clock_();
    // Lowest byte first, so the eight bytes read back as a little-endian 64-bit number.
    for (int b = 0; b < 8; ++b)
        buildStamp_[b] = static_cast<std::uint8_t>(now >> (8 * b));
    writeBytes(buildStamp_.data(), static_cast<std::uint32_t>(buildStamp_.size()));
    endBlock(1);

    // The database type decides here, not the presence of the component. A gateway builder that
    // has loaded an NMEA 2000 only image has taken over that type and writes no sentence blocks,
    // although its tree still holds the sentences.
    if (databaseType_ == kDBTypeGateway) {
        writeComponentBlock(0, "N183s", kDBKeyN183Sentences, false);
        writeComponentBlock(0, "N183s", kDBKeyN183Fields, false);
    }
    writeComponentBlock(0, "N2Ks", kDBKeyN2KPGNs, false);
    writeComponentBlock(0, "N2Ks", kDBKeyN2KFields, false);
    if (databaseType_ == kDBTypeEngineMonitor) {
        writeComponentBlock(0, "AnlgIns", kDBKeyAnalogueInputs, true);
        writeComponentBlock(0, "AnlgIns", kDBKeyAnalogueConfig, true);
        writeComponentBlock(0, "AnlgIns", kDBKeyAnalogueThird, true);
    }
    endBlock(1);
}

// Null stands for both a missing list and a destroyed tree, since the lookup and root() report
// through the same exception type. Callers must test the result.
DBElementN2KPGNs* DBBuilder::findN2KPGNs()
{
    try {
        return root().getN2KPGNs("N2Ks");
    } catch (const CommonLib::QuorErr&) {
        return nullptr;
    }
}

DBN183Sentences* DBBuilder::findN183Sentences()
{
    try {
        return root().getN183Sentences("N183s");
    } catch (const CommonLib::QuorErr&) {
        return nullptr;
    }
}

// Clears two kinds of marks: the Edited ones and the Differs ones that mergeDevicePGNs sets.
// Observers are told last, so a refresh reads the cleared state.
void DBBuilder::clearChangeFlags()
{
    if (DBElementN2KPGNs* pgns = findN2KPGNs())
        for (const auto& child : pgns->children())
            if (auto* pgn = dynamic_cast<DBElementN2KPGN*>(child.get()))
                pgn->rxEdited = pgn->txEdited = pgn->rateEdited = pgn->rxDiffers = pgn->txDiffers = pgn->rateDiffers
                    = 0;
    if (DBN183Sentences* sentences = findN183Sentences())
        for (const auto& child : sentences->children())
            if (auto* s = dynamic_cast<DBN183Sentence*>(child.get()))
                s->rxEdited = s->txEdited = s->rateEdited = s->rxDiffers = s->txDiffers = s->rateDiffers = 0;
    notifyGridObservers();
}

// PGNs known to one side only are skipped. If the device reports receive 1 and transmit 0 for an
// element with both at 1, only transmit is taken over and only txDiffers is set. Marks are added,
// never removed: earlier ones stay until clearChangeFlags.
void DBBuilder::mergeDevicePGNs(std::shared_ptr<const DBDevicePGNList> device)
{
    DBElementN2KPGNs* pgns = findN2KPGNs();
    if (pgns == nullptr || device == nullptr)
        return;
    for (const auto& child : pgns->children()) {
        auto* pgn = dynamic_cast<DBElementN2KPGN*>(child.get());
        if (pgn == nullptr)
            continue;
        const auto found = device->pgns.find(pgn->row()->pgn);
        if (found == device->pgns.end())
            continue;
        const DBDevicePGNSettings& settings = found->second;
        if (settings.rx != pgn->rx()) {
            pgn->setRx(settings.rx);
            pgn->rxDiffers = 1;
        }
        if (settings.tx != pgn->tx()) {
            pgn->setTx(settings.tx);
            pgn->txDiffers = 1;
        }
        // A zero hasPeriod means the device gave no period, so the element keeps its own instead
        // of taking the default 0.
        if (settings.hasPeriod != 0 && settings.period != pgn->getTxPeriod()) {
            pgn->setTxPeriod(settings.period);
            pgn->rateDiffers = 1;
        }
    }
}

int DBBuilder::writeTo(IDBImageSink& sink) const
{
    std::vector<std::uint8_t> image;
    const int rc = serialise(0, image);
    if (rc != 0)
        return rc;
    return sink.write(0, static_cast<std::uint32_t>(image.size()), image.data());
}

// Populating comes first and the switches second, so the result does not depend on the directions
// populate sets. The stored image is not rebuilt here.
void DBBuilder::repopulate(bool enabled)
{
    const std::uint8_t on = enabled ? 1 : 0;
    if (DBElementN2KPGNs* pgns = findN2KPGNs()) {
        pgns->populate();
        for (const auto& child : pgns->children())
            if (auto* pgn = dynamic_cast<DBElementN2KPGN*>(child.get())) {
                pgn->setTx(on);
                pgn->setRx(on);
            }
    }
    if (DBN183Sentences* sentences = findN183Sentences()) {
        sentences->populate();
        for (const auto& child : sentences->children())
            if (auto* s = dynamic_cast<DBN183Sentence*>(child.get()))
                s->rx = s->tx = on;
    }
}

// Leaves every PGN and sentence switched off; this is not a return to the product's defaults,
// which applyDefaults gives.
int DBBuilder::resetComponents()
{
    repopulate(false);
    return 0;
}

int DBBuilder::enableAll()
{
    repopulate(true);
    return 0;
}

// Throws before any setter runs, so a PGN without an element, for instance an excluded one, leaves
// the tree unchanged.
void DBBuilder::setConversionN2K(std::uint32_t pgn, std::uint8_t rx, std::uint8_t tx, std::uint32_t period)
{
    DBElementN2KPGNs* pgns = findN2KPGNs();
    DBElementN2KPGN* element = pgns != nullptr ? pgns->findPGN(pgn) : nullptr;
    if (element == nullptr) {
        // The longest text, with a ten-digit number, has 91 characters and fits with its
        // terminating zero.
        char text[160];
        std::snprintf(text, sizeof text,
            "DBBuilderTranslate::setConversion did not find PGN %lu within its NMEA 2000 Database",
            static_cast<unsigned long>(pgn));
        throw CommonLib::QuorErr(QVN_ERR_DB_UNKNOWN_PGN, text, "DBBuilder::setConversionN2K");
    }
    element->setRx(rx);
    element->setTx(tx);
    element->setTxPeriod(period);
}

// Only the first three characters of the formatter count, and a shorter one is reported as not
// found. A talker of fewer than two characters keeps the one the element already has. The unnamed
// parameter has no effect.
void DBBuilder::setConversion0183(const std::string& formatter, std::uint8_t rx, const std::string&,
    std::uint8_t tx, const std::string& talker, std::uint32_t period)
{
    DBN183Sentence* element = nullptr;
    if (formatter.size() >= 3) {
        // The three letters fill the upper bytes and the lowest stays zero: "GGA" becomes
        // 0x47474100. loadImage looks sentences up by a code of the same kind, read from the
        // entry.
        const std::int32_t code = static_cast<std::int32_t>(static_cast<std::uint32_t>(formatter[0]) << 24
            | static_cast<std::uint32_t>(formatter[1]) << 16 | static_cast<std::uint32_t>(formatter[2]) << 8);
        const CN183Sentence_s* row = CN183Lib_findSentence(code);
        DBN183Sentences* sentences = findN183Sentences();
        if (row != nullptr && sentences != nullptr)
            element = sentences->findByFormatterCode(static_cast<std::uint32_t>(code));
    }
    if (element == nullptr)
        throw CommonLib::QuorErr(QVN_ERR_DB_UNKNOWN_SENTENCE,
            "DBBuilderTranslate::setConversion did not find sentence_formatter " + formatter
                + " within its NMEA 0183 Database",
            "DBBuilder::setConversion0183");
    element->rx = rx;
    element->tx = tx;
    if (talker.size() >= 2)
        element->talker = { talker[0], talker[1] };
    element->rate = period;
}

// Choosing the current type again returns false and does not reapply its defaults. The new type is
// stored before the hook runs, because applyDefaults picks the configurator from it. The engine
// monitor does not override the hook, so there only the number changes.
bool DBBuilder::setSv(std::uint32_t type)
{
    if (type == translateType_)
        return false;
    translateType_ = type;
    onSvChanged();
    return true;
}

int DBBuilder::loadFromBytes(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() > storageSize())
        return QVN_ERR_DB_IMAGE_RANGE;
    const std::vector<std::uint8_t> copy = bytes;
    const int rc = loadImage(copy.data(), static_cast<std::uint32_t>(copy.size()));
    // These three codes mean that nothing was loaded, so the earlier device image stays.
    // QVN_ERR_DB_NO_DATABASE is not among them: the bytes are still kept as the device's content
    // while the tree holds the defaults.
    if (rc == QVN_ERR_DB_IMAGE_CORRUPT || rc == QVN_ERR_DB_IMAGE_RANGE || rc == QVN_ERR_DB_WRONG_PRODUCT)
        return rc;
    deviceImage_ = bytes;
    // After a load the marks set by earlier edits or merges no longer describe the tree.
    clearChangeFlags();
    return rc;
}

// The checks come first and the first change to this object is the copy into storage, so a refused
// image leaves everything as it was. The one exception is an image without a database, which
// resets to the defaults.
int DBBuilder::loadImage(const std::uint8_t* bytes, std::uint32_t length)
{
    std::uint32_t type = kDBTypeNone;
    const std::uint8_t* database = nullptr;
    if (!DBImage_detectType(bytes, length, &type, &database)) {
        applyDefaults();
        // Needed for translate types without a configurator, for which applyDefaults builds
        // nothing.
        buildImage();
        return QVN_ERR_DB_NO_DATABASE;
    }
    // A half-copied or corrupt image would load settings nobody wrote: the whole image, its CRC
    // word and its database's size must agree.
    if (length > capacity())
        return QVN_ERR_DB_IMAGE_RANGE;
    // A database smaller than its own header holds nothing to apply: loading it would report
    // success and change nothing.
    const std::uint32_t databaseSize = dbReadU32(database + 4);
    // Summed in 64 bits so that a huge size field cannot wrap around to a small end. With a length
    // of 1000 and the database at offset 16, a size of 980 ends at 996, just before the last four
    // bytes, and passes; 981 does not.
    const std::uint64_t databaseEnd = static_cast<std::uint64_t>(database - bytes) + databaseSize;
    if (!DBImage_checkCrc(bytes, length) || databaseEnd > length - 4 || databaseSize < kDBHeaderSize)
        return QVN_ERR_DB_IMAGE_CORRUPT;
    if (!acceptsDatabase(type))
        return QVN_ERR_DB_WRONG_PRODUCT;
    copyIntoStorage(bytes, length);
    // Later builds follow the type of the loaded image, which for a gateway may differ from the
    // one it was constructed with.
    databaseType_ = type;

    DBBlockView name {};
    const std::uint32_t available = length - static_cast<std::uint32_t>(database - bytes);
    // Without a name block the load ends here as a success: storage and type are taken over, the
    // tree keeps its settings.
    if (DBImage_findBlock(database, kDBKeyName, available, &name) != 0)
        return 0;
    root().setName(DBImage_readName(bytes, length, type));

    DBN2KView n2k {};
    DBElementN2KPGNs* pgns = findN2KPGNs();
    if (pgns != nullptr && DBImage_readN2K(&n2k, bytes, length, type) == 0 && n2k.pgns.count > 0) {
        // Everything is switched off first, so PGNs the image does not list end up disabled. An
        // image that lists none skips this step and keeps the present settings.
        pgns->clearTxRx();
        for (std::uint32_t i = 0; i < n2k.pgns.count; ++i) {
            const std::uint8_t* entry = DBImage_entry(&n2k.pgns, i, kDBN2KPGNEntrySize);
            if (entry == nullptr)
                break;
            if (DBElementN2KPGN* element = pgns->findPGN(dbReadU32(entry))) {
                // Bit 6 of byte 13 is receive and bit 7 transmit: 0x80 gives transmit only, 0xC0
                // both. The PGN is in the first four bytes and the period in bytes 14 and 15.
                element->setRx((entry[13] >> 6) & 1);
                element->setTx((entry[13] >> 7) & 1);
                element->setTxPeriod(dbReadU16(entry + 14));
            }
        }
    }
    DBN183Sentences* sentences = findN183Sentences();
    // An NMEA 2000 only image says nothing about sentences, so they are left as they are.
    if (type == kDBTypeGateway && sentences != nullptr) {
        DBBlockView records {};
        DBImage_findBlock(database, kDBKeyN183Sentences, available, &records);
        // As with the PGNs, sentences without an entry in the image stay off.
        sentences->disableAll();
        for (std::uint32_t i = 0; i < records.count; ++i) {
            const std::uint8_t* entry = DBImage_entry(&records, i, kDBN183SentenceEntrySize);
            if (entry == nullptr)
                break;
            if (DBN183Sentence* element = sentences->findByFormatterCode(dbReadU32(entry))) {
                // The same two bits as in a PGN entry, but in byte 11: 0x40 gives receive only.
                element->rx = (entry[11] >> 6) & 1;
                element->tx = (entry[11] >> 7) & 1;
                // The talker is a setting like rate and direction: a device's own (a "GN" where
                // the table says "GP") must survive a load and the next build.
                element->talker = { static_cast<char>(entry[4]), static_cast<char>(entry[5]) };
                element->rate = dbReadU16(entry + 18);
            }
        }
    }
    if (type == kDBTypeEngineMonitor) {
        try {
            if (DBEl_AnlgIns* inputs = root().getAnlgIns("AnlgIns"))
                inputs->load(bytes, length);
        } catch (const CommonLib::QuorErr&) {
        }
    }
    return 0;
}

// Replaces only the raw device bytes; the tree is loaded by loadFromBytes. The bytes are gathered
// in a local vector and moved in at the end, so a bad character halfway leaves the old image
// whole. Empty text gives an empty image.
int DBBuilder::setDeviceImageHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        return QVN_ERR_PARSE_BAD_CHARACTER;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return QVN_ERR_PARSE_BAD_CHARACTER;
        // For "4F" the digits 4 and 15 combine to 0x4F.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    deviceImage_ = std::move(bytes);
    return 0;
}

// Appends to the string without clearing it, so a caller that wants only the image must pass an
// empty one.
void DBBuilder::getDeviceImageHex(std::string& out) const
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (const std::uint8_t b : deviceImage_) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
}

// Describes the stored image, not the tree: edits made since the last buildImage do not appear,
// though the file name uses the tree's current name. The image is decoded again from its
// serialised bytes; when no database is detected, each byte is listed as index and value instead.
int DBBuilder::writeReport(bool full, const std::string& suffix)
{
    std::vector<std::uint8_t> image;
    serialise(0, image);
    std::uint32_t type = kDBTypeNone;
    const std::uint8_t* database = nullptr;
    const auto length = static_cast<std::uint32_t>(image.size());
    const bool valid = DBImage_detectType(image.data(), length, &type, &database);

    const std::string folder = PlatformLib::documentsFolder() + "/Quorvelin Logs/Database/";
    std::error_code ignored;
    // The error code overload keeps a failure from throwing; a folder that cannot be used shows
    // when the file is opened.
    std::filesystem::create_directories(folder, ignored);
    DBReportFile file;
    file.setFolder(folder);
    // The name comes from a device image or a document: only a plain name inside the folder.
    if (file.open(DBReport_fileName(getName(), suffix)) != 0)
        return QVN_ERR_EXPORT_FILE;
    file.setWrapColumn(250);
    file.write("Database report\r\n");
    file.print("Database type = %u\r\n", type);
    file.print("image_size = %lu\r\n", static_cast<unsigned long>(length));
    if (valid) {
        DBN183View n183 {};
        DBN2KView n2k {};
        DBImage_readN183(&n183, image.data(), length, type);
        DBImage_readN2K(&n2k, image.data(), length, type);
        file.setIndent(0);
        file.write("Database is valid\r\n");
        if (full) {
            file.write(DBReport_sentenceToPgnList(&n183, &n2k) + "\r\n\r\n");
            file.write(DBReport_pgnToFormatterList(&n183, &n2k) + "\r\n\r\n");
        }
        file.write(DBReport_sentenceDetailsList(&n183) + "\r\n\r\n");
        file.write(DBReport_pgnDetailsList(&n2k) + "\r\n");
        return file.close();
    }
    file.write("Database is invalid\r\n\r\nContents:\r\n---------\r\n");
    for (std::uint32_t i = 0; i < length; ++i)
        file.print("%u,%u\r\n", i, image[i]);
    file.write("\r\n");
    return file.close();
}

// The button must exist before the two selectors that receive its pointer, which the declaration
// order of the members ensures. The defaults are applied before the UI clients are made, so the
// first transmit-load estimate sees a configured database.
DBBuilderTranslate::DBBuilderTranslate(std::uint32_t translateType)
    : DBBuilder(kDBTypeGateway, translateType, gatewayExclusions())
    , button_(std::make_unique<QuorKitLib::SelectButton>("Choose a new base configuration", 1))
    , baudRate_(std::make_unique<QuorKitLib::SelectBaudRate>("Serial Baud Rate", button_.get()))
    , pCodes_(std::make_unique<QuorKitLib::SelectPCodes>("QVN P-Codes", button_.get()))
{
    setName("Quorvelin KTR DB");
    createComponents();
    applyDefaults();
    createUiClients();
}

DBBuilderTranslate::~DBBuilderTranslate()
{
    // The views may outlive the builder: they must not leave a list that is gone, nor show
    // entries of a database that is gone.
    for (DBGridObserver* observer : gridObservers_) {
        // Cleared before the call, so the observer is already detached when builderGone runs.
        observer->builder_ = nullptr;
        observer->builderGone();
    }
}

// An observer belongs to one builder at a time: adding it here takes it off its former builder's
// list, and adding it twice has no effect.
void DBBuilderTranslate::addGridObserver(DBGridObserver* observer)
{
    if (observer == nullptr || observer->builder_ == this)
        return;
    if (observer->builder_ != nullptr)
        observer->builder_->removeGridObserver(observer);
    gridObservers_.push_back(observer);
    observer->builder_ = this;
}

// An observer that is not on this list, or null, is ignored, so another builder's observer keeps
// its link.
void DBBuilderTranslate::removeGridObserver(DBGridObserver* observer)
{
    const auto found = std::find(gridObservers_.begin(), gridObservers_.end(), observer);
    if (found == gridObservers_.end())
        return;
    gridObservers_.erase(found);
    observer->builder_ = nullptr;
}

void DBBuilderTranslate::notifyGridObservers()
{
    // A copy: a refresh may remove its own observer.
    const std::vector<DBGridObserver*> observers = gridObservers_;
    // The copy may hold pointers to observers destroyed by an earlier refresh in this round, so
    // each one is looked up in the live list before it is used. Observers added meanwhile wait for
    // the next round.
    for (DBGridObserver* observer : observers)
        if (std::find(gridObservers_.begin(), gridObservers_.end(), observer) != gridObservers_.end())
            observer->refresh();
}

void DBBuilderTranslate::updateTransmitLoad()
{
    // The estimate does not exist until createUiClients has made it.
    if (transmitLoad_)
        transmitLoad_->refresh(0);
}

void DBBuilderTranslate::showTypeOnButton()
{
    button_->setText(std::to_string(getSv()), true);
}

void DBBuilderTranslate::createUiClients()
{
    for (const int rate : { 4800, 9600, 19200, 38400, 57600, 115200, 230400 })
        baudRate_->addItem(" " + std::to_string(rate), rate);
    pCodes_->addItem(" Permanently disabled", 0);
    pCodes_->addItem(" Permanently enabled", 1);
    pCodes_->addItem(QuorKitLib::SelectPCodes::kSessionOnlyText, QuorKitLib::SelectPCodes::kSessionOnly);
    // The serial settings follow the base configuration shown on the button.
    button_->addReflector(baudRate_.get());
    button_->addReflector(pCodes_.get());
    showTypeOnButton();
    // Attached once the settings stand, so that the database is simulated once here.
    transmitLoad_ = std::make_unique<QuorKitLib::TransmitLoad>(
        "Estimated NMEA 0183 Transmit Load", 3, 0, 200, baudRate_.get(), button_.get(), this);
    // The estimate is built from both the button and the baud rate selector, so it is registered
    // with both.
    button_->addReflector(transmitLoad_.get());
    baudRate_->addReflector(transmitLoad_.get());
    clients_.add(button_.get());
    clients_.add(transmitLoad_.get());
    clients_.add(baudRate_.get());
    clients_.add(pCodes_.get());
    transmitLoad_->refresh(0);
}

// An NMEA 2000 only image is accepted as well; loadImage then leaves the sentences alone.
bool DBBuilderTranslate::acceptsDatabase(std::uint32_t type) const
{
    return type == kDBTypeGateway || type == kDBTypeN2KOnly;
}

void DBBuilderTranslate::onSvChanged()
{
    // Without a base configuration the database stays as it is; the button's reflectors then
    // show the serial settings the device holds.
    if (getSv() != DBTT_NONE)
        applyDefaults();
    else
        clearChangeFlags();
    // applyDefaults does not notify the observers itself. The button comes last, so that its
    // reflectors meet a database that has already changed.
    notifyGridObservers();
    showTypeOnButton();
}

// Makes no UI clients of its own: getUiClients takes them from the analogue inputs created here.
DBBuilderN2KAnlg::DBBuilderN2KAnlg(std::uint32_t translateType, const std::string& name)
    : DBBuilder(kDBTypeEngineMonitor, translateType, engineMonitorExclusions())
{
    setName(name);
    createComponents();
    applyDefaults();
}

bool DBBuilderN2KAnlg::acceptsDatabase(std::uint32_t type) const
{
    return type == kDBTypeEngineMonitor;
}

// The lookup needs a non-const root, hence the cast. Without analogue inputs the answer is false.
bool DBBuilderN2KAnlg::usesCustomGauge() const
{
    try {
        if (DBEl_AnlgIns* inputs = const_cast<DBBuilderN2KAnlg*>(this)->root().getAnlgIns("AnlgIns"))
            return inputs->usesCustomGauge();
    } catch (const CommonLib::QuorErr&) {
    }
    return false;
}

// Types 0 and 1 also get a gateway builder, but without a default configuration. DBTT_XVR serves
// as the upper limit, so a type added above it must move this check too.
std::unique_ptr<IDBBuilder> DBBuilderFactory(std::uint32_t translateType)
{
    if (translateType > DBTT_XVR)
        throw CommonLib::QuorErr(QVN_ERR_DB_UNKNOWN_TRANSLATE_TYPE,
            "DBTranslateType_e::Not recognised in DBBuilderFactory", "DBBuilderFactory");
    if (translateType == DBTT_ZAV)
        return std::make_unique<DBBuilderN2KAnlg>(translateType, "DefaultN2KAnlg");
    return std::make_unique<DBBuilderTranslate>(translateType);
}

} // namespace StandardsLib
