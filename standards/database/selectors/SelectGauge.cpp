#include "standards/database/selectors/SelectGauge.h"

#include "common/support/DegreeSigns.h"
#include "common/support/ShownText.h"
#include "standards/database/selectors/SelectParameter.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace QuorKitLib {

using StandardsLib::IGauge;
using StandardsLib::IGaugeCatalogue;

namespace {

// The gauge block starts at record byte 8: its key length falls on byte 26, its point count
// on byte 31, its 16-byte points from byte 32, then the key.
constexpr std::uint32_t kBlockStart = 8;
constexpr std::uint32_t kKeyLengthAt = 26;
constexpr std::uint32_t kPointCountAt = 31;
constexpr std::uint32_t kPointsAt = 32;
constexpr std::uint32_t kPointSize = 16;
// Within the block: its source marker, text length, the two fixed 0xFD bytes and point count.
constexpr std::size_t kBlockHead = 24;
constexpr std::size_t kSourceMarkerAt = 16;
constexpr std::size_t kTextLengthAt = 18;
constexpr std::size_t kFixedBytesAt = 21; // two bytes of 0xFD
constexpr std::size_t kPointCountInBlockAt = 23;

// Where the key lies in the record, when all of it does.
bool keySpan(const std::uint8_t* record, std::uint32_t length, std::uint64_t& start, std::uint64_t& size)
{
    if (record == nullptr || length < kPointsAt || record[1] == 0 || record[kKeyLengthAt] == 0)
        return false;
    start = kPointsAt + std::uint64_t { kPointSize } * record[kPointCountAt];
    size = record[kKeyLengthAt];
    return start + size <= length;
}

// The bytes a block's head counts: head, points and text.
std::size_t blockCountedSize(const std::vector<std::uint8_t>& block)
{
    return kBlockHead + kPointSize * block[kPointCountInBlockAt] + block[kTextLengthAt];
}

// A block whose head, points and text are all there.
bool isWholeBlock(const std::vector<std::uint8_t>& block)
{
    return block.size() >= kBlockHead && block.size() == blockCountedSize(block);
}

// The key bytes of a whole block.
std::string keyOfWholeBlock(const std::vector<std::uint8_t>& block)
{
    return std::string(block.end() - block[kTextLengthAt], block.end());
}

} // namespace

SelectGauge::SelectGauge(
    std::string label, unsigned channel, SelectParameter* parameter, const StandardsLib::IGaugeCatalogueSource& source)
    : catalogue_(source.makeBuiltIn())
    , custom_(source.makeCustom())
    , name_(label + "_" + std::to_string(channel))
    , label_(std::move(label))
    , parameter_(parameter)
{
    setVisible(true);
    parameter_->addReflector(this);
    custom_->loadFolder();
    selectDataType();
    setText(choice(false), true);
}

void SelectGauge::selectDataType()
{
    const int code = parameter_->getSelectedCode();
    catalogue_->select(code);
    custom_->select(code);
    readNames();
}

void SelectGauge::readNames()
{
    names_.clear();
    listed_.clear();
    const std::size_t built = catalogue_->count();
    for (std::size_t i = 0; i < built; ++i)
        names_.push_back({ catalogue_->keyAt(i), catalogue_->nameAt(i) });
    for (std::size_t i = 0; i < custom_->count(); ++i)
        names_.push_back({ custom_->keyAt(i), custom_->nameAt(i) });
    alone_ = StandardsLib::gaugesFoundAlone(names_);
    // A custom gauge that a configuration would find with another, or not at all, is offered
    // nowhere: chosen, it would be saved and sent as that other gauge, or as none.
    for (std::size_t i = 0; i < custom_->count(); ++i)
        if (alone_[built + i])
            listed_.push_back(i);
}

std::string SelectGauge::choice(bool keepCurrent) const
{
    if (keepCurrent && selectedGauge())
        return getText();
    if (catalogue_->count() > 0)
        return catalogue_->nameAt(0);
    if (!listed_.empty())
        return custom_->nameAt(listed_.front());
    return IGaugeCatalogue::kNoGauge;
}

void SelectGauge::refresh(std::size_t)
{
    selectDataType();
    setText(choice(true), true);
}

void SelectGauge::setText(const std::string& text, bool revalidate)
{
    const std::optional<std::size_t> named = namedBy(text);
    // A gauge of the lists chosen by its name is that gauge, even where a device's curve of
    // that name stood.
    if (named)
        keptBlock_.clear();
    UiClientBase::setText(named ? names_[*named].name : text, revalidate);
}

std::optional<std::size_t> SelectGauge::namedBy(const std::string& text) const
{
    // Blanks at the ends tell no two gauges apart, but a text that answers to a gauge only once
    // they are set aside is not that gauge's: a custom gauge "EQ21_L_T_2 " renamed since is not
    // the catalogue's EQ21_L_T_2.
    const std::vector<std::size_t> found = StandardsLib::gaugesNamedBy(text, names_);
    if (found.size() != 1 || !alone_[found.front()] || !StandardsLib::isNameOrKeyOf(text, names_[found.front()]))
        return std::nullopt;
    return found.front();
}

std::optional<std::size_t> SelectGauge::keyedBy(const std::string& key) const
{
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i].key == key)
            return alone_[i] ? std::optional<std::size_t>(i) : std::nullopt;
    return std::nullopt;
}

std::shared_ptr<IGauge> SelectGauge::gaugeAt(std::size_t index) const
{
    const IGaugeCatalogue& collection = index < catalogue_->count() ? *catalogue_ : *custom_;
    return collection.findByKey(names_[index].key);
}

bool SelectGauge::writesBlock(std::size_t index, const std::vector<std::uint8_t>& block) const
{
    const std::shared_ptr<IGauge> gauge = gaugeAt(index);
    return gauge != nullptr && gauge->deviceBlock(names_[index].key) == block;
}

std::vector<SelectGauge::Namesake_s> SelectGauge::namesakesOfText() const
{
    return answering(false);
}

std::vector<SelectGauge::Namesake_s> SelectGauge::gaugesAnsweringText() const
{
    return answering(true);
}

std::vector<SelectGauge::Namesake_s> SelectGauge::answering(bool evenAlone) const
{
    std::vector<std::size_t> found = StandardsLib::gaugesNamedBy(getText(), names_);
    if (found.empty() || (!evenAlone && found.size() == 1 && alone_[found.front()]))
        return {};
    for (const std::size_t answering : std::vector<std::size_t>(found))
        for (const std::size_t rival : StandardsLib::rivalsOf(answering, names_))
            if (std::find(found.begin(), found.end(), rival) == found.end())
                found.push_back(rival);
    std::sort(found.begin(), found.end());
    std::vector<Namesake_s> namesakes;
    for (const std::size_t i : found)
        namesakes.push_back({ names_[i].name, i < catalogue_->count() });
    return namesakes;
}

std::uint64_t SelectGauge::itemCount() const
{
    return catalogue_->count() + listed_.size();
}

std::string SelectGauge::itemText(std::uint64_t index) const
{
    const std::size_t built = catalogue_->count();
    if (index < built)
        return catalogue_->nameAt(static_cast<std::size_t>(index));
    if (index - built < listed_.size())
        return custom_->nameAt(listed_[static_cast<std::size_t>(index - built)]);
    return IGaugeCatalogue::kNoGauge;
}

std::uint64_t SelectGauge::maxTextLength() const
{
    std::size_t longest = std::max<std::size_t>(catalogue_->longestNameLength(), 1);
    if (custom_->loadedCount() > 0)
        longest = std::max(longest, custom_->longestNameLength());
    return longest;
}

std::vector<std::uint8_t> SelectGauge::blockWritten() const
{
    if (const std::vector<std::uint8_t>* kept = keptDeviceBlock())
        return *kept;
    const std::shared_ptr<IGauge> listed = selectedGauge();
    return listed ? listed->deviceBlock(selectedKey()) : std::vector<std::uint8_t>();
}

std::shared_ptr<IGauge> SelectGauge::selectedGauge() const
{
    if (showsDeviceCurve())
        return nullptr;
    const std::optional<std::size_t> named = namedBy(getText());
    return named ? gaugeAt(*named) : nullptr;
}

void SelectGauge::select(const std::string& key)
{
    if (const std::optional<std::size_t> keyed = keyedBy(key))
        setText(names_[*keyed].name, true);
}

std::string SelectGauge::selectedKey() const
{
    if (showsDeviceCurve())
        return {};
    const std::optional<std::size_t> named = namedBy(getText());
    return named ? names_[*named].key : std::string();
}

void SelectGauge::reloadCustomGauges()
{
    custom_->clear();
    custom_->loadFolder();
    selectDataType();
}

std::string SelectGauge::unreadFault() const
{
    return selectedGauge() ? std::string() : custom_->unreadFault(getText());
}

void SelectGauge::showDeviceGauge(const std::string& key, std::vector<std::uint8_t> block)
{
    if (key.empty())
        return;
    // A channel held without a gauge where the lists offer none for the type is what the page
    // shows and a send writes: nothing to keep.
    if (itemCount() == 0 && block == noGaugeBlock()) {
        keptBlock_.clear();
        return;
    }
    // Found by the rule a configuration's text is found by, and taken for that gauge only where
    // it is that gauge's very curve: a key alone may name another gauge than the one whose
    // curve the device holds (a custom gauge renamed since, or changed since it was sent).
    // A curve that is the gauge's is that gauge from here on, as a gauge chosen from the list is:
    // written as the custom gauge folder holds it when the configuration is sent.
    const std::optional<std::size_t> named = namedBy(key);
    if (named && (block.empty() || writesBlock(*named, block))) {
        setText(names_[*named].name, true);
        return;
    }
    UiClientBase::setText(key, true);
    keptBlock_ = std::move(block);
    keptText_ = getText();
    keptCode_ = parameter_->getSelectedCode();
}

const std::vector<std::uint8_t>* SelectGauge::keptDeviceBlock() const
{
    if (keptBlock_.empty() || keptText_ != getText() || keptCode_ != parameter_->getSelectedCode())
        return nullptr;
    return &keptBlock_;
}

bool SelectGauge::showsUnlistedGauge() const
{
    return parameter_->getSelectedCode() != 0 && !selectedGauge()
        && (getText() != IGaugeCatalogue::kNoGauge || keptDeviceBlock() != nullptr);
}

const std::vector<std::uint8_t>& SelectGauge::noGaugeBlock()
{
    static const std::vector<std::uint8_t> block { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF };
    return block;
}

bool SelectGauge::isCustomBlock(const std::vector<std::uint8_t>& block)
{
    return block.size() > kSourceMarkerAt && block[kSourceMarkerAt] == 0;
}

std::string SelectGauge::curveText(const std::vector<std::uint8_t>& block)
{
    if (block == noGaugeBlock())
        return IGaugeCatalogue::kNoGauge;
    if (!isWholeBlock(block))
        return kUnnamedCurve;
    const std::string text = CommonLib::textOfBytes(keyOfWholeBlock(block));
    return CommonLib::withoutDegreeSigns(text).empty() ? std::string(kUnnamedCurve) : text;
}

bool SelectGauge::isCurveOf(const std::vector<std::uint8_t>& block, const std::string& text)
{
    // Read as a device's record holding it is read, whose end is the block's.
    std::vector<std::uint8_t> record(kBlockStart, 0);
    record[1] = 1;
    record.insert(record.end(), block.begin(), block.end());
    if (record.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::optional<std::vector<std::uint8_t>> read
        = gaugeBlockOf(record.data(), static_cast<std::uint32_t>(record.size()));
    return read && *read == block
        && StandardsLib::configurationName(curveText(block)) == StandardsLib::configurationName(text);
}

std::string SelectGauge::curveFault(const std::vector<std::uint8_t>& block)
{
    constexpr std::uint8_t kCatalogueMarker = 0xFA;
    constexpr std::uint8_t kLastEquationKind = 1;
    if (block == noGaugeBlock())
        return "is none: the channel has no gauge, where its parameter has gauges";
    if (block.size() < kBlockHead)
        return "holds " + std::to_string(block.size()) + " bytes, fewer than a curve's head";
    if (!isWholeBlock(block))
        return "is held only in part: its head counts " + std::to_string(block[kPointCountInBlockAt])
            + " points and a name of " + std::to_string(block[kTextLengthAt]) + " bytes ("
            + std::to_string(blockCountedSize(block)) + " bytes in all), where its record holds "
            + std::to_string(block.size());
    const std::string key = keyOfWholeBlock(block);
    if (key.empty())
        return "has a name of no bytes";
    if (CommonLib::textOfBytes(key) != key)
        return "has a name of bytes that are not all text, shown written out as \\xNN";
    if (CommonLib::withoutDegreeSigns(key).empty())
        return "has a name of degree signs alone, which a configuration does not keep";
    const auto number = [&block](std::size_t at) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i)
            bits |= std::uint64_t { block[at + i] } << (8 * i);
        return static_cast<std::int64_t>(bits);
    };
    const auto atAnEnd = [](std::int64_t value) {
        return value == std::numeric_limits<std::int64_t>::min() || value == std::numeric_limits<std::int64_t>::max();
    };
    char byte[8];
    const std::uint8_t marker = block[kSourceMarkerAt];
    const std::uint8_t kind = block[kSourceMarkerAt + 1];
    if (marker != kCatalogueMarker && marker != 0) {
        std::snprintf(byte, sizeof byte, "0x%02X", marker);
        return "has the source marker " + std::string(byte)
            + ", where a catalogue gauge has 0xFA and a custom gauge 0x00";
    }
    if (kind > kLastEquationKind)
        return "has the equation kind " + std::to_string(kind) + ", where the catalogue's equations have 0 or 1";
    if (marker == 0 && (kind != 0 || number(0) != 0 || number(8) != 0))
        return "is a custom gauge's with an equation";
    if (block[kTextLengthAt + 1] != 0 || block[kTextLengthAt + 2] != 0)
        return "has other than 0 in the two bytes after its text length";
    if (block[kFixedBytesAt] != 0xFD || block[kFixedBytesAt + 1] != 0xFD)
        return "has other than 0xFD in the two bytes before its point count";
    if (atAnEnd(number(0)) || atAnEnd(number(8)))
        return "has a coefficient at an end of the 64-bit range";
    for (std::size_t at = kBlockHead; at + kPointSize <= block.size() - key.size(); at += kPointSize)
        if (atAnEnd(number(at)) || atAnEnd(number(at + 8)))
            return "has a point at an end of the 64-bit range";
    return {};
}

bool SelectGauge::hasNoPoints(const std::vector<std::uint8_t>& block)
{
    return block.size() > kPointCountInBlockAt && block[kPointCountInBlockAt] == 0;
}

std::string SelectGauge::gaugeKeyOf(const std::uint8_t* record, std::uint32_t length)
{
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    if (!keySpan(record, length, start, size))
        return {};
    return std::string(reinterpret_cast<const char*>(record + start), static_cast<std::size_t>(size));
}

std::optional<std::vector<std::uint8_t>> SelectGauge::gaugeBlockOf(const std::uint8_t* record, std::uint32_t length)
{
    if (record == nullptr || length <= kBlockStart || record[1] == 0)
        return std::nullopt;
    if (length < kPointsAt)
        return std::vector<std::uint8_t>(record + kBlockStart, record + length);
    const std::uint64_t end = kPointsAt + std::uint64_t { kPointSize } * record[kPointCountAt] + record[kKeyLengthAt];
    return std::vector<std::uint8_t>(record + kBlockStart, record + std::min<std::uint64_t>(end, length));
}

} // namespace QuorKitLib
