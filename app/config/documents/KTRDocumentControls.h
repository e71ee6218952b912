#pragma once
#include "app/config/documents/DocumentControls.h"
#include "app/config/ports/WriteControlsConfigTask.h"

namespace CommonLib {
class Grid;
}

class IDocumentServices;

// The document of the gateway families (base model ids 1, 6, 7): its port settings are read
// from and written to the device at once on the caller's thread, and its PGN and sentence lists
// are the tables of its grid "ktr_config".
class KTRDocumentControls : public DocumentControls {
public:
    static constexpr const char* kBaudRateName = "Serial Baud Rate";
    static constexpr const char* kPCodesName = "QVN P-Codes";

    // services: the controller's, which outlive the document.
    KTRDocumentControls(std::string description, std::string name, std::uint64_t deviceId, bool synchronised,
        int translateType, IDocumentServices& services);
    ~KTRDocumentControls() override;

    // 0 for an offline document or a database read from no device (nothing read); std::runtime_error
    // when the attached device is gone; otherwise the port settings read's code.
    int readFromDevice() override;
    int writeToDevice() override;
    // What the last writeToDevice left on the device, whether it failed or was refused; nothing
    // taken where it sent nothing.
    const QuorKitLib::PortSettingsWritten_s& lastWrite() const { return m_lastWrite; }
    // New tables for the two grids, each handed to its observer (the grid keeps only those given).
    void bindGridObservers(CommonLib::IGridObserver* pgnObserver, CommonLib::IGridObserver* sentenceObserver) override;

    // A port setting of which none is chosen (none read, or one the lists do not offer): the
    // gateway's own, which a send leaves, is not known, or is none the page offers.
    std::string unknownSettingsText() const override;
    // The settings the gateway keeps: no "serial_baud_rate" or "p_code" where none is chosen.
    void getPortSettings(boost::property_tree::ptree& tree);
    // A value is the choice its text names; one that names none (or a list or object in its
    // place) throws std::runtime_error naming it, before anything changed. A value that is
    // absent or empty leaves none chosen, so that a send leaves the gateway's own. objects, here
    // and below: which of the tree's values the text it was read from wrote as objects.
    void setPortSettings(const boost::property_tree::ptree& tree, const CommonLib::JsonTextObjects& objects = {});
    // The tables' JSON; a document whose grids were never bound gets unobserved tables first, so
    // that its lists are never left out.
    void getGridData(boost::property_tree::ptree& list);
    void setGridData(const boost::property_tree::ptree& tree, const CommonLib::JsonTextObjects& objects = {});
    std::shared_ptr<CommonLib::Grid> grid() const { return m_grid; }

private:
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> attachedDevice();
    void makeTables(CommonLib::IGridObserver* pgnObserver, CommonLib::IGridObserver* sentenceObserver);

    std::shared_ptr<CommonLib::Grid> m_grid;
    IDocumentServices& m_services;
    QuorKitLib::PortSettingsWritten_s m_lastWrite;
};
