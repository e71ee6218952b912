#include "app/config/documents/KTRDocumentControls.h"

#include "app/config/documents/IDocumentServices.h"
#include "app/config/documents/SelectorValues.h"
#include "app/config/grids/DBElementN2KPGNsGridTableAdaptor.h"
#include "app/config/grids/DBN183SentencesGridTableAdaptor.h"
#include "app/config/ports/ReadControlsConfigTask.h"
#include "app/config/ports/WriteControlsConfigTask.h"
#include "common/tables/Grid.h"
#include "common/tables/IGridObserver.h"
#include "model/devices/NMEADeviceInfo.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/selectors/SelectListGeneric.h"
#include "standards/database/ui/IUiClient.h"
#include "standards/database/ui/UiChoice.h"

#include <boost/property_tree/ptree.hpp>

#include <stdexcept>

using boost::property_tree::ptree;

KTRDocumentControls::KTRDocumentControls(std::string description, std::string name, std::uint64_t deviceId,
    bool synchronised, int translateType, IDocumentServices& services)
    : DocumentControls(std::move(description), std::move(name), 1, deviceId, synchronised, translateType)
    , m_grid(std::make_shared<CommonLib::Grid>("ktr_config"))
    , m_services(services)
{
}

KTRDocumentControls::~KTRDocumentControls()
{
    // The tables leave the builder's observers before the builder goes.
    m_grid->clear();
}

std::shared_ptr<QuorKitLib::NMEADeviceInfo> KTRDocumentControls::attachedDevice()
{
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = m_services.findDevice(getAttachedDevice());
    if (!device)
        throw std::runtime_error("The selected device is no longer available");
    return device;
}

int KTRDocumentControls::readFromDevice()
{
    if (getAttachedDevice() == 0)
        return 0;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = attachedDevice();
    if (isDatabaseBlank())
        return 0;
    QuorKitLib::ReadControlsConfigTask task(m_services.deviceEndPoint(device), m_services.eventObserver(),
        m_services.programLogger(), m_services.logger(), device, describedControls(), m_services.deviceRecords());
    return task.execute();
}

int KTRDocumentControls::writeToDevice()
{
    if (getAttachedDevice() == 0)
        return 0;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = attachedDevice();
    QuorKitLib::WriteControlsConfigTask task(m_services.deviceEndPoint(device), m_services.eventObserver(),
        m_services.programLogger(), m_services.logger(), device, describedControls(), m_services.scheduler(),
        m_services.deviceRecords());
    return task.execute();
}

void KTRDocumentControls::makeTables(CommonLib::IGridObserver* pgnObserver, CommonLib::IGridObserver* sentenceObserver)
{
    auto* builder = dynamic_cast<StandardsLib::DBBuilderTranslate*>(&getBuilder());
    if (builder == nullptr)
        return;
    m_grid->clear();
    const auto add = [&](std::shared_ptr<CommonLib::GridTable> table, StandardsLib::DBGridObserver* follower,
                         CommonLib::IGridObserver* observer) {
        builder->addGridObserver(follower);
        m_grid->addTable(table);
        if (observer != nullptr) {
            table->addObserver(observer);
            table->notifyGridChanged(std::dynamic_pointer_cast<CommonLib::IGrid>(table));
        }
    };
    if (pgnObserver != nullptr || sentenceObserver == nullptr) {
        auto pgns = std::make_shared<QuorKitLib::DBElementN2KPGNsGridTableAdaptor>(*builder);
        add(pgns, pgns.get(), pgnObserver);
    }
    if (sentenceObserver != nullptr || pgnObserver == nullptr) {
        auto sentences = std::make_shared<QuorKitLib::DBN183SentencesGridTableAdaptor>(*builder);
        add(sentences, sentences.get(), sentenceObserver);
    }
}

void KTRDocumentControls::bindGridObservers(
    CommonLib::IGridObserver* pgnObserver, CommonLib::IGridObserver* sentenceObserver)
{
    if (pgnObserver == nullptr && sentenceObserver == nullptr) {
        m_grid->clear();
        return;
    }
    makeTables(pgnObserver, sentenceObserver);
}

void KTRDocumentControls::getPortSettings(ptree& tree)
{
    // Where no value is chosen the configuration has no such setting: it writes none.
    QuorKitLib::IUiClient* baud = findDescribed(kBaudRateName);
    if (baud != nullptr && QuorKitLib::showsAnItem(*baud))
        tree.put("serial_baud_rate", baud->getText());
    QuorKitLib::IUiClient* pCodes = findDescribed(kPCodesName);
    if (pCodes != nullptr && QuorKitLib::showsAnItem(*pCodes))
        tree.put("p_code", pCodes->getText());
}

void KTRDocumentControls::setPortSettings(const ptree& tree)
{
    QuorKitLib::IUiClient* baud = findDescribed(kBaudRateName);
    QuorKitLib::IUiClient* pCodes = findDescribed(kPCodesName);
    const auto given = [&](const char* key, QuorKitLib::IUiClient* client) {
        const auto value = tree.get_child_optional(key);
        return value && client != nullptr ? valueText(*value, pageLabel(*client)) : std::string();
    };
    const std::string baudText = given("serial_baud_rate", baud);
    const std::string pCodeText = given("p_code", pCodes);
    // Both values are checked before either is taken.
    const std::string baudItem = baudText.empty() ? "" : itemNamedOrRefused(*baud, pageLabel(*baud), baudText);
    const std::string pCodeItem = pCodeText.empty() ? "" : itemNamedOrRefused(*pCodes, pageLabel(*pCodes), pCodeText);
    // A value that is absent or empty leaves none chosen, so that a send leaves the gateway's own.
    const auto take = [](QuorKitLib::IUiClient* client, const std::string& item) {
        if (client == nullptr)
            return;
        if (!item.empty())
            client->setText(item, true);
        else if (auto* list = dynamic_cast<QuorKitLib::SelectListGeneric*>(client))
            list->clearChoice();
    };
    take(baud, baudItem);
    take(pCodes, pCodeItem);
}

void KTRDocumentControls::getGridData(ptree& list)
{
    if (m_grid->tableCount() == 0)
        makeTables(nullptr, nullptr);
    m_grid->toJson(list);
}

void KTRDocumentControls::setGridData(const ptree& tree)
{
    if (m_grid->tableCount() == 0)
        makeTables(nullptr, nullptr);
    m_grid->readSelectedData(tree);
}
