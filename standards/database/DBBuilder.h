#pragma once
#include "standards/database/DBComponent.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/ui/UiClients.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QuorKitLib {
class SelectBaudRate;
class SelectButton;
class SelectPCodes;
class TransmitLoad;
class TreeNode;
} // namespace QuorKitLib

namespace StandardsLib {

class DBElementN2KPGNs;
class DBGridObserver;
class DBN183Sentences;
class IDBConfigurator;

// Where a builder's serialised image goes: a device's flash or a file.
class IDBImageSink {
public:
    virtual ~IDBImageSink() = default;
    // 0, or a negative QVN_ERR_* code.
    virtual int write(std::uint32_t offset, std::uint32_t length, const std::uint8_t* bytes) = 0;
};

// A device's settings of one PGN, as the device reported them.
struct DBDevicePGNSettings {
    std::uint8_t rx = 0;
    std::uint8_t hasPeriod = 0;
    std::uint8_t tx = 0;
    std::uint16_t period = 0;
};

// The PGN settings a device reported, by PGN number.
struct DBDevicePGNList {
    std::map<std::uint32_t, DBDevicePGNSettings> pgns;
};

// Product variants: 2-8 gateways, 9 engine monitor, 10 the xVR gateway family; 0 and 1 get no
// default configuration.
enum DBTranslateType_e : std::uint32_t {
    DBTT_NONE = 0,
    DBTT_ONE = 1,
    DBTT_KTR_FULL = 2,
    DBTT_KTR_STANDARD = 3,
    DBTT_KTR_AIS = 4,
    DBTT_KTR_AIS_RM1 = 5,
    DBTT_KTR_AIS_RM2 = 6,
    DBTT_KTR_VENTRISK = 7,
    DBTT_KTR_FAST_HEADING = 8,
    DBTT_ZAV = 9,
    DBTT_XVR = 10,
};

// A product's configuration database: its component tree, filled with the product's defaults or
// a device's image, written into the flash image.
class IDBBuilder {
public:
    virtual ~IDBBuilder() = default;
    virtual QuorKitLib::UiClients& getUiClients() = 0;
    virtual std::uint32_t getDatabaseType() const = 0;
    virtual void destroyComponents() = 0;
    virtual bool isBlank() const = 0;
    virtual bool isSvOne() const = 0;
    virtual int applyConfigurator(IDBConfigurator& configurator) = 0;
    // 0, or QVN_ERR_EXPORT_FILE when the report file could not be written.
    virtual int writeReport(bool full, const std::string& suffix) = 0;
    virtual void describe(QuorKitLib::TreeNode& node) = 0;
    virtual void buildImage() = 0;
    virtual int serialiseImage(int size, std::vector<std::uint8_t>& out) const = 0;
    // Serialises the image and hands it whole to the sink at offset 0; the serialisation's
    // error (the sink is then not called) or the sink's result.
    virtual int writeTo(IDBImageSink& sink) const = 0;
    virtual std::uint32_t getUsedSize() const = 0;
    virtual void setName(const std::string& name) = 0;
    virtual std::string getName() const = 0;
    virtual const std::uint8_t* getBuildStamp() const = 0;
    virtual void clearChangeFlags() = 0;
    // Takes the device's receive, transmit and period of every PGN it lists, marking each
    // setting that differed.
    virtual void mergeDevicePGNs(std::shared_ptr<const DBDevicePGNList> device) = 0;
    virtual int resetComponents() = 0;
    virtual int enableAll() = 0;
    virtual bool usesCustomGauge() const = 0;
    // Keeps the bytes as the device image and loads them into the tree (see DBBuilder).
    virtual int loadFromBytes(const std::vector<std::uint8_t>& bytes) = 0;
    // 0, or QVN_ERR_PARSE_BAD_CHARACTER (nothing changed) for a non-hex character or an odd
    // length.
    virtual int setDeviceImageHex(const std::string& text) = 0;
    virtual void getDeviceImageHex(std::string& out) const = 0;
    virtual void setConversion0183(const std::string& formatter, std::uint8_t rx, const std::string& unused,
        std::uint8_t tx, const std::string& talker, std::uint32_t period)
        = 0;
    virtual void setConversionN2K(std::uint32_t pgn, std::uint8_t rx, std::uint8_t tx, std::uint32_t period) = 0;
    virtual std::uint32_t getSv() const = 0;
    virtual bool setSv(std::uint32_t type) = 0;
};

class DBBuilder : public DBMemImage, public IDBBuilder {
public:
    ~DBBuilder() override;

    QuorKitLib::UiClients& getUiClients() override;
    std::uint32_t getDatabaseType() const override { return databaseType_; }
    void destroyComponents() override { root_.reset(); }
    bool isBlank() const override;
    bool isSvOne() const override { return translateType_ == DBTT_ONE; }
    int applyConfigurator(IDBConfigurator& configurator) override;
    int writeReport(bool full, const std::string& suffix) override;
    void describe(QuorKitLib::TreeNode& node) override;
    void buildImage() override;
    int serialiseImage(int size, std::vector<std::uint8_t>& out) const override { return serialise(size, out); }
    int writeTo(IDBImageSink& sink) const override;
    std::uint32_t getUsedSize() const override { return usedSize(); }
    void setName(const std::string& name) override { root().setName(name); }
    std::string getName() const override;
    const std::uint8_t* getBuildStamp() const override { return buildStamp_.data(); }
    void clearChangeFlags() override;
    void mergeDevicePGNs(std::shared_ptr<const DBDevicePGNList> device) override;
    int resetComponents() override;
    int enableAll() override;
    bool usesCustomGauge() const override { return false; }
    int loadFromBytes(const std::vector<std::uint8_t>& bytes) override;
    int setDeviceImageHex(const std::string& text) override;
    void getDeviceImageHex(std::string& out) const override;
    void setConversion0183(const std::string& formatter, std::uint8_t rx, const std::string& unused, std::uint8_t tx,
        const std::string& talker, std::uint32_t period) override;
    void setConversionN2K(std::uint32_t pgn, std::uint8_t rx, std::uint8_t tx, std::uint32_t period) override;
    std::uint32_t getSv() const override { return translateType_; }
    bool setSv(std::uint32_t type) override;

    // Loads an image: refuses one whose CRC word or database size does not match its bytes
    // (QVN_ERR_DB_IMAGE_CORRUPT), one longer than the image area (QVN_ERR_DB_IMAGE_RANGE) and
    // one of another product kind (QVN_ERR_DB_WRONG_PRODUCT), all without a change; bytes
    // without a database reset the builder to its defaults (QVN_ERR_DB_NO_DATABASE).
    int loadImage(const std::uint8_t* bytes, std::uint32_t length);
    void writeComponentBlock(std::int32_t index, const std::string& name, std::uint32_t key, bool withIndex);
    std::vector<std::uint8_t> getDeviceImage() const { return deviceImage_; }
    DBElementN2KPGNs* findN2KPGNs();
    DBN183Sentences* findN183Sentences();
    DBComponent& root();
    const DBComponent& root() const;
    // Where the build stamp's time comes from, as a Windows FILETIME; the system clock unless
    // replaced.
    void setClock(std::function<std::uint64_t()> clock) { clock_ = std::move(clock); }
    // Applies the configurator of the translate type, when it has one.
    void applyDefaults();

protected:
    DBBuilder(std::uint32_t databaseType, std::uint32_t translateType, std::vector<std::uint32_t> excluded);
    void createComponents();
    // The database types an image may have to be loaded here.
    virtual bool acceptsDatabase(std::uint32_t type) const = 0;
    virtual void onSvChanged() { }
    virtual void createUiClients() { }
    virtual void notifyGridObservers() { }

    // Rows of the device PGN table (LibN2K_devicePGNAt) that get no PGN element.
    std::vector<std::uint32_t> excluded_;
    QuorKitLib::UiClients clients_;

private:
    void repopulate(bool enabled);

    std::unique_ptr<DBComponent> root_;
    std::uint32_t databaseType_;
    std::uint32_t translateType_;
    std::array<std::uint8_t, 24> buildStamp_ {};
    std::vector<std::uint8_t> deviceImage_;
    std::function<std::uint64_t()> clock_;
};

// A gateway: NMEA 2000 and NMEA 0183 translation settings.
class DBBuilderTranslate : public DBBuilder {
public:
    explicit DBBuilderTranslate(std::uint32_t translateType);
    ~DBBuilderTranslate() override;

    // Observers are not owned: one leaves the list when it is destroyed or removed.
    void addGridObserver(DBGridObserver* observer);
    void removeGridObserver(DBGridObserver* observer);
    std::size_t gridObserverCount() const { return gridObservers_.size(); }
    // Called by the grid views after an edit: the transmit-load estimate refreshes itself. Its
    // failures (a baud text that is no number, a simulation that does not complete) pass on.
    void updateTransmitLoad();

    QuorKitLib::SelectButton& baseButton() { return *button_; }
    QuorKitLib::SelectBaudRate& baudRateSelector() { return *baudRate_; }
    QuorKitLib::SelectPCodes& pCodeSelector() { return *pCodes_; }
    QuorKitLib::TransmitLoad* transmitLoad() { return transmitLoad_.get(); }

protected:
    bool acceptsDatabase(std::uint32_t type) const override;
    void onSvChanged() override;
    void createUiClients() override;
    void notifyGridObservers() override;

private:
    void showTypeOnButton();

    std::vector<DBGridObserver*> gridObservers_;
    // The estimate goes first (members go in reverse): it leaves the lists of the two it watches.
    std::unique_ptr<QuorKitLib::SelectButton> button_;
    std::unique_ptr<QuorKitLib::SelectBaudRate> baudRate_;
    std::unique_ptr<QuorKitLib::SelectPCodes> pCodes_;
    std::unique_ptr<QuorKitLib::TransmitLoad> transmitLoad_;
};

// An engine monitor: NMEA 2000 settings and analogue inputs.
class DBBuilderN2KAnlg : public DBBuilder {
public:
    DBBuilderN2KAnlg(std::uint32_t translateType, const std::string& name);
    bool usesCustomGauge() const override;

protected:
    bool acceptsDatabase(std::uint32_t type) const override;
};

// The builder of a translate type; QuorErr QVN_ERR_DB_UNKNOWN_TRANSLATE_TYPE above 10.
std::unique_ptr<IDBBuilder> DBBuilderFactory(std::uint32_t translateType);

} // namespace StandardsLib
