#pragma once
#include "app/gauges/catalogue/IGauge.h"
#include "app/gauges/custom/GaugeFile.h"
#include "common/models/InterpolationTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QuorKitLib {

// A sender curve the user defined: points that map the voltage at an engine-monitor input to a
// value of one repository data type, kept in a file of its own in the custom gauge folder. The
// name is the file's name without ".quoj" and the gauge's key; the file holds no name.
class CustomGauge : public IGauge {
public:
    // No name and no points; setDataType(dataType).
    explicit CustomGauge(std::int32_t dataType = 0);

    // Both coefficients, the marker and the kind 0, then this gauge's points (inputs in volts).
    std::unique_ptr<std::uint8_t[]> deviceBlob(const std::string& text, std::uint32_t& size) const override;
    bool isCustom() const override { return true; }
    std::string displayName() const override { return m_name; }
    std::int32_t dataType() const override { return m_dataType; }

    // The file is not touched: renaming a file is the caller's business.
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& name() const { return m_name; }
    // Also what the gauge may become: another pressure of a pressure, another temperature of a
    // temperature, a level stays a level; a gauge of no type (or of tilt/trim) may become any.
    void setDataType(std::int32_t dataType);
    const std::vector<std::int32_t>& allowedDataTypes() const { return m_allowed; }
    // Inputs in volts, outputs in the base unit of the data type, in the order added.
    CommonLib::InterpolationTable& points() { return m_points; }
    const CommonLib::InterpolationTable& points() const { return m_points; }

    // The custom gauge folder, the name and ".quoj"; empty when the folder does not exist or the
    // name is no plain file name (empty, "." or "..", holding a slash or a NUL). Raises
    // std::filesystem::filesystem_error when the folder cannot be queried, and QuorErr
    // QVN_ERR_FOLDER_LOOKUP when there is no user folder.
    std::string filePath() const;
    // Writes the file (through a temporary file, so an old file stays whole when the write
    // fails): 0, or QVN_ERR_GAUGE_FILE_NOT_WRITTEN when there is no path or nothing could be
    // written, with errno giving what the system said where it said something.
    int save() const;
    // Reads the file (readGaugeFileAt): 0, or its code, with fault saying what is wrong where
    // given. On any failure the gauge stays as it was. unreadTwice, where given, takes what the
    // file gives twice that the gauge is not read from (GaugeFileContent).
    int load(std::string* fault = nullptr, std::vector<std::string>* unreadTwice = nullptr);
    // 0, or QVN_ERR_GAUGE_FILE_NOT_REMOVED when there is no path or the file could not be removed.
    int removeFile() const;

private:
    std::int32_t m_dataType = 0;
    std::string m_name;
    CommonLib::InterpolationTable m_points { "custom" };
    std::vector<std::int32_t> m_allowed;
};

// Whether name can be a gauge file's name: not empty, not "." or "..", no slash, no NUL.
bool isGaugeFileName(const std::string& name);

// Reads the gauge file at path: 0; QVN_ERR_FILE_CANNOT_OPEN when there is none or it cannot be
// read; QVN_ERR_FILE_TOO_BIG, without reading it, when it is larger than any gauge file
// (kGaugeFileMaxBytes); QVN_ERR_GAUGE_FILE_CONTENT when it is no gauge file (parseGaugeFile).
// On failure fault, where given, says what is wrong in words that follow "the file" ("could not
// be read"); content is then left as it was.
int readGaugeFileAt(const std::string& path, GaugeFileContent& content, std::string* fault = nullptr);

} // namespace QuorKitLib
