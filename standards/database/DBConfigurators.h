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

// The standard navigation set, without AIS.
class DBConfigurator_KTRStandard : public IDBConfigurator {
public:
    void apply(IDBBuilder& builder) const override;
};

// The standard set with AIS, most periodic sentences at 1000 ms.
class DBConfigurator_KTRAIS : public IDBConfigurator {
public:
    void apply(IDBBuilder& builder) const override;
};

// The AIS set with the heading sentences HDT and THS under the talker HC.
class DBConfigurator_KTRAIS_RM1 : public IDBConfigurator {
public:
    void apply(IDBBuilder& builder) const override;
};

// The reduced AIS set: navigation PGNs in, route and AIS data both ways.
class DBConfigurator_KTRAIS_RM2 : public IDBConfigurator {
public:
    void apply(IDBBuilder& builder) const override;
};

// One direction: NMEA 0183 in, NMEA 2000 out (ROT also out).
class DBConfigurator_KTRVentrisk : public IDBConfigurator {
public:
    void apply(IDBBuilder& builder) const override;
};

// The xVR gateways carry the AIS set.
class DBConfigurator_xVR : public DBConfigurator_KTRAIS { };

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
