#pragma once
#include <cstdint>

namespace QuorKitLib {

inline constexpr int kEngineMonitorFamily = 3;

// The product family ("base_model_id") of a device's model id: 1 the KTR-1 gateways, 2 the
// KBR-1 PC interfaces, 3 the ZAV-1 engine monitor, 4 the ELT devices reached over IP, 5 the H3Q-1
// Wi-Fi gateway, 6 the KVR-1 converter, 7 the PVR-1 Wi-Fi converter, 8 the QLM sensors, 9 the
// RPH combiners; 0 for any other id. Families 1, 6 and 7 keep a gateway database, 3 an engine
// monitor database.
int modelFamilyOf(std::uint16_t modelId);
// Families 4, 5 and 7: updated over IP.
bool isEthernetModelFamily(std::uint16_t modelId);
// Families 1, 6 and 7.
bool isGatewayFamily(int family);
// The families whose configurations the program keeps as documents: the gateways and the engine
// monitor (3).
bool isConfiguredFamily(int family);
// Whether a document of the family may start from the base configuration of that translate type:
// the engine monitor's database is built from type 9 alone, a gateway's from any other type up
// to 10; type 0 (the database as read from the device, no base) fits both.
bool translateTypeFitsFamily(int family, long long translateType);

} // namespace QuorKitLib
