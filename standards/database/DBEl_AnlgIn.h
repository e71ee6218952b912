#pragma once
#include "standards/database/DBComposite.h"
#include "standards/database/IGaugeCatalogue.h"
#include "standards/database/selectors/SelectDouble.h"
#include "standards/database/selectors/SelectGauge.h"
#include "standards/database/selectors/SelectInstance.h"
#include "standards/database/selectors/SelectListGeneric.h"
#include "standards/database/selectors/SelectParameter.h"
#include "standards/database/selectors/SelectRefVal.h"
#include "standards/database/ui/UiClientBase.h"

#include <memory>

namespace StandardsLib {

class DBEl_AnlgIns;

// Record kinds of the analogue configuration entries.
inline constexpr std::uint32_t kAnlgRecordNone = 0x20000;
inline constexpr std::uint32_t kAnlgRecordPulse = 0x20001;
inline constexpr std::uint32_t kAnlgRecordSwitch = 0x20002;
inline constexpr std::uint32_t kAnlgRecordSender = 0x20003;

using QuorKitLib::SelectDouble;
using QuorKitLib::SelectGauge;
using QuorKitLib::SelectInstance;
using QuorKitLib::SelectListGeneric;
using QuorKitLib::SelectParameter;
using QuorKitLib::SelectRefVal;

// One hardware channel of an engine monitor: its selectors hold what the channel measures and
// how; it writes its input entry (block 0x11000) and its configuration entries (block 0x11100).
// As a UI client it is the group of its selectors, shown under the channel's name.
class DBEl_AnlgIn : public DBComposite, public QuorKitLib::UiClientConcreteBase {
public:
    // gauges: makes the gauge selector's collections.
    DBEl_AnlgIn(int channel, std::string name, DBEl_AnlgIns* parent, const IGaugeCatalogueSource& gauges);
    ~DBEl_AnlgIn() override;
    using DBComposite::childCount;
    using DBComposite::children;

    void collectRepositoryTypes(std::set<int>& types) const override;
    int writeEntry(DBMemImage& image, std::uint32_t key) override;
    void describe(QuorKitLib::TreeNode& node) const override;
    virtual int channelId() const { return getIndex(); }

    // The channel name ("BAT", "G1", ...), also the group's name.
    std::string label() const override;
    std::string name() const override { return label(); }
    bool isGroup() const override { return true; }
    // A selector changed: every input of the component is checked again.
    void revalidate() override;

    // The status of this input and its selectors: the number of conflicts with other inputs
    // measuring the same parameter under the same instance.
    void checkConflicts();
    // Sets the selectors from a configuration entry of room bytes (null: nothing) and the
    // input entry. A sender's gauge block is kept to be written back as the device sent it, an
    // instance as the device holds it.
    void applyRecords(const std::uint8_t* config, std::uint32_t room, const std::uint8_t* input);
    // A value of the records applied last that a selector shown on the page cannot show as the
    // device holds it (none of its items names it, or an edit box shows it rounded or brought
    // into its range): the selector, which shows another that a write gives the device in its
    // place, and the value the device holds, in words.
    struct UnshownValue_s {
        QuorKitLib::IUiClient* client;
        std::string held;
    };
    const std::vector<UnshownValue_s>& unshownValues() const { return unshown_; }

    SelectParameter* parameter() const { return parameter_.get(); }
    SelectInstance* instance() const { return instance_.get(); }
    SelectRefVal* reference() const { return reference_.get(); }
    SelectDouble* value() const { return value_.get(); }
    SelectGauge* gauge() const { return gauge_.get(); }
    SelectListGeneric* trigger() const { return trigger_.get(); }
    SelectListGeneric* currentFeed() const { return currentFeed_.get(); }
    const std::vector<std::uint32_t>& recordKinds() const { return recordKinds_; }
    bool enabled = false;

private:
    void writeInputEntry(DBMemImage& image, std::uint32_t firstRecord) const;
    void writeConfigEntry(DBMemImage& image, std::uint32_t kind) const;
    DBEl_AnlgIns* component() const;

    std::unique_ptr<SelectInstance> instance_;
    std::unique_ptr<SelectParameter> parameter_;
    std::unique_ptr<SelectRefVal> reference_;
    std::unique_ptr<SelectDouble> value_;
    std::unique_ptr<SelectGauge> gauge_;
    std::unique_ptr<SelectListGeneric> trigger_;
    std::unique_ptr<SelectListGeneric> currentFeed_;
    std::vector<std::uint32_t> recordKinds_;
    std::vector<UnshownValue_s> unshown_;
};

// The "AnlgIns" component of an engine monitor database.
class DBEl_AnlgIns : public DBComposite, public QuorKitLib::UiClientConcreteBase {
public:
    // gauges: makes the gauge selectors' collections; none: the source the program installed.
    DBEl_AnlgIns(std::int32_t index, std::string name, DBComposite* parent,
        std::shared_ptr<const IGaugeCatalogueSource> gauges = nullptr);
    ~DBEl_AnlgIns() override;
    using DBComposite::childCount;
    using DBComposite::children;

    // Resets the count of configuration entries at the start of every block; writes nothing.
    int writeEntry(DBMemImage& image, std::uint32_t key) override;
    void describe(QuorKitLib::TreeNode& node) const override;
    void revalidate() override { checkAll(); }
    int getStatus() const override;

    // The inputs 0, 14-19, 6-9, 4, 5; a component not named "AnlgIns" stays empty.
    void populate();
    DBEl_AnlgIn* createInput(int channel);
    // Sets the inputs' selectors from the engine monitor database of an image; an image
    // without one changes nothing.
    void load(const std::uint8_t* image, std::uint32_t length);
    bool usesCustomGauge() const;
    void checkAll();
    DBEl_AnlgIn* input(int channel) const;

    std::uint32_t recordCounter = 0;

private:
    std::shared_ptr<const IGaugeCatalogueSource> gauges_;
};

} // namespace StandardsLib
