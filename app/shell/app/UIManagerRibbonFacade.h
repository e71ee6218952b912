/*
 * Adapts UIManager to the interface the ribbon works with, so that ribbon code can depend on
 * Shell::IRibbonFacade alone. The adapter holds nothing but a reference, and its overrides forward
 * to that one object.
 */
#pragma once
#include "app/shell/ribbon/IRibbonFacade.h"

// A forward declaration is enough, since only a reference is held here; the calls are compiled in
// the source file.
class UIManager;

// The ribbon's view of the program's UI facade.
class UIManagerRibbonFacade : public Shell::IRibbonFacade {
public:
    explicit UIManagerRibbonFacade(UIManager& ui)
        : m_ui(ui)
    {
    }

    std::string getComPort() const override;
    std::string getComPortFriendly() const override;
    std::string getBaudRate() const override;
    std::string getAdapter() const override;
    std::string getLoggingPath() const override;
    bool isLoggingEnabled() const override;
    bool isFirstRunComplete() const override;
    void setComPort(const std::string& port, const std::string& friendlyName) override;
    void setBaudRate(const std::string& baudRate) override;
    void setAdapter(const std::string& adapter) override;
    void setLoggingEnabled(bool enable) override;
    void setLoggingPath(const std::string& path) override;
    void setFirstRunComplete(bool complete) override;
    void setConfigTypes(const boost::property_tree::ptree& reply) override;
    bool openPort() override;
    bool callRoute(const std::string& route, const std::string& method, const std::string& body,
        const std::vector<std::string>& parameters) override;
    void pushSettings() override;
    bool isUnlockAdvanced() const override;
    std::string getProgramVersion() const override;
    std::string getLastFolder() const override;
    void setLastFolder(const std::string& folder) override;

private:
    // Not owned: the UIManager has to outlive this adapter and everything that calls through it.
    UIManager& m_ui;
};
