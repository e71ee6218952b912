#pragma once
#include <cstdint>
#include <memory>

namespace StandardsLib {

class IDBBuilder;

// A product variant's default settings, applied to a builder.
class IDBConfigurator {
public:
    virtual ~IDBConfigurator() = default;
    virtual void apply(IDBBuilder& builder) const = 0;
};

// Every entry on but RMA and twenty PGNs.
class DBConfigurator_KTRFull : public IDBConfigurator {
public:
    void apply(IDBBuilder& builder) const override;
};

// Heading only, at a high rate.
class DBConfigurator_KTRFastHeading : public IDBConfigurator {
public:
    void apply(IDBBuilder& builder) const override;
};

// The engine monitor's transmitted engine and environment PGNs.
class DBConfigurator_ZAV : public IDBConfigurator {
public:
    void apply(IDBBuilder& builder) const override;
};

// The configurator of a translate type, or null when the type has none built here.
std::unique_ptr<IDBConfigurator> DBConfigurator_forType(std::uint32_t translateType);

} // namespace StandardsLib
