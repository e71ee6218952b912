#pragma once
#include "standards/database/GaugeNames.h"
#include "standards/database/IGaugeCatalogue.h"
#include "standards/database/ui/UiClientBase.h"
#include "standards/database/ui/UiReflect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorKitLib {

class SelectParameter;

// The gauge (sender curve) of an engine-monitor sender channel: the catalogue's gauges of the
// parameter's data type, then the custom gauges of that type. Its text is the chosen gauge's
// display name, or "No Gauge Defined" when no gauge of the type exists. A device's database
// names a gauge by its key, a configuration's text by its display name, which that text keeps
// without degree signs: either stands for a gauge only where it finds that gauge alone among
// those of the type, the catalogue's and the custom ones (GaugeNames.h), and for none
// otherwise. A custom gauge that a configuration could not find so is not listed.
// A text or key stands for a gauge only where it is that gauge's name or key as it stands (blanks
// at its ends included): one that differs from it by them names a gauge this computer does not
// have. A curve a device (or a file saved from its read) gives with its key is that gauge only
// where the key finds it so and the gauge writes that very block; any other curve is kept as it
// stands under its key, never taken for the gauge its key names. A gauge of the lists is written
// as its collection holds it at the write: a custom gauge changed since the read is written as
// it is now.
class SelectGauge : public UiClientConcreteBase, public UiReflect {
public:
    // Attaches itself to the parameter selector, which must outlive it; keeps collections of
    // its own made by the source.
    SelectGauge(std::string label, unsigned channel, SelectParameter* parameter,
        const StandardsLib::IGaugeCatalogueSource& source);

    std::uint64_t itemCount() const override;
    std::string itemText(std::uint64_t index) const override;
    std::string label() const override { return label_; }
    std::uint64_t maxTextLength() const override;
    std::string name() const override { return name_; }
    // The parameter changed: the lists follow its data type. A chosen gauge that is of the new
    // type stays chosen; otherwise the first catalogue gauge, else the first listed custom gauge.
    void refresh(std::size_t index) override;
    // A text that stands for a gauge shows that gauge's own name, as the list does, and chooses
    // that gauge: a device's curve kept under the text goes.
    void setText(const std::string& text, bool revalidate) override;

    // The gauge the text stands for; none (for "No Gauge Defined", a text that finds no gauge
    // alone, or a device's own curve kept under the text, see showsDeviceCurve).
    std::shared_ptr<StandardsLib::IGauge> selectedGauge() const;
    // Shows the gauge that key stands for when there is one; otherwise nothing changes.
    void select(const std::string& key);
    // The key of the gauge the text stands for; empty when none.
    std::string selectedKey() const;
    // A gauge a text answers to: its display name, and whether it is the catalogue's.
    struct Namesake_s {
        std::string name;
        bool catalogue = false;
        bool operator==(const Namesake_s&) const = default;
    };
    // Where the text answers to gauges of the type but finds none alone: those gauges and the
    // others sharing their names or keys (names differing only by degree signs, a custom gauge
    // named as a catalogue gauge or its key), in list order; empty otherwise.
    std::vector<Namesake_s> namesakesOfText() const;
    // The gauges of the type the text answers to, with those sharing their names or keys, in
    // list order, whether it finds one alone or not; empty where it answers to none.
    std::vector<Namesake_s> gaugesAnsweringText() const;
    // Reads the custom gauge folder again; the text stays.
    void reloadCustomGauges();
    // Why the custom gauge file the text names holds no gauge, where the text stands for no
    // gauge of the lists (IGaugeCatalogue::unreadFault); empty otherwise.
    std::string unreadFault() const;
    // The custom gauge files no list holds as their names are not text
    // (IGaugeCatalogue::filesLeftOut).
    std::vector<std::string> gaugeFilesLeftOut() const { return custom_->filesLeftOut(); }

    // The gauge a device holds, by the text of its key (curveText) and its block (none where only
    // the key is known, as a file that holds no curve gives it). The key finds a gauge of the
    // lists as a configuration's text does; where it finds one whose block is this one (or no
    // block is given), that gauge is chosen, as from the list. Any other curve (one the key finds
    // no gauge alone for, a custom gauge's curve under a catalogue gauge's key or the reverse,
    // another curve than the gauge of its key) is shown by that text and kept as it stands: the
    // block is written back unchanged while the channel keeps that text and parameter, whatever
    // the lists hold then.
    void showDeviceGauge(const std::string& key, std::vector<std::uint8_t> block);
    // The device's block kept while it stands; none once another gauge or parameter was chosen.
    const std::vector<std::uint8_t>* keptDeviceBlock() const;
    // The block a write gives the channel: the kept device's block, else the chosen gauge's as
    // its collection holds it now; empty without a gauge.
    std::vector<std::uint8_t> blockWritten() const;
    // The text names a gauge the lists do not hold (a device's curve shown by its key, or a
    // gauge a file names that this computer does not have), or the channel keeps a device's
    // record of no gauge (noGaugeBlock) where the lists offer gauges, while the parameter has a
    // data type.
    bool showsUnlistedGauge() const;
    // The channel keeps a device's curve under its text that was not the curve of a gauge of the
    // lists the text finds alone: the text answered to no gauge, to several, or to one that
    // wrote another block.
    bool showsDeviceCurve() const { return keptDeviceBlock() != nullptr; }
    // Such a gauge of which no block is kept: the channel cannot be written as it stands.
    bool lacksItsCurve() const { return showsUnlistedGauge() && keptDeviceBlock() == nullptr; }
    // The block of a custom gauge (its source marker 0), where a catalogue gauge has 0xFA.
    static bool isCustomBlock(const std::vector<std::uint8_t>& block);
    // What a channel without a gauge holds from record byte 8, as the program writes it: 16
    // bytes, too few for a curve's head. A device's record of it is shown as it is (curveText
    // gives "No Gauge Defined"), kept where the lists offer gauges for the type (whose first
    // would stand in its place) and told there (curveFault); where they offer none it is what
    // the page shows anyway (showDeviceGauge keeps nothing).
    static const std::vector<std::uint8_t>& noGaugeBlock();
    // The text a curve of a device's record (gaugeBlockOf) is shown by: its key as text, bytes
    // that are not text written out as \xNN (CommonLib::textOfBytes); kUnnamedCurve where that
    // is empty once degree signs are out (a key of no bytes or of degree signs alone, which a
    // configuration could not keep), or where the record holds the block only in part;
    // IGaugeCatalogue::kNoGauge for noGaugeBlock.
    static constexpr const char* kUnnamedCurve = "(curve without a name)";
    static std::string curveText(const std::vector<std::uint8_t>& block);
    // Whether a configuration's curve (a file's, saved from a device's read) is one a device's
    // record gives, as gaugeBlockOf reads it, under a text read as its curveText is: what a
    // channel may be written with.
    static bool isCurveOf(const std::vector<std::uint8_t>& block, const std::string& text);
    // What of a curve the page cannot read as a gauge's, in words to follow "the curve": none
    // (noGaugeBlock, a channel without a gauge), a block its record holds only in part, a name
    // of no bytes, of degree signs alone or of bytes that are not text, a source marker other
    // than a catalogue gauge's (0xFA) or a custom gauge's (0), an equation kind the catalogue
    // does not use (above 1), a custom gauge with an equation, the two bytes after the text
    // length other than 0, the two before the point count other than 0xFD, or a number at an
    // end of the 64-bit range. Empty for the curve of a gauge. Such a curve is kept as the
    // device holds it and told; a device may also hold a curve of no points (see hasNoPoints),
    // which the program keeps and tells but never writes.
    static std::string curveFault(const std::vector<std::uint8_t>& block);
    // A block whose head counts no points.
    static bool hasNoPoints(const std::vector<std::uint8_t>& block);

    // The key stored in an analogue-input record of length bytes: empty when the parameter
    // (byte 1) or the key length (byte 26) is 0, or when the key would lie beyond the record.
    static std::string gaugeKeyOf(const std::uint8_t* record, std::uint32_t length);
    // The record's gauge block, from byte 8: to the key's end where the record holds the whole
    // block (a key of no bytes too), otherwise all the record holds of it (a head that counts
    // more points or key bytes than the record has room for, or a record too short for a
    // block's head, as noGaugeBlock is), so that the curve is kept as the device holds it. None
    // for a record of no parameter, or one that ends with its head.
    static std::optional<std::vector<std::uint8_t>> gaugeBlockOf(const std::uint8_t* record, std::uint32_t length);

private:
    void selectDataType();
    // Reads the names and keys of both selections, and which custom gauges are listed.
    void readNames();
    std::string choice(bool keepCurrent) const;
    // The index in names_ of the gauge the text / key stands for; none when it finds no gauge
    // alone.
    std::optional<std::size_t> namedBy(const std::string& text) const;
    std::optional<std::size_t> keyedBy(const std::string& key) const;
    std::shared_ptr<StandardsLib::IGauge> gaugeAt(std::size_t index) const;
    // Whether the gauge at index in names_ writes that block under its key.
    bool writesBlock(std::size_t index, const std::vector<std::uint8_t>& block) const;
    std::vector<Namesake_s> answering(bool evenAlone) const;

    std::unique_ptr<StandardsLib::IGaugeCatalogue> catalogue_;
    std::unique_ptr<StandardsLib::IGaugeCatalogue> custom_;
    // The selected gauges as a configuration finds them: the catalogue's, then the custom ones.
    std::vector<StandardsLib::GaugeName_s> names_;
    // Whether a configuration finds each of names_ alone.
    std::vector<bool> alone_;
    // The custom gauges listed (indexes into the custom selection): those found alone.
    std::vector<std::size_t> listed_;
    std::string name_;
    std::string label_;
    SelectParameter* parameter_;
    // A device's curve that was no gauge's of the lists: see showsDeviceCurve.
    std::vector<std::uint8_t> keptBlock_;
    std::string keptText_;
    int keptCode_ = 0;
};

} // namespace QuorKitLib
