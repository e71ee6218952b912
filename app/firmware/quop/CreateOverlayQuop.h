#pragma once
#include "app/firmware/filemanager/ProgrammerFileManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

class NMEADeviceInfo;

// Builds the overlay programming file that an IP device takes over FTP and applies itself:
// the product firmware characterised for the device, optionally preceded by a bootloader
// update packed in a boot-boot image, each as a binary body behind an Overlay meta header,
// all in a container of encrypt id 5. One builder serves one device and one output file.
class CreateOverlayQuop {
public:
    static constexpr std::uint8_t outputEncryptId = 5;
    static constexpr std::uint32_t productSvId = 0x110000;
    static constexpr std::uint32_t bootBootSvId = 0x110001;
    static constexpr std::uint16_t highestModelId = 66;

    // sharedFolder holds the bootloader and boot-boot files.
    explicit CreateOverlayQuop(const std::string& sharedFolder);
    virtual ~CreateOverlayQuop();

    // A null logger puts back the builder's own null logger (the file manager keeps its own).
    void setLogger(std::shared_ptr<CommonLib::ILogger> logger);
    // Only switches bootloader updates on; false just says so in the log.
    void setBootBootSupport(bool enable);
    void setDevice(std::shared_ptr<NMEADeviceInfo> device);

    // Loads the product firmware, prepares a bootloader update when allowed and needed,
    // characterises the firmware for the model and sub-model at the current UTC time and
    // serialises without a platform list. QuorErr QVN_ERR_OVERLAY_DEVICE_INVALID ("Device
    // Model or Sub-Model invalid") for a model above 66 or an unknown sub-model (0xFFFF);
    // the loading, characterising and writing errors pass through.
    void create(const std::string& source, const std::string& output, std::uint16_t modelId, std::uint16_t subModelId);

    // Writes the output from the images loaded and characterised. Without a platform list
    // (null or empty) the product image must be for the device's platform; with one, the
    // product file's header must list every platform of the list. QuorErr
    // QVN_ERR_PLATFORM_MISMATCH when it does not, QVN_ERR_FILE_CANNOT_OPEN ("Product firmware
    // memblock empty - file missing?") when no product image is loaded; MemFile's errors
    // when writing. Nothing is written before the whole plaintext is built, and the file
    // takes the output's place only when written whole.
    void serialise(const std::string& output, const std::vector<std::uint16_t>* platforms);

    // The meta header of the last serialisation.
    const std::string& header() const { return m_header; }

private:
    std::string m_header;
    ProgrammerFileManager m_files;
    std::shared_ptr<CommonLib::ILogger> m_engineer;
    std::shared_ptr<CommonLib::ILogger> m_nullLogger;
    std::string m_sourcePath;
};

// A folder of the temporary folder that only this user can enter, with a name nobody can
// foretell, for the overlay file on its way to the device. Removed with its content when
// the object goes.
class PrivateOutputFolder {
public:
    // QuorErr QVN_ERR_FOLDER_NOT_CREATED when the folder cannot be made.
    explicit PrivateOutputFolder(const std::string& temporaryFolder);
    ~PrivateOutputFolder();
    PrivateOutputFolder(const PrivateOutputFolder&) = delete;
    PrivateOutputFolder& operator=(const PrivateOutputFolder&) = delete;

    // The folder, ending with '/'.
    const std::string& path() const { return m_path; }
    // The overlay file's path inside it.
    std::string overlayPath() const { return m_path + "ProgramOverlayOV.quop"; }

private:
    std::string m_path;
};

} // namespace QuorKitLib
