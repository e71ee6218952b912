// GENERATED FILE - do not edit. Made by tools/generate_n2k_tables.py from
// canboat.json (Apache-2.0) and nmea2000-appendix-b-v1300.json of the public NMEA 2000
// data, and the binding tables written out in that script. The repository binding and AIS tables.

#include "standards/tables/LibN2KTables.h"

// clang-format off

const LibN2KRepositoryType_s kN2KRepositoryTypes[255] = {
    {0x0000, 0, 1, 1, 0, 0, "RD_NONE", "RD_NONE", "", "Default - no datatype specified", "", 1},
    {0x32C0, 0, 1, 8, 0, 1, "RD_AltitudeWGS84", "RD_NONE", "", "Altitude WGS84", "", 8},
    {0x0080, 0, 1, 1, 0, 2, "RD_ArrivalCircleEntered", "RD_NONE", "", "Arrival Circle Entered", "", 1},
    {0x0C40, 0, 1, 2, 0, 3, "RD_AtmosphericPressure", "RD_NONE", "", "Atmospheric Pressure", "", 2},
    {0x0AC0, 0, 1, 2, 0, 4, "RD_BatteryCaseTemp", "RD_NONE", "DC", "Battery Case Temp", "", 2},
    {0x22C0, 0, 1, 2, 0, 5, "RD_BatteryCurrent", "RD_NONE", "DC", "Battery Current", "", 2},
    {0x21C0, 0, 1, 2, 0, 6, "RD_BatteryVoltage", "RD_NONE", "DC", "Battery Voltage", "", 2},
    {0x28C0, 0, 1, 2, 1, 7, "RD_BearingOriginToDestWpt", "RD_NONE", "", "Bearing Origin To Dest Wpt", "", 2},
    {0x28C0, 0, 1, 2, 1, 8, "RD_BearingToDestWpt", "RD_NONE", "", "Bearing To Dest Wpt", "", 2},
    {0x2900, 0, 1, 2, 1, 9, "RD_COG", "RD_NONE", "", "COG", "", 2},
    {0x1D80, 0, 1, 1, 0, 10, "RD_CalculationType", "RD_NONE", "", "Calculation Type", "", 1},
    {0x09C0, 0, 1, 2, 0, 11, "RD_Date", "RD_NONE", "", "Date", "", 2},
    {0x1CC0, 0, 1, 4, 0, 12, "RD_DatumAltitudeDelta", "RD_NONE", "Datum", "Datum Altitude Delta", "", 4},
    {0x1A80, 0, 1, 4, 0, 13, "RD_DatumLatitudeDelta", "RD_NONE", "Datum", "Datum Latitude Delta", "", 4},
    {0x2FC0, 0, 1, 4, 0, 14, "RD_DatumLocalCode", "RD_NONE", "Datum", "Datum Local Code", "", 4},
    {0x1AC0, 0, 1, 4, 0, 15, "RD_DatumLongitudeDelta", "RD_NONE", "Datum", "Datum Longitude Delta", "", 4},
    {0x2FC0, 0, 1, 4, 0, 16, "RD_DatumReferenceCode", "RD_NONE", "Datum", "Datum Reference Code", "", 4},
    {0x1DC0, 0, 1, 4, 0, 17, "RD_DistanceSinceReset", "RD_NONE", "", "Distance Since Reset", "", 4},
    {0x3180, 0, 1, 4, 0, 18, "RD_DistanceToDestWpt", "RD_NONE", "", "Distance To Dest Wpt", "", 4},
    {0x1DC0, 0, 1, 4, 0, 19, "RD_DistanceTotal", "RD_NONE", "", "Distance Total", "", 4},
    {0x1DC0, 0, 1, 4, 0, 20, "RD_DistanceWaterRefSinceReset", "RD_NONE", "", "Distance Water Ref Since Reset", "", 4},
    {0x1DC0, 0, 1, 4, 0, 21, "RD_DistanceWaterRefTotal", "RD_NONE", "", "Distance Water Ref Total", "", 4},
    {0x09C0, 0, 1, 2, 0, 22, "RD_ETADate", "RD_NONE", "", "ETA Date", "", 2},
    {0x2740, 0, 1, 4, 0, 23, "RD_ETATime", "RD_NONE", "", "ETA Time", "", 4},
    {0x21C0, 0, 3, 2, 0, 24, "RD_EngineAlternatorPotential", "RD_NONE", "Engine", "Engine Alternator Potential", "", 6},
    {0x0C40, 0, 3, 2, 0, 25, "RD_EngineBoostPressure", "RD_NONE", "Engine", "Engine Boost Pressure", "", 6},
    {0x0C40, 0, 3, 2, 0, 26, "RD_EngineCoolantPressure", "RD_NONE", "Engine", "Engine Coolant Pressure", "", 6},
    {0x3344, 0, 3, 2, 0, 27, "RD_EngineDiscreteStatus1", "RD_NONE", "Engine", "Engine Discrete Status1", "", 6},
    {0x3784, 0, 3, 2, 0, 28, "RD_EngineDiscreteStatus2", "RD_NONE", "Engine", "Engine Discrete Status2", "", 6},
    {0x3800, 0, 3, 2, 0, 29, "RD_EngineFuelPressure", "RD_NONE", "Engine", "Engine Fuel Pressure", "", 6},
    {0x2080, 0, 3, 2, 0, 30, "RD_EngineFuelRate", "RD_NONE", "Engine", "Engine Fuel Rate", "", 6},
    {0x0C40, 0, 3, 2, 0, 31, "RD_EngineOilPressure", "RD_NONE", "Engine", "Engine Oil Pressure", "", 6},
    {0x2040, 0, 3, 2, 0, 32, "RD_EngineOilTemp", "RD_NONE", "Engine", "Engine Oil Temperature", "", 6},
    {0x2240, 0, 3, 1, 0, 33, "RD_EnginePercentLoad", "RD_NONE", "Engine", "Engine Percent Load", "", 3},
    {0x2240, 0, 3, 1, 0, 34, "RD_EnginePercentTorque", "RD_NONE", "Engine", "Engine Percent Torque", "", 3},
    {0x2000, 0, 3, 2, 0, 35, "RD_EngineRatedSpeed", "RD_NONE", "Engine", "Engine Rated Speed", "", 6},
    {0x2000, 0, 3, 2, 0, 36, "RD_EngineSpeedRPM", "RD_NONE", "Engine", "Engine Speed RPM", "", 6},
    {0x0AC0, 0, 3, 2, 0, 37, "RD_EngineTemp", "RD_NONE", "Engine", "Engine Temperature", "", 6},
    {0x2240, 0, 3, 1, 0, 38, "RD_EngineTiltTrim", "RD_NONE", "Engine", "Engine Tilt/Trim", "", 3},
    {0x20C0, 0, 3, 4, 0, 39, "RD_EngineTotalHours", "RD_NONE", "Engine", "Engine Total Hours", "", 12},
    {0x2080, 0, 3, 2, 0, 40, "RD_EngineTripFuelEconomy", "RD_NONE", "Engine", "Engine Trip Fuel Economy", "", 6},
    {0x2080, 0, 3, 2, 0, 41, "RD_EngineTripFuelEconomyInst", "RD_NONE", "Engine", "Engine Trip Fuel Economy Inst", "", 6},
    {0x2080, 0, 3, 2, 0, 42, "RD_EngineTripFuelRateAverage", "RD_NONE", "Engine", "Engine Trip Fuel Rate Average", "", 6},
    {0x2180, 0, 3, 2, 0, 43, "RD_EngineTripFuelUsed", "RD_NONE", "Engine", "Engine Trip Fuel Used", "", 6},
    {0x2100, 0, 3, 17, 0, 44, "RD_EngineVIN", "RD_NONE", "Engine", "Engine VIN", "", 51},
    {0x3580, 0, 1, 2, 2, 45, "RD_FluidLevel", "RD_NONE", "Fluid", "Fluid Level", "", 2},
    {0x1140, 0, 1, 4, 0, 46, "RD_GNSSGeoidalSeparation", "RD_NONE", "GNSS", "GNSS Geoidal Separation", "", 4},
    {0x0DC0, 0, 1, 2, 0, 47, "RD_GNSSHDOP", "RD_NONE", "GNSS", "GNSSHDOP", "", 2},
    {0x3400, 0, 1, 1, 0, 48, "RD_GNSSIntegrity", "RD_NONE", "GNSS", "GNSS Integrity", "", 1},
    {0x0180, 0, 1, 1, 0, 49, "RD_GNSS_NumDiffRefStations", "RD_NONE", "GNSS_RefStations", "GNSS Num Diff Ref Stations", "", 1},
    {0x0180, 0, 1, 1, 0, 50, "RD_GNSSNumSVsInUse", "RD_NONE", "GNSS", "GNSS Num SVs In Use", "", 1},
    {0x0181, 0, 1, 1, 0, 51, "RD_GNSSNumSVsInView", "RD_NONE", "GNSS", "GNSS Num SVs In View", "", 2},
    {0x0E80, 0, 1, 1, 0, 52, "RD_GNSSOpMode", "RD_NONE", "GNSS", "GNSS Op Mode", "", 1},
    {0x0DC0, 0, 1, 2, 0, 53, "RD_GNSSPDOP", "RD_NONE", "GNSS", "GNSSPDOP", "", 2},
    {0x10C0, 0, 1, 1, 0, 54, "RD_GNSSQualityMethod", "RD_NONE", "GNSS", "GNSS Quality Method", "", 1},
    {0x1200, 0, 1, 1, 0, 55, "RD_GNSSRangeResidualMode", "RD_NONE", "GNSS", "GNSS Range Residual Mode", "", 1},
    {0x0E80, 0, 1, 1, 0, 56, "RD_GNSSSetMode", "RD_NONE", "GNSS", "GNSS Set Mode", "", 1},
    {0x3380, 0, 1, 1, 0, 57, "RD_GNSSSystemType", "RD_NONE", "GNSS", "GNSS System Type", "", 1},
    {0x0DC0, 0, 1, 2, 0, 58, "RD_GNSSTDOP", "RD_NONE", "GNSS", "GNSSTDOP", "", 2},
    {0x0DC0, 0, 1, 2, 0, 59, "RD_GNSSVDOP", "RD_NONE", "GNSS", "GNSSVDOP", "", 2},
    {0x0F00, 49, 4, 2, 0, 60, "RD_GNSS_DiffRefStationAge", "RD_NONE", "GNSS_RefStations", "GNSS Diff Ref Station Age", "", 8},
    {0x11C0, 49, 4, 2, 0, 61, "RD_GNSS_DiffRefStationID", "RD_NONE", "GNSS_RefStations", "GNSS Diff Ref Station ID", "", 8},
    {0x1180, 49, 4, 1, 0, 62, "RD_GNSS_DiffRefStationType", "RD_NONE", "GNSS_RefStations", "GNSS Diff Ref Station Type", "", 4},
    {0x1F81, 51, 18, 2, 0, 63, "RD_GNSS_SatAzimuth", "RD_NONE", "GNSS_Sats", "GNSS Sat Azimuth", "", 72},
    {0x0D81, 51, 18, 2, 0, 64, "RD_GNSS_SatElevation", "RD_NONE", "GNSS_Sats", "GNSS Sat Elevation", "", 72},
    {0x1281, 51, 18, 1, 0, 65, "RD_GNSS_SatPRN", "RD_NONE", "GNSS_Sats", "GNSS Sat PRN", "", 36},
    {0x1EC1, 51, 18, 1, 0, 66, "RD_GNSS_SatPRNStatus", "RD_NONE", "GNSS_Sats", "GNSS Sat PRN Status", "", 36},
    {0x1241, 51, 18, 4, 0, 67, "RD_GNSS_SatRangeResidual", "RD_NONE", "GNSS_Sats", "GNSS Sat Range Residual", "", 144},
    {0x0E41, 51, 18, 2, 0, 68, "RD_GNSS_SatSNR", "RD_NONE", "GNSS_Sats", "GNSS Sat SNR", "", 72},
    {0x1281, 51, 18, 1, 0, 69, "RD_GNSS_SatSolutionLookup", "RD_NONE", "GNSS_Sats", "GNSS Sat Solution Lookup", "", 36},
    {0x1D40, 0, 1, 2, 1, 70, "RD_HeadingSensor", "RD_NONE", "", "Heading Sensor", "", 2},
    {0x1C40, 0, 1, 2, 1, 71, "RD_HeadingToSteer", "RD_NONE", "HTC", "Heading To Steer", "", 2},
    {0x3980, 0, 1, 2, 3, 72, "RD_Humidity", "RD_NONE", "", "Humidity", "", 2},
    {0x0580, 0, 1, 4, 0, 73, "RD_LatitudeWGS84", "RD_NONE", "", "Latitude WGS84", "", 4},
    {0x1E00, 0, 1, 2, 0, 74, "RD_LocalTimeOffset", "RD_NONE", "", "Local Time Offset", "", 2},
    {0x05C0, 0, 1, 4, 0, 75, "RD_LongitudeWGS84", "RD_NONE", "", "Longitude WGS84", "", 4},
    {0x2580, 0, 1, 2, 0, 76, "RD_MagneticDeviation", "RD_NONE", "", "Magnetic Deviation", "", 2},
    {0x2580, 0, 1, 2, 0, 77, "RD_MagneticVariation", "RD_NONE", "", "Magnetic Variation", "", 2},
    {0x0080, 0, 1, 1, 0, 78, "RD_PerpendicularCrossed", "RD_NONE", "", "Perpendicular Crossed", "", 1},
    {0x0F80, 0, 1, 2, 0, 79, "RD_Pitch", "RD_NONE", "", "Pitch", "", 2},
    {0x37C0, 0, 1, 4, 0, 80, "RD_RateOfTurn", "RD_NONE", "", "Rate Of Turn", "", 4},
    {0x0F40, 0, 1, 2, 0, 81, "RD_Roll", "RD_NONE", "", "Roll", "", 2},
    {0x2440, 0, 2, 2, 0, 82, "RD_RudderAngle", "RD_NONE", "", "Rudder Angle", "", 4},
    {0x0B00, 0, 1, 2, 0, 83, "RD_SOG", "RD_NONE", "", "SOG", "", 2},
    {0x0C00, 0, 1, 2, 1, 84, "RD_SetDriftDir", "RD_NONE", "", "Set Drift Dir", "", 2},
    {0x0B00, 0, 1, 2, 0, 85, "RD_SetDriftSpeed", "RD_NONE", "", "Set Drift Speed", "", 2},
    {0x27C0, 0, 1, 2, 0, 86, "RD_SpeedGroundLongitudinal", "RD_NONE", "", "Speed Ground Longitudinal", "", 2},
    {0x27C0, 0, 1, 2, 0, 87, "RD_SpeedGroundTransverse", "RD_NONE", "", "Speed Ground Transverse", "", 2},
    {0x27C0, 0, 1, 2, 0, 88, "RD_SpeedGroundTransverseStern", "RD_NONE", "", "Speed Ground Transverse Stern", "", 2},
    {0x27C0, 0, 1, 2, 0, 89, "RD_SpeedWaterLongitudinal", "RD_NONE", "", "Speed Water Longitudinal", "", 2},
    {0x0B00, 0, 1, 2, 0, 90, "RD_SpeedWaterReferenced", "RD_NONE", "", "Speed Water Referenced", "", 2},
    {0x27C0, 0, 1, 2, 0, 91, "RD_SpeedWaterTransverse", "RD_NONE", "", "Speed Water Transverse", "", 2},
    {0x27C0, 0, 1, 2, 0, 92, "RD_SpeedWaterTransverseStern", "RD_NONE", "", "Speed Water Transverse Stern", "", 2},
    {0x3880, 0, 1, 4, 2, 93, "RD_TankCapacity", "RD_NONE", "Fluid", "Tank Capacity", "", 4},
    {0x0AC0, 0, 1, 2, 4, 94, "RD_Temperature", "RD_NONE", "", "Temperature", "", 2},
    {0x1080, 0, 1, 1, 0, 95, "RD_TimeSource", "RD_NONE", "", "Time Source", "", 1},
    {0x3704, 0, 3, 1, 0, 96, "RD_TransmissionDiscreteStatus", "RD_NONE", "Transmission", "Transmission Discrete Status", "", 3},
    {0x3740, 0, 3, 1, 0, 97, "RD_TransmissionGear", "RD_NONE", "Transmission", "Transmission Gear", "", 3},
    {0x0C40, 0, 3, 2, 0, 98, "RD_TransmissionOilPressure", "RD_NONE", "Transmission", "Transmission Oil Pressure", "", 6},
    {0x2040, 0, 3, 2, 0, 99, "RD_TransmissionOilTemp", "RD_NONE", "Transmission", "Transmission Oil Temperature", "", 6},
    {0x2740, 0, 1, 4, 0, 100, "RD_UTC", "RD_NONE", "", "UTC", "", 4},
    {0x1E00, 0, 1, 2, 0, 101, "RD_UTCLocalOffset", "RD_NONE", "", "UTC Local Offset", "", 2},
    {0x2840, 0, 1, 4, 0, 102, "RD_WaterDepth", "RD_NONE", "", "Water Depth", "", 4},
    {0x2800, 0, 1, 2, 0, 103, "RD_WaterDepthOffset", "RD_NONE", "", "Water Depth Offset", "", 2},
    {0x4E00, 0, 1, 1, 0, 104, "RD_WaterDepthRange", "RD_NONE", "", "Water Depth Range", "", 1},
    {0x0B40, 0, 1, 2, 5, 105, "RD_WindDirection", "RD_NONE", "", "Wind Direction", "", 2},
    {0x0B00, 0, 1, 2, 5, 106, "RD_WindSpeed", "RD_NONE", "", "Wind Speed", "", 2},
    {0x38C0, 0, 1, 2, 0, 107, "RD_WptClosingVelocity", "RD_NONE", "", "Wpt Closing Velocity", "", 2},
    {0x0580, 0, 1, 4, 0, 108, "RD_WptDestLatitudeWGS84", "RD_NONE", "", "Wpt Dest Latitude WGS84", "", 4},
    {0x05C0, 0, 1, 4, 0, 109, "RD_WptDestLongitudeWGS84", "RD_NONE", "", "Wpt Dest Longitude WGS84", "", 4},
    {0x0280, 0, 1, 4, 0, 110, "RD_WptIDDest", "RD_NONE", "", "Wpt ID Dest", "", 4},
    {0x0280, 0, 1, 4, 0, 111, "RD_WptIDOrigin", "RD_NONE", "", "Wpt ID Origin", "", 4},
    {0x1C80, 0, 1, 4, 0, 112, "RD_XTE", "RD_NONE", "", "XTE", "", 4},
    {0x0640, 0, 1, 1, 0, 113, "RD_XTEPosMode", "RD_NONE", "", "XTE Pos Mode", "", 1},
    {0x0FC0, 0, 1, 2, 0, 114, "RD_Yaw", "RD_NONE", "", "Yaw", "", 2},
    {0x0640, 0, 1, 1, 1, 115, "RD_HeadingPosMode", "RD_NONE", "HTC", "Heading Pos Mode", "", 1},
    {0x1280, 0, 1, 1, 0, 116, "RD_GNSS_SatelliteId", "RD_NONE", "GNSS_Sats", "GNSS Satellite Id", "", 1},
    {0x1280, 0, 1, 1, 0, 117, "RD_GNSS_SignalId", "RD_NONE", "GNSS_Sats", "GNSS Signal Id", "", 1},
    {0x1C80, 0, 1, 4, 0, 118, "RD_ArrivalCircleRadius", "RD_NONE", "", "Arrival Circle Radius", "", 4},
    {0x39C0, 0, 1, 1, 0, 119, "RD_VariationSource", "RD_NONE", "", "Variation Source", "", 1},
    {0x2480, 0, 1, 1, 0, 120, "RD_DirectionToSteer", "RD_NONE", "HTC", "Direction To Steer", "", 1},
    {0x0002, 0, 1, 1, 0, 121, "RD_Unused_Dummy121", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 122, "RD_Unused_Dummy122", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 123, "RD_Unused_Dummy123", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 124, "RD_Unused_Dummy124", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 125, "RD_Unused_Dummy125", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 126, "RD_Unused_Dummy126", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 127, "RD_Unused_Dummy127", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 128, "RD_Unused_Dummy128", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 129, "RD_Unused_Dummy129", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 130, "RD_Unused_Dummy130", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 131, "RD_Unused_Dummy131", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 132, "RD_Unused_Dummy132", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 133, "RD_Unused_Dummy133", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 134, "RD_Unused_Dummy134", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 135, "RD_Unused_Dummy135", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 136, "RD_Unused_Dummy136", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 137, "RD_Unused_Dummy137", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 138, "RD_Unused_Dummy138", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 139, "RD_Unused_Dummy139", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 140, "RD_Unused_Dummy140", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 141, "RD_Unused_Dummy141", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 142, "RD_Unused_Dummy142", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 143, "RD_Unused_Dummy143", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x0002, 0, 1, 1, 0, 144, "RD_Unused_Dummy144", "RD_NONE", "", "Unused placeholder", "", 1},
    {0x3682, 0, 1, 2, 0, 145, "RD_GNSSPRES_RMSStdDevRange", "RD_NONE", "GNSS", "GNSSPRES RMS Std Dev Range", "", 2},
    {0x3682, 0, 1, 2, 0, 146, "RD_GNSSPRES_StdDevMajorErrorEllipse", "RD_NONE", "GNSS", "GNSSPRES Std Dev Major Error Ellipse", "", 2},
    {0x3682, 0, 1, 2, 0, 147, "RD_GNSSPRES_StdDevMinorErrorEllipse", "RD_NONE", "GNSS", "GNSSPRES Std Dev Minor Error Ellipse", "", 2},
    {0x1F82, 0, 1, 2, 0, 148, "RD_GNSSPRES_OrientationErrorEllipse", "RD_NONE", "GNSS", "GNSSPRES Orientation Error Ellipse", "", 2},
    {0x3682, 0, 1, 2, 0, 149, "RD_GNSSPRES_StdDevLatitudeError", "RD_NONE", "GNSS", "GNSSPRES Std Dev Latitude Error", "", 2},
    {0x3682, 0, 1, 2, 0, 150, "RD_GNSSPRES_StdDevLongitudeError", "RD_NONE", "GNSS", "GNSSPRES Std Dev Longitude Error", "", 2},
    {0x3682, 0, 1, 2, 0, 151, "RD_GNSSPRES_StdDevAltitudeError", "RD_NONE", "GNSS", "GNSSPRES Std Dev Altitude Error", "", 2},
    {0x5442, 0, 1, 1, 0, 152, "RD_DSC_CommunicationTypeOrSecondTelecommand", "RD_NONE", "DSC", "DSC Communication Type Or Second Telecommand", "", 1},
    {0x03C2, 0, 1, 16, 0, 153, "RD_DSC_TimeOrTelephoneNumber", "RD_NONE", "DSC", "DSC Time Or Telephone Number", "", 16},
    {0x2FC2, 0, 1, 12, 0, 154, "RD_DSC_PositionOrChannelFrequency", "RD_NONE", "DSC", "DSC Position Or Channel Frequency", "", 12},
    {0x5402, 0, 1, 1, 0, 155, "RD_DSC_NatureOfDistress", "RD_NONE", "DSC", "DSC Nature Of Distress", "", 1},
    {0x03C2, 0, 1, 16, 0, 156, "RD_DSC_ExpansionFieldData", "RD_NONE", "DSC", "DSC Expansion Field Data", "", 16},
    {0x0382, 0, 1, 1, 0, 157, "RD_DSC_ExpansionFieldSymbol", "RD_NONE", "DSC", "DSC Expansion Field Symbol", "", 1},
    {0x01C2, 0, 1, 2, 0, 158, "RD_DSC_EquipmentAssignedMessageID", "RD_NONE", "DSC", "DSC Equipment Assigned Message ID", "", 2},
    {0x09C2, 0, 1, 2, 0, 159, "RD_DSC_DateOfRxOrTx", "RD_NONE", "DSC", "DSC Date Of Rx Or Tx", "", 2},
    {0x2742, 0, 1, 4, 0, 160, "RD_DSC_TimeOfRxOrTx", "RD_NONE", "DSC", "DSC Time Of Rx Or Tx", "", 4},
    {0x2FC2, 0, 1, 6, 0, 161, "RD_DSC_CallingTxFrequencyOrChannel", "RD_NONE", "DSC", "DSC Calling Tx Frequency Or Channel", "", 6},
    {0x2FC2, 0, 1, 6, 0, 162, "RD_DSC_CallingRxFrequencyOrChannel", "RD_NONE", "DSC", "DSC Calling Rx Frequency Or Channel", "", 6},
    {0x0082, 0, 1, 1, 0, 163, "RD_DSC_ExpansionEnabled", "RD_NONE", "DSC", "DSC Expansion Enabled", "", 1},
    {0x2C42, 0, 1, 1, 0, 164, "RD_DSC_EosSymbol", "RD_NONE", "DSC", "DSC Eos Symbol", "", 1},
    {0x0302, 0, 1, 5, 0, 165, "RD_DSC_MMSIOfShipInDistress", "RD_NONE", "DSC", "DSC MMSI Of Ship In Distress", "", 5},
    {0x2742, 0, 1, 4, 0, 166, "RD_DSC_UTCTimeOfPosition", "RD_NONE", "DSC", "DSC UTC Time Of Position", "", 4},
    {0x05C2, 0, 1, 4, 0, 167, "RD_DSC_LongitudeOfVesselReported", "RD_NONE", "DSC", "DSC Longitude Of Vessel Reported", "", 4},
    {0x0582, 0, 1, 4, 0, 168, "RD_DSC_LatitudeOfVesselReported", "RD_NONE", "DSC", "DSC Latitude Of Vessel Reported", "", 4},
    {0x03C2, 0, 1, 16, 0, 169, "RD_DSC_DataSetText", "RD_NONE", "DSC", "DSC Data Set Text", "", 16},
    {0x03C2, 0, 1, 16, 0, 170, "RD_DSC_TelephoneNumber", "RD_NONE", "DSC", "DSC Telephone Number", "", 16},
    {0x2FC2, 0, 1, 6, 0, 171, "RD_DSC_ProposedTxFreqOrChannel", "RD_NONE", "DSC", "DSC Proposed Tx Freq Or Channel", "", 6},
    {0x2FC2, 0, 1, 6, 0, 172, "RD_DSC_ProposedRxFreqOrChannel", "RD_NONE", "DSC", "DSC Proposed Rx Freq Or Channel", "", 6},
    {0x5442, 0, 1, 1, 0, 173, "RD_DSC_SubsequentCommunicationOrSecondTelecommand", "RD_NONE", "DSC", "DSC Subsequent Communication Or Second Telecommand", "", 1},
    {0x5402, 0, 1, 1, 0, 174, "RD_DSC_NatureOfDistressOrFirstTelecommand", "RD_NONE", "DSC", "DSC Nature Of Distress Or First Telecommand", "", 1},
    {0x0302, 0, 1, 5, 0, 175, "RD_DSC_MessageAddress", "RD_NONE", "DSC", "DSC Message Address", "", 5},
    {0x53C2, 0, 1, 1, 0, 176, "RD_DSC_CategorySymbol", "RD_NONE", "DSC", "DSC Category Symbol", "", 1},
    {0x02C2, 0, 1, 1, 0, 177, "RD_DSC_FormatSymbol", "RD_NONE", "DSC", "DSC Format Symbol", "", 1},
    {0x17C2, 0, 1, 1, 0, 178, "RD_AIS_BinaryDataFlag", "RD_NONE", "AIS", "AIS Binary Data Flag", "", 1},
    {0x3F42, 0, 1, 1, 0, 179, "RD_AIS_DestinationIndicator", "RD_NONE", "AIS", "AIS Destination Indicator", "", 1},
    {0x0282, 0, 1, 4, 0, 180, "RD_AIS_DestID2", "RD_NONE", "AIS", "AIS Dest ID2", "", 4},
    {0x0282, 0, 1, 4, 0, 181, "RD_AIS_DestID3", "RD_NONE", "AIS", "AIS Dest ID3", "", 4},
    {0x3C82, 0, 1, 1, 0, 182, "RD_AIS_DestID2_SeqNum", "RD_NONE", "AIS", "AIS Dest ID2 Seq Num", "", 1},
    {0x0282, 0, 1, 4, 0, 183, "RD_AIS_DestID4", "RD_NONE", "AIS", "AIS Dest ID4", "", 4},
    {0x3C82, 0, 1, 1, 0, 184, "RD_AIS_DestID3_SeqNum", "RD_NONE", "AIS", "AIS Dest ID3 Seq Num", "", 1},
    {0x3C82, 0, 1, 1, 0, 185, "RD_AIS_DestID4_SeqNum", "RD_NONE", "AIS", "AIS Dest ID4 Seq Num", "", 1},
    {0x1CC2, 0, 1, 4, 0, 186, "RD_AIS_Altitude", "RD_NONE", "AIS", "AIS Altitude", "", 4},
    {0x51C2, 0, 1, 1, 0, 187, "RD_AIS_AssignedModeFlag", "RD_NONE", "AIS", "AIS Assigned Mode Flag", "", 1},
    {0x2102, 0, 1, 34, 0, 188, "RD_AIS_AToNName", "RD_NONE", "AIS", "AIS A To N Name", "", 34},
    {0x4F42, 0, 1, 1, 0, 189, "RD_AIS_AtoNStatus", "RD_NONE", "AIS", "AIS Ato N Status", "", 1},
    {0x5182, 0, 1, 1, 0, 190, "RD_AIS_AToNType", "RD_NONE", "AIS", "AIS A To N Type", "", 1},
    {0x3042, 0, 1, 2, 0, 191, "RD_AIS_Beam", "RD_NONE", "AIS", "AIS Beam", "", 2},
    {0x0102, 0, 1, 127, 0, 192, "RD_AIS_BinaryDataField1", "RD_NONE", "AIS", "AIS Binary Data Field1", "", 127},
    {0x01C2, 0, 1, 2, 0, 193, "RD_AIS_BinaryDataFieldSize1", "RD_NONE", "AIS", "AIS Binary Data Field Size1", "", 2},
    {0x01C2, 0, 1, 2, 0, 194, "RD_AIS_BinaryDataFieldSize2", "RD_NONE", "AIS", "AIS Binary Data Field Size2", "", 2},
    {0x01C2, 0, 1, 2, 0, 195, "RD_AIS_BinaryDataFieldSize3", "RD_NONE", "AIS", "AIS Binary Data Field Size3", "", 2},
    {0x01C2, 0, 1, 2, 0, 196, "RD_AIS_BinaryDataFieldSize4", "RD_NONE", "AIS", "AIS Binary Data Field Size4", "", 2},
    {0x01C2, 0, 1, 2, 0, 197, "RD_AIS_BinaryDataFieldSize5", "RD_NONE", "AIS", "AIS Binary Data Field Size5", "", 2},
    {0x2FC2, 0, 1, 7, 0, 198, "RD_AIS_CallSign", "RD_NONE", "AIS", "AIS Call Sign", "", 7},
    {0x4A02, 0, 1, 1, 0, 199, "RD_AIS_ClassBBandFlag", "RD_NONE", "AIS", "AIS Class B Band Flag", "", 1},
    {0x4982, 0, 1, 1, 0, 200, "RD_AIS_ClassBDisplayFlag", "RD_NONE", "AIS", "AIS Class B Display Flag", "", 1},
    {0x49C2, 0, 1, 1, 0, 201, "RD_AIS_ClassBDSCFlag", "RD_NONE", "AIS", "AIS Class BDSC Flag", "", 1},
    {0x4A42, 0, 1, 1, 0, 202, "RD_AIS_ClassBMsg22Flag", "RD_NONE", "AIS", "AIS Class B Msg22 Flag", "", 1},
    {0x4942, 0, 1, 1, 0, 203, "RD_AIS_ClassBUnitFlag", "RD_NONE", "AIS", "AIS Class B Unit Flag", "", 1},
    {0x2902, 0, 1, 2, 0, 204, "RD_AIS_COG", "RD_NONE", "AIS", "AIS COG", "", 2},
    {0x17C2, 0, 1, 1, 0, 205, "RD_AIS_CommStateSelFlag", "RD_NONE", "AIS", "AIS Comm State Sel Flag", "", 1},
    {0x2E82, 0, 1, 4, 0, 206, "RD_AIS_CommunicationState", "RD_NONE", "AIS", "AIS Communication State", "", 4},
    {0x0282, 0, 1, 4, 0, 207, "RD_AIS_DestID1", "RD_NONE", "AIS", "AIS Dest ID1", "", 4},
    {0x3C82, 0, 1, 1, 0, 208, "RD_AIS_DestID1_SeqNum", "RD_NONE", "AIS", "AIS Dest ID1 Seq Num", "", 1},
    {0x2FC2, 0, 1, 20, 0, 209, "RD_AIS_Destination", "RD_NONE", "AIS", "AIS Destination", "", 20},
    {0x30C2, 0, 1, 2, 0, 210, "RD_AIS_Draft", "RD_NONE", "AIS", "AIS Draft", "", 2},
    {0x3C42, 0, 1, 1, 0, 211, "RD_AIS_DTE", "RD_NONE", "AIS", "AIS DTE", "", 1},
    {0x2F82, 0, 1, 1, 0, 212, "RD_AIS_EPFDeviceType", "RD_NONE", "AIS", "AIS EPF Device Type", "", 1},
    {0x09C2, 0, 1, 2, 0, 213, "RD_AIS_EstimatedArrivalDate", "RD_NONE", "AIS", "AIS Estimated Arrival Date", "", 2},
    {0x2742, 0, 1, 4, 0, 214, "RD_AIS_EstimatedArrivalTime", "RD_NONE", "AIS", "AIS Estimated Arrival Time", "", 4},
    {0x1F82, 0, 1, 2, 0, 215, "RD_AIS_HeadingTrue", "RD_NONE", "AIS", "AIS Heading True", "", 2},
    {0x0282, 0, 1, 4, 0, 216, "RD_AIS_IMO_ID", "RD_NONE", "AIS", "AIS IMO ID", "", 4},
    {0x0582, 0, 1, 4, 0, 217, "RD_AIS_LatitudeWGS84", "RD_NONE", "AIS", "AIS Latitude WGS84", "", 4},
    {0x3042, 0, 1, 2, 0, 218, "RD_AIS_Length", "RD_NONE", "AIS", "AIS Length", "", 2},
    {0x05C2, 0, 1, 4, 0, 219, "RD_AIS_LongitudeWGS84", "RD_NONE", "AIS", "AIS Longitude WGS84", "", 4},
    {0x2EC2, 0, 1, 1, 0, 220, "RD_AIS_MessageID", "RD_NONE", "AIS", "AIS Message ID", "", 1},
    {0x3C86, 0, 1, 1, 0, 221, "RD_AIS_MessagePartNum", "RD_NONE", "AIS", "AIS Message Part Num", "", 1},
    {0x4A82, 0, 1, 1, 0, 222, "RD_AIS_ModeFlag", "RD_NONE", "AIS", "AIS Mode Flag", "", 1},
    {0x0282, 0, 1, 4, 0, 223, "RD_AIS_MotherMMSI", "RD_NONE", "AIS", "AIS Mother MMSI", "", 4},
    {0x2FC2, 0, 1, 20, 0, 224, "RD_AIS_Name", "RD_NONE", "AIS", "AIS Name", "", 20},
    {0x2D82, 0, 1, 1, 0, 225, "RD_AIS_NavStatus", "RD_NONE", "AIS", "AIS Nav Status", "", 1},
    {0x0342, 0, 1, 1, 0, 226, "RD_AIS_OffPositionIndicator", "RD_NONE", "AIS", "AIS Off Position Indicator", "", 1},
    {0x2DC2, 0, 1, 1, 0, 227, "RD_AIS_PositionAccuracy", "RD_NONE", "AIS", "AIS Position Accuracy", "", 1},
    {0x09C2, 0, 1, 2, 0, 228, "RD_AIS_PositionDate", "RD_NONE", "AIS", "AIS Position Date", "", 2},
    {0x3042, 0, 1, 2, 0, 229, "RD_AIS_PositionRefAft", "RD_NONE", "AIS", "AIS Position Ref Aft", "", 2},
    {0x3042, 0, 1, 2, 0, 230, "RD_AIS_PositionRefStarboard", "RD_NONE", "AIS", "AIS Position Ref Starboard", "", 2},
    {0x2742, 0, 1, 4, 0, 231, "RD_AIS_PositionTime", "RD_NONE", "AIS", "AIS Position Time", "", 4},
    {0x2F02, 0, 1, 1, 0, 232, "RD_AIS_RAIMFlag", "RD_NONE", "AIS", "AIS RAIM Flag", "", 1},
    {0x2542, 0, 1, 2, 0, 233, "RD_AIS_RateOfTurn", "RD_NONE", "AIS", "AIS Rate Of Turn", "", 2},
    {0x2E02, 0, 1, 1, 0, 234, "RD_AIS_RepeatIndicator", "RD_NONE", "AIS", "AIS Repeat Indicator", "", 1},
    {0x3CC2, 0, 1, 1, 0, 235, "RD_AIS_RetransmitFlag", "RD_NONE", "AIS", "AIS Retransmit Flag", "", 1},
    {0x2102, 0, 1, 156, 0, 236, "RD_AIS_SafetyRelatedText", "RD_NONE", "AIS", "AIS Safety Related Text", "", 156},
    {0x3C82, 0, 1, 1, 0, 237, "RD_AIS_SequenceNumber", "RD_NONE", "AIS", "AIS Sequence Number", "", 1},
    {0x3002, 0, 1, 1, 0, 238, "RD_AIS_ShipOrCargoType", "RD_NONE", "AIS", "AIS Ship Or Cargo Type", "", 1},
    {0x0B02, 0, 1, 2, 0, 239, "RD_AIS_SOG", "RD_NONE", "AIS", "AIS SOG", "", 2},
    {0x4CC6, 0, 1, 1, 0, 240, "RD_AIS_SpareBits1", "RD_NONE", "AIS", "AIS Spare Bits1", "", 1},
    {0x4CC6, 0, 1, 1, 0, 241, "RD_AIS_SpareBits2", "RD_NONE", "AIS", "AIS Spare Bits2", "", 1},
    {0x4CC6, 0, 1, 1, 0, 242, "RD_AIS_SpareBits3", "RD_NONE", "AIS", "AIS Spare Bits3", "", 1},
    {0x5142, 0, 1, 1, 0, 243, "RD_AIS_SpecialManoeuvre", "RD_NONE", "AIS", "AIS Special Manoeuvre", "", 1},
    {0x2E42, 0, 1, 1, 0, 244, "RD_AIS_TimeStamp", "RD_NONE", "AIS", "AIS Time Stamp", "", 1},
    {0x3D42, 0, 1, 1, 0, 245, "RD_AIS_TransceiverInfo", "RD_NONE", "AIS", "AIS Transceiver Info", "", 1},
    {0x0042, 0, 1, 1, 0, 246, "RD_AIS_unused2", "RD_NONE", "AIS", "AIS unused2", "", 1},
    {0x0042, 0, 1, 1, 0, 247, "RD_AIS_unused4", "RD_NONE", "AIS", "AIS unused4", "", 1},
    {0x0042, 0, 1, 1, 0, 248, "RD_AIS_unused6", "RD_NONE", "AIS", "AIS unused6", "", 1},
    {0x0282, 0, 1, 4, 0, 249, "RD_AIS_UserID", "RD_NONE", "AIS", "AIS User ID", "", 4},
    {0x09C2, 0, 1, 2, 0, 250, "RD_AIS_UTC_Date", "RD_NONE", "AIS", "AIS UTC Date", "", 2},
    {0x2742, 0, 1, 4, 0, 251, "RD_AIS_UTC_Time", "RD_NONE", "AIS", "AIS UTC Time", "", 4},
    {0x2FC2, 0, 1, 7, 0, 252, "RD_AIS_VendorID", "RD_NONE", "AIS", "AIS Vendor ID", "", 7},
    {0x4BC2, 0, 1, 1, 0, 253, "RD_AIS_Version", "RD_NONE", "AIS", "AIS Version", "", 1},
    {0x0342, 0, 1, 1, 0, 254, "RD_AIS_VirtualAtoNFlag", "RD_NONE", "AIS", "AIS Virtual Ato N Flag", "", 1},
};

const LibN2KReferenceKind_s kN2KReferenceKinds[6] = {
    {0, 1},
    {1, 2},
    {3, 6},
    {9, 3},
    {12, 15},
    {27, 5},
};

const LibN2KReferenceValue_s kN2KReferenceValues[32] = {
    {255, 0, "Special 'Null' reference detail value", ""},
    {0, 1, "True", ""},
    {1, 1, "Magnetic", ""},
    {0, 2, "Fuel", ""},
    {1, 2, "Water", ""},
    {2, 2, "Gray water", ""},
    {3, 2, "Live well", ""},
    {4, 2, "Oil", ""},
    {5, 2, "Black Water (Sewage)", ""},
    {0, 3, "Sea", ""},
    {1, 3, "Outside", ""},
    {2, 3, "Reserved", ""},
    {0, 4, "Sea", ""},
    {1, 4, "Outside", ""},
    {2, 4, "Inside", ""},
    {3, 4, "Engine Room", ""},
    {4, 4, "Main Cabin", ""},
    {5, 4, "Live Well", ""},
    {6, 4, "Bait Well", ""},
    {7, 4, "Refrigeration", ""},
    {8, 4, "Heating System", ""},
    {9, 4, "Dew Point", ""},
    {10, 4, "Apparent Wind Chill", ""},
    {11, 4, "Theoretical Wind Chill", ""},
    {12, 4, "Heat Index", ""},
    {13, 4, "Freezer", ""},
    {14, 4, "Exhaust Gas Temperature", ""},
    {0, 5, "True (ground referenced to North)", ""},
    {1, 5, "Magnetic (ground referenced to Magnetic North)", ""},
    {2, 5, "Apparent", ""},
    {3, 5, "True (boat referenced)", ""},
    {4, 5, "True (water referenced)", ""},
};

const std::int32_t kN2KReferenceNumbers[32] = {
    255, 0, 1, 0, 1, 2, 3, 4, 5, 0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1, 2, 3, 4,
};

const LibN2KFieldRepoMap_s kN2KFieldRepositoryMap[382] = {
    {126992, 1, 255, 255, 255, 95, 0, 1, 1, ""}, // RD_TimeSource
    {126992, 3, 255, 255, 255, 11, 1, 1, 0, ""}, // RD_Date
    {126992, 4, 255, 255, 255, 100, 1, 1, 0, ""}, // RD_UTC
    {127233, 9, 255, 255, 255, 73, 0, 1, 0, ""}, // RD_LatitudeWGS84
    {127233, 10, 255, 255, 255, 75, 0, 1, 0, ""}, // RD_LongitudeWGS84
    {127233, 13, 11, 255, 255, 9, 0, 1, 0, ""}, // RD_COG
    {127233, 14, 255, 255, 255, 83, 0, 1, 0, ""}, // RD_SOG
    {127237, 4, 255, 255, 255, 115, 0, 0, 1, ""}, // RD_HeadingPosMode
    {127237, 8, 255, 255, 255, 120, 0, 1, 1, ""}, // RD_DirectionToSteer
    {127237, 9, 255, 255, 255, 82, 0, 1, 0, ""}, // RD_RudderAngle
    {127237, 10, 6, 255, 255, 71, 1, 1, 0, ""}, // RD_HeadingToSteer
    {127237, 17, 6, 255, 255, 70, 0, 1, 0, ""}, // RD_HeadingSensor
    {127245, 4, 255, 255, 0, 82, 1, 1, 0, ""}, // RD_RudderAngle
    {127250, 1, 4, 255, 255, 70, 1, 1, 0, ""}, // RD_HeadingSensor
    {127250, 2, 255, 255, 255, 76, 0, 1, 0, ""}, // RD_MagneticDeviation
    {127250, 3, 255, 255, 255, 77, 0, 1, 0, ""}, // RD_MagneticVariation
    {127251, 1, 255, 255, 255, 80, 1, 1, 0, ""}, // RD_RateOfTurn
    {127257, 1, 255, 255, 255, 114, 0, 1, 0, ""}, // RD_Yaw
    {127257, 2, 255, 255, 255, 79, 0, 1, 0, ""}, // RD_Pitch
    {127257, 3, 255, 255, 255, 81, 0, 1, 0, ""}, // RD_Roll
    {127258, 1, 255, 255, 255, 119, 0, 1, 1, ""}, // RD_VariationSource
    {127258, 4, 255, 255, 255, 77, 1, 1, 0, ""}, // RD_MagneticVariation
    {127488, 1, 255, 255, 0, 36, 1, 1, 0, ""}, // RD_EngineSpeedRPM
    {127488, 2, 255, 255, 0, 25, 0, 1, 0, ""}, // RD_EngineBoostPressure
    {127488, 3, 255, 255, 0, 38, 0, 1, 0, ""}, // RD_EngineTiltTrim
    {127489, 1, 255, 255, 0, 31, 0, 1, 0, ""}, // RD_EngineOilPressure
    {127489, 2, 255, 255, 0, 32, 0, 1, 0, ""}, // RD_EngineOilTemp
    {127489, 3, 255, 255, 0, 37, 0, 1, 0, ""}, // RD_EngineTemp
    {127489, 4, 255, 255, 0, 24, 0, 1, 0, ""}, // RD_EngineAlternatorPotential
    {127489, 5, 255, 255, 0, 30, 0, 1, 0, ""}, // RD_EngineFuelRate
    {127489, 6, 255, 255, 0, 39, 0, 1, 0, ""}, // RD_EngineTotalHours
    {127489, 7, 255, 255, 0, 26, 0, 1, 0, ""}, // RD_EngineCoolantPressure
    {127489, 8, 255, 255, 0, 29, 0, 1, 0, ""}, // RD_EngineFuelPressure
    {127489, 10, 255, 255, 0, 27, 0, 1, 0, ""}, // RD_EngineDiscreteStatus1
    {127489, 11, 255, 255, 0, 28, 0, 1, 0, ""}, // RD_EngineDiscreteStatus2
    {127489, 12, 255, 255, 0, 33, 0, 1, 0, ""}, // RD_EnginePercentLoad
    {127489, 13, 255, 255, 0, 34, 0, 1, 0, ""}, // RD_EnginePercentTorque
    {127493, 1, 255, 255, 0, 97, 1, 1, 0, ""}, // RD_TransmissionGear
    {127493, 3, 255, 255, 0, 98, 0, 1, 0, ""}, // RD_TransmissionOilPressure
    {127493, 4, 255, 255, 0, 99, 0, 1, 0, ""}, // RD_TransmissionOilTemp
    {127493, 5, 255, 255, 0, 96, 0, 1, 0, ""}, // RD_TransmissionDiscreteStatus
    {127497, 1, 255, 255, 0, 43, 0, 1, 0, ""}, // RD_EngineTripFuelUsed
    {127497, 2, 255, 255, 0, 42, 0, 1, 0, ""}, // RD_EngineTripFuelRateAverage
    {127497, 3, 255, 255, 0, 40, 0, 1, 0, ""}, // RD_EngineTripFuelEconomy
    {127497, 4, 255, 255, 0, 41, 0, 1, 0, ""}, // RD_EngineTripFuelEconomyInst
    {127498, 1, 255, 255, 0, 35, 0, 1, 0, ""}, // RD_EngineRatedSpeed
    {127498, 2, 255, 255, 0, 44, 0, 1, 0, ""}, // RD_EngineVIN
    {127505, 2, 1, 255, 0, 45, 1, 1, 0, ""}, // RD_FluidLevel
    {127505, 3, 1, 255, 0, 93, 0, 1, 0, ""}, // RD_TankCapacity
    {127508, 1, 255, 255, 0, 6, 1, 1, 0, ""}, // RD_BatteryVoltage
    {127508, 2, 255, 255, 0, 5, 0, 1, 0, ""}, // RD_BatteryCurrent
    {127508, 3, 255, 255, 0, 4, 0, 1, 0, ""}, // RD_BatteryCaseTemp
    {128259, 1, 255, 255, 255, 90, 1, 1, 0, ""}, // RD_SpeedWaterReferenced
    {128267, 1, 255, 255, 255, 102, 1, 1, 0, ""}, // RD_WaterDepth
    {128267, 2, 255, 255, 255, 103, 0, 1, 0, ""}, // RD_WaterDepthOffset
    {128267, 3, 255, 255, 255, 104, 0, 1, 0, ""}, // RD_WaterDepthRange
    {128275, 0, 255, 255, 255, 11, 0, 0, 0, ""}, // RD_Date
    {128275, 1, 255, 255, 255, 100, 0, 0, 0, ""}, // RD_UTC
    {128275, 2, 255, 255, 255, 21, 1, 1, 0, ""}, // RD_DistanceWaterRefTotal
    {128275, 3, 255, 255, 255, 20, 0, 1, 0, ""}, // RD_DistanceWaterRefSinceReset
    {129025, 0, 255, 255, 255, 73, 1, 1, 0, ""}, // RD_LatitudeWGS84
    {129025, 1, 255, 255, 255, 75, 1, 1, 0, ""}, // RD_LongitudeWGS84
    {129026, 3, 1, 255, 255, 9, 1, 1, 0, ""}, // RD_COG
    {129026, 4, 255, 255, 255, 83, 1, 1, 0, ""}, // RD_SOG
    {129029, 1, 255, 255, 255, 11, 0, 1, 0, ""}, // RD_Date
    {129029, 2, 255, 255, 255, 100, 0, 1, 0, ""}, // RD_UTC
    {129029, 3, 255, 255, 255, 73, 1, 1, 0, ""}, // RD_LatitudeWGS84
    {129029, 4, 255, 255, 255, 75, 1, 1, 0, ""}, // RD_LongitudeWGS84
    {129029, 5, 255, 255, 255, 1, 0, 1, 0, ""}, // RD_AltitudeWGS84
    {129029, 6, 255, 255, 255, 57, 0, 1, 1, ""}, // RD_GNSSSystemType
    {129029, 7, 255, 255, 255, 54, 1, 1, 1, ""}, // RD_GNSSQualityMethod
    {129029, 8, 255, 255, 255, 48, 0, 1, 0, ""}, // RD_GNSSIntegrity
    {129029, 10, 255, 255, 255, 50, 0, 1, 0, ""}, // RD_GNSSNumSVsInUse
    {129029, 11, 255, 255, 255, 47, 0, 1, 0, ""}, // RD_GNSSHDOP
    {129029, 12, 255, 255, 255, 53, 0, 1, 0, ""}, // RD_GNSSPDOP
    {129029, 13, 255, 255, 255, 46, 0, 1, 0, ""}, // RD_GNSSGeoidalSeparation
    {129029, 14, 255, 255, 255, 49, 0, 1, 0, ""}, // RD_GNSS_NumDiffRefStations
    {129029, 15, 255, 255, 255, 62, 0, 1, 1, ""}, // RD_GNSS_DiffRefStationType
    {129029, 16, 255, 255, 255, 61, 0, 1, 1, ""}, // RD_GNSS_DiffRefStationID
    {129029, 17, 255, 255, 255, 60, 0, 1, 0, ""}, // RD_GNSS_DiffRefStationAge
    {129033, 0, 255, 255, 255, 11, 1, 1, 0, ""}, // RD_Date
    {129033, 1, 255, 255, 255, 100, 1, 1, 0, ""}, // RD_UTC
    {129033, 2, 255, 255, 255, 74, 0, 1, 0, ""}, // RD_LocalTimeOffset
    {129038, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129038, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129038, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129038, 3, 255, 255, 255, 219, 0, 1, 0, ""}, // RD_AIS_LongitudeWGS84
    {129038, 4, 255, 255, 255, 217, 0, 1, 0, ""}, // RD_AIS_LatitudeWGS84
    {129038, 5, 255, 255, 255, 227, 0, 1, 0, ""}, // RD_AIS_PositionAccuracy
    {129038, 6, 255, 255, 255, 232, 0, 1, 0, ""}, // RD_AIS_RAIMFlag
    {129038, 7, 255, 255, 255, 244, 0, 1, 0, ""}, // RD_AIS_TimeStamp
    {129038, 8, 255, 255, 255, 204, 0, 1, 0, ""}, // RD_AIS_COG
    {129038, 9, 255, 255, 255, 239, 0, 1, 0, ""}, // RD_AIS_SOG
    {129038, 10, 255, 255, 255, 206, 0, 1, 0, ""}, // RD_AIS_CommunicationState
    {129038, 11, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129038, 12, 255, 255, 255, 215, 0, 1, 0, ""}, // RD_AIS_HeadingTrue
    {129038, 13, 255, 255, 255, 233, 0, 1, 0, ""}, // RD_AIS_RateOfTurn
    {129038, 14, 255, 255, 255, 225, 0, 1, 0, ""}, // RD_AIS_NavStatus
    {129038, 15, 255, 255, 255, 243, 0, 1, 0, ""}, // RD_AIS_SpecialManoeuvre
    {129038, 17, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129039, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129039, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129039, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129039, 3, 255, 255, 255, 219, 0, 1, 0, ""}, // RD_AIS_LongitudeWGS84
    {129039, 4, 255, 255, 255, 217, 0, 1, 0, ""}, // RD_AIS_LatitudeWGS84
    {129039, 5, 255, 255, 255, 227, 0, 1, 0, ""}, // RD_AIS_PositionAccuracy
    {129039, 6, 255, 255, 255, 232, 0, 1, 0, ""}, // RD_AIS_RAIMFlag
    {129039, 7, 255, 255, 255, 244, 0, 1, 0, ""}, // RD_AIS_TimeStamp
    {129039, 8, 255, 255, 255, 204, 0, 1, 0, ""}, // RD_AIS_COG
    {129039, 9, 255, 255, 255, 239, 0, 1, 0, ""}, // RD_AIS_SOG
    {129039, 10, 255, 255, 255, 206, 0, 1, 0, ""}, // RD_AIS_CommunicationState
    {129039, 11, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129039, 12, 255, 255, 255, 215, 0, 1, 0, ""}, // RD_AIS_HeadingTrue
    {129039, 13, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129039, 14, 255, 255, 255, 241, 0, 1, 1, ""}, // RD_AIS_SpareBits2
    {129039, 15, 255, 255, 255, 203, 0, 1, 0, ""}, // RD_AIS_ClassBUnitFlag
    {129039, 16, 255, 255, 255, 200, 0, 1, 0, ""}, // RD_AIS_ClassBDisplayFlag
    {129039, 17, 255, 255, 255, 201, 0, 1, 0, ""}, // RD_AIS_ClassBDSCFlag
    {129039, 18, 255, 255, 255, 199, 0, 1, 0, ""}, // RD_AIS_ClassBBandFlag
    {129039, 19, 255, 255, 255, 202, 0, 1, 0, ""}, // RD_AIS_ClassBMsg22Flag
    {129039, 20, 255, 255, 255, 222, 0, 1, 0, ""}, // RD_AIS_ModeFlag
    {129039, 21, 255, 255, 255, 205, 0, 1, 0, ""}, // RD_AIS_CommStateSelFlag
    {129040, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129040, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129040, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129040, 3, 255, 255, 255, 219, 0, 1, 0, ""}, // RD_AIS_LongitudeWGS84
    {129040, 4, 255, 255, 255, 217, 0, 1, 0, ""}, // RD_AIS_LatitudeWGS84
    {129040, 5, 255, 255, 255, 227, 0, 1, 0, ""}, // RD_AIS_PositionAccuracy
    {129040, 6, 255, 255, 255, 232, 0, 1, 0, ""}, // RD_AIS_RAIMFlag
    {129040, 7, 255, 255, 255, 244, 0, 1, 0, ""}, // RD_AIS_TimeStamp
    {129040, 8, 255, 255, 255, 204, 0, 1, 0, ""}, // RD_AIS_COG
    {129040, 9, 255, 255, 255, 239, 0, 1, 0, ""}, // RD_AIS_SOG
    {129040, 10, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129040, 11, 255, 255, 255, 241, 0, 1, 1, ""}, // RD_AIS_SpareBits2
    {129040, 13, 255, 255, 255, 238, 0, 1, 1, ""}, // RD_AIS_ShipOrCargoType
    {129040, 14, 255, 255, 255, 215, 0, 1, 0, ""}, // RD_AIS_HeadingTrue
    {129040, 16, 255, 255, 255, 212, 0, 1, 1, ""}, // RD_AIS_EPFDeviceType
    {129040, 17, 255, 255, 255, 218, 0, 1, 0, ""}, // RD_AIS_Length
    {129040, 18, 255, 255, 255, 191, 0, 1, 0, ""}, // RD_AIS_Beam
    {129040, 19, 255, 255, 255, 230, 0, 1, 0, ""}, // RD_AIS_PositionRefStarboard
    {129040, 20, 255, 255, 255, 229, 0, 1, 0, ""}, // RD_AIS_PositionRefAft
    {129040, 21, 255, 255, 255, 224, 0, 1, 0, ""}, // RD_AIS_Name
    {129040, 22, 255, 255, 255, 211, 0, 1, 0, ""}, // RD_AIS_DTE
    {129040, 23, 255, 255, 255, 222, 0, 1, 0, ""}, // RD_AIS_ModeFlag
    {129040, 24, 255, 255, 255, 242, 0, 1, 1, ""}, // RD_AIS_SpareBits3
    {129040, 25, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129041, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129041, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129041, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129041, 3, 255, 255, 255, 219, 0, 1, 0, ""}, // RD_AIS_LongitudeWGS84
    {129041, 4, 255, 255, 255, 217, 0, 1, 0, ""}, // RD_AIS_LatitudeWGS84
    {129041, 5, 255, 255, 255, 227, 0, 1, 0, ""}, // RD_AIS_PositionAccuracy
    {129041, 6, 255, 255, 255, 232, 0, 1, 0, ""}, // RD_AIS_RAIMFlag
    {129041, 7, 255, 255, 255, 244, 0, 1, 0, ""}, // RD_AIS_TimeStamp
    {129041, 8, 255, 255, 255, 218, 0, 1, 0, ""}, // RD_AIS_Length
    {129041, 9, 255, 255, 255, 191, 0, 1, 0, ""}, // RD_AIS_Beam
    {129041, 10, 255, 255, 255, 230, 0, 1, 0, ""}, // RD_AIS_PositionRefStarboard
    {129041, 11, 255, 255, 255, 229, 0, 1, 0, ""}, // RD_AIS_PositionRefAft
    {129041, 12, 255, 255, 255, 190, 0, 1, 0, ""}, // RD_AIS_AToNType
    {129041, 13, 255, 255, 255, 226, 0, 1, 0, ""}, // RD_AIS_OffPositionIndicator
    {129041, 14, 255, 255, 255, 254, 0, 1, 0, ""}, // RD_AIS_VirtualAtoNFlag
    {129041, 15, 255, 255, 255, 187, 0, 1, 0, ""}, // RD_AIS_AssignedModeFlag
    {129041, 16, 255, 255, 255, 240, 0, 1, 0, ""}, // RD_AIS_SpareBits1
    {129041, 17, 255, 255, 255, 212, 0, 1, 1, ""}, // RD_AIS_EPFDeviceType
    {129041, 19, 255, 255, 255, 189, 0, 1, 0, ""}, // RD_AIS_AtoNStatus
    {129041, 20, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129041, 22, 255, 255, 255, 188, 0, 1, 0, ""}, // RD_AIS_AToNName
    {129044, 0, 255, 255, 255, 14, 1, 1, 0, ""}, // RD_DatumLocalCode
    {129044, 1, 255, 255, 255, 13, 0, 1, 0, ""}, // RD_DatumLatitudeDelta
    {129044, 2, 255, 255, 255, 15, 0, 1, 0, ""}, // RD_DatumLongitudeDelta
    {129044, 3, 255, 255, 255, 12, 0, 1, 0, ""}, // RD_DatumAltitudeDelta
    {129044, 4, 255, 255, 255, 16, 0, 1, 0, ""}, // RD_DatumReferenceCode
    {129283, 1, 255, 255, 255, 113, 0, 1, 1, ""}, // RD_XTEPosMode
    {129283, 4, 255, 255, 255, 112, 1, 1, 0, ""}, // RD_XTE
    {129284, 1, 255, 255, 255, 18, 1, 1, 0, ""}, // RD_DistanceToDestWpt
    {129284, 3, 255, 255, 255, 78, 0, 1, 1, ""}, // RD_PerpendicularCrossed
    {129284, 4, 255, 255, 255, 2, 0, 1, 1, ""}, // RD_ArrivalCircleEntered
    {129284, 5, 255, 255, 255, 10, 0, 1, 1, ""}, // RD_CalculationType
    {129284, 6, 255, 255, 255, 23, 0, 1, 0, ""}, // RD_ETATime
    {129284, 7, 255, 255, 255, 22, 0, 1, 0, ""}, // RD_ETADate
    {129284, 8, 2, 255, 255, 7, 0, 1, 0, ""}, // RD_BearingOriginToDestWpt
    {129284, 9, 2, 255, 255, 8, 0, 1, 0, ""}, // RD_BearingToDestWpt
    {129284, 10, 255, 255, 255, 111, 0, 1, 0, ""}, // RD_WptIDOrigin
    {129284, 11, 255, 255, 255, 110, 0, 1, 0, ""}, // RD_WptIDDest
    {129284, 12, 255, 255, 255, 108, 0, 1, 0, ""}, // RD_WptDestLatitudeWGS84
    {129284, 13, 255, 255, 255, 109, 0, 1, 0, ""}, // RD_WptDestLongitudeWGS84
    {129284, 14, 255, 255, 255, 107, 0, 1, 0, ""}, // RD_WptClosingVelocity
    {129291, 3, 1, 255, 255, 84, 1, 1, 0, ""}, // RD_SetDriftDir
    {129291, 4, 255, 255, 255, 85, 1, 1, 0, ""}, // RD_SetDriftSpeed
    {129539, 1, 255, 255, 255, 56, 0, 1, 1, ""}, // RD_GNSSSetMode
    {129539, 2, 255, 255, 255, 52, 1, 1, 1, ""}, // RD_GNSSOpMode
    {129539, 4, 255, 255, 255, 47, 0, 1, 0, ""}, // RD_GNSSHDOP
    {129539, 5, 255, 255, 255, 59, 0, 1, 0, ""}, // RD_GNSSVDOP
    {129539, 6, 255, 255, 255, 58, 0, 1, 0, ""}, // RD_GNSSTDOP
    {129540, 1, 255, 255, 255, 55, 0, 1, 1, ""}, // RD_GNSSRangeResidualMode
    {129540, 3, 255, 255, 255, 51, 1, 1, 0, ""}, // RD_GNSSNumSVsInView
    {129540, 4, 255, 255, 255, 65, 0, 1, 0, ""}, // RD_GNSS_SatPRN
    {129540, 5, 255, 255, 255, 64, 0, 1, 0, ""}, // RD_GNSS_SatElevation
    {129540, 6, 255, 255, 255, 63, 0, 1, 0, ""}, // RD_GNSS_SatAzimuth
    {129540, 7, 255, 255, 255, 68, 0, 1, 0, ""}, // RD_GNSS_SatSNR
    {129540, 8, 255, 255, 255, 67, 0, 1, 0, ""}, // RD_GNSS_SatRangeResidual
    {129540, 9, 255, 255, 255, 66, 0, 1, 1, ""}, // RD_GNSS_SatPRNStatus
    {129547, 1, 255, 255, 255, 145, 0, 1, 0, ""}, // RD_GNSSPRES_RMSStdDevRange
    {129547, 2, 255, 255, 255, 146, 0, 1, 0, ""}, // RD_GNSSPRES_StdDevMajorErrorEllipse
    {129547, 3, 255, 255, 255, 147, 0, 1, 0, ""}, // RD_GNSSPRES_StdDevMinorErrorEllipse
    {129547, 4, 255, 255, 255, 148, 0, 1, 0, ""}, // RD_GNSSPRES_OrientationErrorEllipse
    {129547, 5, 255, 255, 255, 149, 0, 1, 0, ""}, // RD_GNSSPRES_StdDevLatitudeError
    {129547, 6, 255, 255, 255, 150, 0, 1, 0, ""}, // RD_GNSSPRES_StdDevLongitudeError
    {129547, 7, 255, 255, 255, 151, 0, 1, 0, ""}, // RD_GNSSPRES_StdDevAltitudeError
    {129793, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129793, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129793, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129793, 3, 255, 255, 255, 219, 0, 1, 0, ""}, // RD_AIS_LongitudeWGS84
    {129793, 4, 255, 255, 255, 217, 0, 1, 0, ""}, // RD_AIS_LatitudeWGS84
    {129793, 5, 255, 255, 255, 227, 0, 1, 0, ""}, // RD_AIS_PositionAccuracy
    {129793, 6, 255, 255, 255, 232, 0, 1, 0, ""}, // RD_AIS_RAIMFlag
    {129793, 8, 255, 255, 255, 231, 0, 1, 0, ""}, // RD_AIS_PositionTime
    {129793, 9, 255, 255, 255, 206, 0, 1, 0, ""}, // RD_AIS_CommunicationState
    {129793, 10, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129793, 11, 255, 255, 255, 228, 0, 1, 0, ""}, // RD_AIS_PositionDate
    {129793, 13, 255, 255, 255, 212, 0, 1, 1, ""}, // RD_AIS_EPFDeviceType
    {129793, 14, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129794, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129794, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129794, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129794, 3, 255, 255, 255, 216, 0, 1, 0, ""}, // RD_AIS_IMO_ID
    {129794, 4, 255, 255, 255, 198, 0, 1, 0, ""}, // RD_AIS_CallSign
    {129794, 5, 255, 255, 255, 224, 0, 1, 0, ""}, // RD_AIS_Name
    {129794, 6, 255, 255, 255, 238, 0, 1, 1, ""}, // RD_AIS_ShipOrCargoType
    {129794, 7, 255, 255, 255, 218, 0, 1, 0, ""}, // RD_AIS_Length
    {129794, 8, 255, 255, 255, 191, 0, 1, 0, ""}, // RD_AIS_Beam
    {129794, 9, 255, 255, 255, 230, 0, 1, 0, ""}, // RD_AIS_PositionRefStarboard
    {129794, 10, 255, 255, 255, 229, 0, 1, 0, "the PGN gives the distance from the bow"}, // RD_AIS_PositionRefAft
    {129794, 11, 255, 255, 255, 213, 0, 1, 0, ""}, // RD_AIS_EstimatedArrivalDate
    {129794, 12, 255, 255, 255, 214, 0, 1, 0, ""}, // RD_AIS_EstimatedArrivalTime
    {129794, 13, 255, 255, 255, 210, 0, 1, 0, ""}, // RD_AIS_Draft
    {129794, 14, 255, 255, 255, 209, 0, 1, 0, ""}, // RD_AIS_Destination
    {129794, 15, 255, 255, 255, 253, 0, 1, 0, ""}, // RD_AIS_Version
    {129794, 16, 255, 255, 255, 212, 0, 1, 1, ""}, // RD_AIS_EPFDeviceType
    {129794, 17, 255, 255, 255, 211, 0, 1, 0, ""}, // RD_AIS_DTE
    {129794, 19, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129795, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129795, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129795, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129795, 4, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129795, 5, 255, 255, 255, 237, 0, 1, 0, ""}, // RD_AIS_SequenceNumber
    {129795, 6, 255, 255, 255, 207, 0, 1, 0, ""}, // RD_AIS_DestID1
    {129795, 8, 255, 255, 255, 235, 0, 1, 0, ""}, // RD_AIS_RetransmitFlag
    {129795, 10, 255, 255, 255, 193, 0, 1, 0, ""}, // RD_AIS_BinaryDataFieldSize1
    {129795, 11, 255, 255, 255, 192, 0, 1, 0, ""}, // RD_AIS_BinaryDataField1
    {129796, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129796, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129796, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129796, 4, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129796, 5, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129796, 6, 255, 255, 255, 207, 0, 1, 0, ""}, // RD_AIS_DestID1
    {129796, 7, 255, 255, 255, 208, 0, 1, 0, ""}, // RD_AIS_DestID1_SeqNum
    {129797, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129797, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129797, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129797, 4, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129797, 5, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129797, 6, 255, 255, 255, 193, 0, 1, 0, ""}, // RD_AIS_BinaryDataFieldSize1
    {129797, 7, 255, 255, 255, 192, 0, 1, 0, ""}, // RD_AIS_BinaryDataField1
    {129798, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129798, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129798, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129798, 3, 255, 255, 255, 219, 0, 1, 0, ""}, // RD_AIS_LongitudeWGS84
    {129798, 4, 255, 255, 255, 217, 0, 1, 0, ""}, // RD_AIS_LatitudeWGS84
    {129798, 5, 255, 255, 255, 227, 0, 1, 0, ""}, // RD_AIS_PositionAccuracy
    {129798, 6, 255, 255, 255, 232, 0, 1, 0, ""}, // RD_AIS_RAIMFlag
    {129798, 7, 255, 255, 255, 244, 0, 1, 0, ""}, // RD_AIS_TimeStamp
    {129798, 8, 255, 255, 255, 204, 0, 1, 0, ""}, // RD_AIS_COG
    {129798, 9, 255, 255, 255, 239, 0, 1, 0, ""}, // RD_AIS_SOG
    {129798, 10, 255, 255, 255, 206, 0, 1, 0, ""}, // RD_AIS_CommunicationState
    {129798, 11, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129798, 12, 255, 255, 255, 186, 0, 1, 0, ""}, // RD_AIS_Altitude
    {129798, 13, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129798, 14, 255, 255, 255, 211, 0, 1, 0, ""}, // RD_AIS_DTE
    {129798, 15, 255, 255, 255, 241, 0, 1, 1, ""}, // RD_AIS_SpareBits2
    {129801, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129801, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129801, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129801, 4, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129801, 5, 255, 255, 255, 237, 0, 1, 0, ""}, // RD_AIS_SequenceNumber
    {129801, 6, 255, 255, 255, 207, 0, 1, 0, ""}, // RD_AIS_DestID1
    {129801, 8, 255, 255, 255, 235, 0, 1, 0, ""}, // RD_AIS_RetransmitFlag
    {129801, 9, 255, 255, 255, 240, 0, 1, 0, ""}, // RD_AIS_SpareBits1
    {129801, 10, 255, 255, 255, 236, 0, 1, 0, ""}, // RD_AIS_SafetyRelatedText
    {129802, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129802, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129802, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129802, 4, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129802, 5, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129802, 6, 255, 255, 255, 236, 0, 1, 0, ""}, // RD_AIS_SafetyRelatedText
    {129808, 0, 255, 255, 255, 177, 0, 1, 1, ""}, // RD_DSC_FormatSymbol
    {129808, 1, 255, 255, 255, 176, 0, 1, 1, ""}, // RD_DSC_CategorySymbol
    {129808, 2, 255, 255, 255, 175, 0, 1, 0, ""}, // RD_DSC_MessageAddress
    {129808, 3, 255, 255, 255, 174, 0, 1, 1, ""}, // RD_DSC_NatureOfDistressOrFirstTelecommand
    {129808, 4, 255, 255, 255, 173, 0, 1, 1, ""}, // RD_DSC_SubsequentCommunicationOrSecondTelecommand
    {129808, 5, 255, 255, 255, 172, 0, 1, 0, ""}, // RD_DSC_ProposedRxFreqOrChannel
    {129808, 6, 255, 255, 255, 171, 0, 1, 0, ""}, // RD_DSC_ProposedTxFreqOrChannel
    {129808, 7, 255, 255, 255, 170, 0, 1, 0, ""}, // RD_DSC_TelephoneNumber
    {129808, 8, 255, 255, 255, 168, 0, 1, 0, ""}, // RD_DSC_LatitudeOfVesselReported
    {129808, 9, 255, 255, 255, 167, 0, 1, 0, ""}, // RD_DSC_LongitudeOfVesselReported
    {129808, 10, 255, 255, 255, 166, 0, 1, 0, ""}, // RD_DSC_UTCTimeOfPosition
    {129808, 11, 255, 255, 255, 165, 0, 1, 0, ""}, // RD_DSC_MMSIOfShipInDistress
    {129808, 12, 255, 255, 255, 164, 0, 1, 0, ""}, // RD_DSC_EosSymbol
    {129808, 13, 255, 255, 255, 163, 0, 1, 1, ""}, // RD_DSC_ExpansionEnabled
    {129808, 15, 255, 255, 255, 162, 0, 1, 0, ""}, // RD_DSC_CallingRxFrequencyOrChannel
    {129808, 16, 255, 255, 255, 161, 0, 1, 0, ""}, // RD_DSC_CallingTxFrequencyOrChannel
    {129808, 17, 255, 255, 255, 160, 0, 1, 0, ""}, // RD_DSC_TimeOfRxOrTx
    {129808, 18, 255, 255, 255, 159, 0, 1, 0, ""}, // RD_DSC_DateOfRxOrTx
    {129808, 19, 255, 255, 255, 158, 0, 1, 0, ""}, // RD_DSC_EquipmentAssignedMessageID
    {129808, 20, 255, 255, 255, 157, 0, 1, 1, ""}, // RD_DSC_ExpansionFieldSymbol
    {129808, 21, 255, 255, 255, 156, 0, 1, 0, ""}, // RD_DSC_ExpansionFieldData
    {129809, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129809, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129809, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129809, 3, 255, 255, 255, 224, 0, 1, 0, ""}, // RD_AIS_Name
    {129809, 4, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129810, 0, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129810, 1, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129810, 2, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129810, 3, 255, 255, 255, 238, 0, 1, 1, ""}, // RD_AIS_ShipOrCargoType
    {129810, 4, 255, 255, 255, 252, 0, 1, 0, ""}, // RD_AIS_VendorID
    {129810, 5, 255, 255, 255, 198, 0, 1, 0, ""}, // RD_AIS_CallSign
    {129810, 6, 255, 255, 255, 218, 0, 1, 0, ""}, // RD_AIS_Length
    {129810, 7, 255, 255, 255, 191, 0, 1, 0, ""}, // RD_AIS_Beam
    {129810, 8, 255, 255, 255, 230, 0, 1, 0, ""}, // RD_AIS_PositionRefStarboard
    {129810, 9, 255, 255, 255, 229, 0, 1, 0, ""}, // RD_AIS_PositionRefAft
    {129810, 10, 255, 255, 255, 223, 0, 1, 0, ""}, // RD_AIS_MotherMMSI
    {129810, 12, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129810, 13, 255, 255, 255, 212, 0, 1, 1, ""}, // RD_AIS_EPFDeviceType
    {129810, 14, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129811, 1, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129811, 2, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129811, 3, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129811, 4, 255, 255, 255, 179, 0, 1, 0, ""}, // RD_AIS_DestinationIndicator
    {129811, 5, 255, 255, 255, 178, 0, 1, 0, ""}, // RD_AIS_BinaryDataFlag
    {129811, 6, 255, 255, 255, 240, 0, 1, 0, ""}, // RD_AIS_SpareBits1
    {129811, 7, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129811, 8, 255, 255, 255, 207, 0, 1, 0, ""}, // RD_AIS_DestID1
    {129811, 9, 255, 255, 255, 193, 0, 1, 0, ""}, // RD_AIS_BinaryDataFieldSize1
    {129811, 10, 255, 255, 255, 192, 0, 1, 0, ""}, // RD_AIS_BinaryDataField1
    {129812, 1, 255, 255, 255, 220, 0, 1, 1, ""}, // RD_AIS_MessageID
    {129812, 2, 255, 255, 255, 234, 0, 1, 0, ""}, // RD_AIS_RepeatIndicator
    {129812, 3, 255, 255, 255, 249, 1, 1, 0, ""}, // RD_AIS_UserID
    {129812, 4, 255, 255, 255, 179, 0, 1, 0, ""}, // RD_AIS_DestinationIndicator
    {129812, 5, 255, 255, 255, 178, 0, 1, 0, ""}, // RD_AIS_BinaryDataFlag
    {129812, 7, 255, 255, 255, 245, 0, 1, 1, ""}, // RD_AIS_TransceiverInfo
    {129812, 8, 255, 255, 255, 207, 0, 1, 1, ""}, // RD_AIS_DestID1
    {129812, 9, 255, 255, 255, 240, 0, 1, 1, ""}, // RD_AIS_SpareBits1
    {129812, 10, 255, 255, 255, 205, 0, 1, 0, ""}, // RD_AIS_CommStateSelFlag
    {129812, 11, 255, 255, 255, 206, 0, 1, 0, ""}, // RD_AIS_CommunicationState
    {129812, 14, 255, 255, 255, 193, 0, 1, 0, ""}, // RD_AIS_BinaryDataFieldSize1
    {129812, 15, 255, 255, 255, 192, 0, 1, 0, ""}, // RD_AIS_BinaryDataField1
    {130306, 1, 3, 255, 255, 106, 1, 1, 0, ""}, // RD_WindSpeed
    {130306, 2, 3, 255, 255, 105, 1, 1, 0, ""}, // RD_WindDirection
    {130310, 1, 255, 0, 255, 94, 0, 1, 0, ""}, // RD_Temperature
    {130310, 2, 255, 1, 255, 94, 0, 1, 0, ""}, // RD_Temperature
    {130310, 3, 255, 255, 255, 3, 0, 1, 0, ""}, // RD_AtmosphericPressure
    {130311, 3, 1, 255, 255, 94, 0, 1, 0, ""}, // RD_Temperature
    {130311, 4, 2, 255, 255, 72, 0, 1, 0, ""}, // RD_Humidity
    {130311, 5, 255, 255, 255, 3, 0, 1, 0, ""}, // RD_AtmosphericPressure
    {130312, 3, 2, 255, 255, 94, 1, 1, 0, ""}, // RD_Temperature
    {130313, 3, 2, 255, 255, 72, 1, 1, 0, ""}, // RD_Humidity
    {130314, 3, 255, 255, 255, 3, 1, 1, 0, ""}, // RD_AtmosphericPressure
    {130316, 3, 2, 255, 255, 94, 1, 1, 0, ""}, // RD_Temperature
    {130577, 0, 255, 255, 255, 115, 0, 0, 1, ""}, // RD_HeadingPosMode
    {130577, 4, 1, 255, 255, 9, 0, 1, 0, ""}, // RD_COG
    {130577, 5, 255, 255, 255, 83, 0, 1, 0, ""}, // RD_SOG
    {130577, 6, 1, 255, 255, 70, 0, 1, 0, ""}, // RD_HeadingSensor
    {130577, 7, 255, 255, 255, 90, 0, 1, 0, ""}, // RD_SpeedWaterReferenced
    {130577, 8, 1, 255, 255, 84, 0, 1, 0, ""}, // RD_SetDriftDir
    {130577, 9, 255, 255, 255, 85, 0, 1, 0, ""}, // RD_SetDriftSpeed
    {130578, 0, 255, 255, 255, 89, 1, 1, 0, ""}, // RD_SpeedWaterLongitudinal
    {130578, 1, 255, 255, 255, 91, 0, 1, 0, ""}, // RD_SpeedWaterTransverse
    {130578, 2, 255, 255, 255, 86, 0, 1, 0, ""}, // RD_SpeedGroundLongitudinal
    {130578, 3, 255, 255, 255, 87, 0, 1, 0, ""}, // RD_SpeedGroundTransverse
    {130578, 4, 255, 255, 255, 92, 0, 1, 0, ""}, // RD_SpeedWaterTransverseStern
    {130578, 5, 255, 255, 255, 88, 0, 1, 0, ""}, // RD_SpeedGroundTransverseStern
};

const LibN2KAisMessage_s kN2KAisMessages[28] = {
    {0, 16, 1, 90, 0, "(Class A) Position report (Scheduled)", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.1", 1, "Yes", ""},
    {0, 16, 2, 90, 0, "(Class A) Position report (Assigned scheduled)", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.1", 1, "Yes", ""},
    {0, 16, 3, 90, 0, "(Class A) Position report (Interrogated)", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.1", 1, "Yes", ""},
    {16, 12, 4, 115, 1, "Base station report", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.2", 1, "Yes", ""},
    {28, 19, 5, 116, 2, "(Class A) Static and voyage related data", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.3", 4, "Yes", ""},
    {47, 8, 6, 117, 3, "Binary addressed message", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.4", 4, "Yes", ""},
    {55, 12, 7, 118, 4, "Binary acknowledge", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.5", 1, "Yes", ""},
    {67, 5, 8, 119, 5, "Binary broadcast message", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.6", 4, "Yes", ""},
    {72, 18, 9, 120, 6, "Standard SAR aircraft position report", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.7", 1, "Optional", ""},
    {0, 0, 10, 122, 7, "UTC and date inquiry", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.8", 3, "Yes", ""},
    {16, 12, 11, 115, 1, "UTC and date response", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.2", 3, "Yes", ""},
    {90, 8, 12, 123, 8, "Addressed safety related message", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.9", 2, "Yes", ""},
    {55, 12, 13, 118, 4, "Safety related acknowledgement", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.5", 1, "Yes", ""},
    {98, 5, 14, 124, 9, "Safety related broadcast message", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.10", 2, "Yes", ""},
    {0, 0, 15, 125, 10, "Interrogation", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.11", 3, "Yes", ""},
    {0, 0, 16, 126, 11, "Assignment mode command", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.12", 1, "Optional", ""},
    {0, 0, 17, 114, 12, "DGNSS broadcast binary message", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.13", 2, "Optional", ""},
    {103, 21, 18, 91, 13, "Standard Class B equipment position report", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.14", 1, "Yes", ""},
    {124, 23, 19, 92, 14, "Extended Class B equipment position report", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.15", 1, "Yes", ""},
    {0, 0, 20, 127, 15, "Data link management message", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.16", 1, "Optional", ""},
    {147, 21, 21, 93, 16, "Aids-to-navigation report", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.17", 1, "Yes", ""},
    {0, 0, 22, 128, 17, "Channel management", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.18", 1, "Optional", ""},
    {0, 0, 23, 129, 18, "Group assignment command", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.19", 1, "Optional", ""},
    {168, 5, 24, 131, 19, "Class B 'CS' Static data Part 'A'", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.20", 1, "Yes", ""},
    {173, 12, 24, 132, 20, "Class B 'CS' Static data Part 'B'", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.20", 1, "Yes", ""},
    {185, 8, 25, 133, 21, "Single slot binary message", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.21", 4, "Optional", ""},
    {193, 11, 26, 134, 22, "Multiple slot binary message with communications state", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.22", 4, "Optional", ""},
    {0, 0, 27, 255, 255, "Position report for long-range applications", "!VDM, !VDO", "ITU-R M.1371 Annex 8, 3.23", 0, "Optional", ""},
};

const LibN2KAisFieldMap_s kN2KAisFieldMap[204] = {
    {29, 220, 0, 0, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 0, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 0, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {2, 225, 3, 0, ""}, // Navigational Status -> RD_AIS_NavStatus
    {4, 233, 4, 0, ""}, // Rate of Turn -> RD_AIS_RateOfTurn
    {5, 239, 5, 0, ""}, // SOG -> RD_AIS_SOG
    {6, 227, 6, 0, ""}, // Position Accuracy -> RD_AIS_PositionAccuracy
    {59, 219, 7, 0, ""}, // Longitude -> RD_AIS_LongitudeWGS84
    {7, 217, 8, 0, ""}, // Latitude -> RD_AIS_LatitudeWGS84
    {8, 204, 9, 0, ""}, // COG -> RD_AIS_COG
    {9, 215, 10, 0, ""}, // True Heading -> RD_AIS_HeadingTrue
    {10, 244, 11, 0, ""}, // Time Stamp -> RD_AIS_TimeStamp
    {11, 243, 12, 0, ""}, // Special Manoeuvre Indicator -> RD_AIS_SpecialManoeuvre
    {12, 240, 13, 0, ""}, // Spare (3 bits) -> RD_AIS_SpareBits1
    {13, 232, 14, 0, ""}, // RAIM Flag -> RD_AIS_RAIMFlag
    {14, 206, 15, 0, ""}, // Communication State -> RD_AIS_CommunicationState
    {29, 220, 0, 1, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 1, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 1, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {15, 250, 3, 1, ""}, // UTC Date -> RD_AIS_UTC_Date
    {16, 251, 6, 1, ""}, // UTC Time -> RD_AIS_UTC_Time
    {6, 227, 9, 1, ""}, // Position Accuracy -> RD_AIS_PositionAccuracy
    {59, 219, 10, 1, ""}, // Longitude -> RD_AIS_LongitudeWGS84
    {7, 217, 11, 1, ""}, // Latitude -> RD_AIS_LatitudeWGS84
    {17, 212, 12, 1, ""}, // Type of EPFD -> RD_AIS_EPFDeviceType
    {18, 240, 13, 1, ""}, // Spare (10 bits) -> RD_AIS_SpareBits1
    {13, 232, 14, 1, ""}, // RAIM Flag -> RD_AIS_RAIMFlag
    {14, 206, 15, 1, ""}, // Communication State -> RD_AIS_CommunicationState
    {29, 220, 0, 2, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 2, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 2, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {19, 253, 3, 2, ""}, // AIS Version -> RD_AIS_Version
    {20, 216, 4, 2, ""}, // IMO Number -> RD_AIS_IMO_ID
    {21, 198, 5, 2, ""}, // Call Sign -> RD_AIS_CallSign
    {22, 224, 6, 2, ""}, // Name -> RD_AIS_Name
    {23, 238, 7, 2, ""}, // Type of Ship and Cargo -> RD_AIS_ShipOrCargoType
    {24, 218, 8, 2, ""}, // Dimension to Bow -> RD_AIS_Length
    {25, 229, 9, 2, ""}, // Dimension to Stern -> RD_AIS_PositionRefAft
    {26, 191, 10, 2, ""}, // Dimension to Port -> RD_AIS_Beam
    {27, 230, 11, 2, ""}, // Dimension to Starboard -> RD_AIS_PositionRefStarboard
    {17, 212, 12, 2, ""}, // Type of EPFD -> RD_AIS_EPFDeviceType
    {28, 213, 13, 2, ""}, // ETA Date -> RD_AIS_EstimatedArrivalDate
    {30, 214, 15, 2, ""}, // ETA Time -> RD_AIS_EstimatedArrivalTime
    {31, 210, 17, 2, ""}, // Maximum Present Static Draught -> RD_AIS_Draft
    {32, 209, 18, 2, ""}, // Destination -> RD_AIS_Destination
    {33, 211, 19, 2, ""}, // DTE -> RD_AIS_DTE
    {34, 240, 20, 2, ""}, // Spare (1 bit) -> RD_AIS_SpareBits1
    {29, 220, 0, 3, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 3, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {63, 249, 2, 3, ""}, // Source ID -> RD_AIS_UserID
    {35, 237, 3, 3, ""}, // Sequence Number -> RD_AIS_SequenceNumber
    {36, 207, 4, 3, ""}, // Destination ID -> RD_AIS_DestID1
    {37, 235, 5, 3, ""}, // Retransmit Flag -> RD_AIS_RetransmitFlag
    {34, 240, 6, 3, ""}, // Spare (1 bit) -> RD_AIS_SpareBits1
    {3, 192, 7, 3, ""}, // Binary data -> RD_AIS_BinaryDataField1
    {29, 220, 0, 4, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 4, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {63, 249, 2, 4, ""}, // Source ID -> RD_AIS_UserID
    {38, 240, 3, 4, ""}, // Spare (2 bits) -> RD_AIS_SpareBits1
    {36, 207, 4, 4, ""}, // Destination ID -> RD_AIS_DestID1
    {35, 208, 5, 4, ""}, // Sequence Number -> RD_AIS_DestID1_SeqNum
    {36, 180, 6, 4, ""}, // Destination ID -> RD_AIS_DestID2
    {35, 182, 7, 4, ""}, // Sequence Number -> RD_AIS_DestID2_SeqNum
    {36, 181, 8, 4, ""}, // Destination ID -> RD_AIS_DestID3
    {35, 184, 9, 4, ""}, // Sequence Number -> RD_AIS_DestID3_SeqNum
    {36, 183, 10, 4, ""}, // Destination ID -> RD_AIS_DestID4
    {35, 185, 11, 4, ""}, // Sequence Number -> RD_AIS_DestID4_SeqNum
    {29, 220, 0, 5, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 5, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {63, 249, 2, 5, ""}, // Source ID -> RD_AIS_UserID
    {38, 240, 3, 5, ""}, // Spare (2 bits) -> RD_AIS_SpareBits1
    {3, 192, 4, 5, ""}, // Binary data -> RD_AIS_BinaryDataField1
    {29, 220, 0, 6, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 6, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 6, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {39, 186, 3, 6, ""}, // Altitude (GNSS) -> RD_AIS_Altitude
    {62, 239, 4, 6, ""}, // SOG (aircraft) -> RD_AIS_SOG
    {6, 227, 5, 6, ""}, // Position Accuracy -> RD_AIS_PositionAccuracy
    {59, 219, 6, 6, ""}, // Longitude -> RD_AIS_LongitudeWGS84
    {7, 217, 7, 6, ""}, // Latitude -> RD_AIS_LatitudeWGS84
    {8, 204, 8, 6, ""}, // COG -> RD_AIS_COG
    {10, 244, 9, 6, ""}, // Time Stamp -> RD_AIS_TimeStamp
    {40, 240, 10, 6, ""}, // Altitude Sensor -> RD_AIS_SpareBits1
    {41, 241, 11, 6, ""}, // Spare (7 bits) -> RD_AIS_SpareBits2
    {33, 211, 12, 6, ""}, // DTE -> RD_AIS_DTE
    {12, 242, 13, 6, ""}, // Spare (3 bits) -> RD_AIS_SpareBits3
    {42, 187, 14, 6, ""}, // Assigned Mode Flag -> RD_AIS_AssignedModeFlag
    {13, 232, 15, 6, ""}, // RAIM Flag -> RD_AIS_RAIMFlag
    {43, 205, 16, 6, ""}, // Communication State Selector Flag -> RD_AIS_CommStateSelFlag
    {14, 206, 17, 6, ""}, // Communication State -> RD_AIS_CommunicationState
    {29, 220, 0, 8, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 8, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {63, 249, 2, 8, ""}, // Source ID -> RD_AIS_UserID
    {35, 237, 3, 8, ""}, // Sequence Number -> RD_AIS_SequenceNumber
    {36, 207, 4, 8, ""}, // Destination ID -> RD_AIS_DestID1
    {37, 235, 5, 8, ""}, // Retransmit Flag -> RD_AIS_RetransmitFlag
    {34, 240, 6, 8, ""}, // Spare (1 bit) -> RD_AIS_SpareBits1
    {68, 236, 7, 8, ""}, // Safety Related Text -> RD_AIS_SafetyRelatedText
    {29, 220, 0, 9, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 9, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {63, 249, 2, 9, ""}, // Source ID -> RD_AIS_UserID
    {38, 240, 3, 9, ""}, // Spare (2 bits) -> RD_AIS_SpareBits1
    {68, 236, 4, 9, ""}, // Safety Related Text -> RD_AIS_SafetyRelatedText
    {29, 220, 0, 13, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 13, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 13, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {44, 240, 3, 13, ""}, // Regional Reserved (8 bits) -> RD_AIS_SpareBits1
    {5, 239, 4, 13, ""}, // SOG -> RD_AIS_SOG
    {6, 227, 5, 13, ""}, // Position Accuracy -> RD_AIS_PositionAccuracy
    {59, 219, 6, 13, ""}, // Longitude -> RD_AIS_LongitudeWGS84
    {7, 217, 7, 13, ""}, // Latitude -> RD_AIS_LatitudeWGS84
    {8, 204, 8, 13, ""}, // COG -> RD_AIS_COG
    {9, 215, 9, 13, ""}, // True Heading -> RD_AIS_HeadingTrue
    {10, 244, 10, 13, ""}, // Time Stamp -> RD_AIS_TimeStamp
    {45, 241, 11, 13, ""}, // Regional Reserved (2 bits) -> RD_AIS_SpareBits2
    {46, 203, 12, 13, ""}, // Class B Unit Flag -> RD_AIS_ClassBUnitFlag
    {47, 200, 13, 13, ""}, // Class B Display Flag -> RD_AIS_ClassBDisplayFlag
    {48, 201, 14, 13, ""}, // Class B DSC Flag -> RD_AIS_ClassBDSCFlag
    {49, 199, 15, 13, ""}, // Class B Band Flag -> RD_AIS_ClassBBandFlag
    {50, 202, 16, 13, ""}, // Class B Message 22 Flag -> RD_AIS_ClassBMsg22Flag
    {42, 222, 17, 13, ""}, // Assigned Mode Flag -> RD_AIS_ModeFlag
    {13, 232, 18, 13, ""}, // RAIM Flag -> RD_AIS_RAIMFlag
    {43, 205, 19, 13, ""}, // Communication State Selector Flag -> RD_AIS_CommStateSelFlag
    {14, 206, 20, 13, ""}, // Communication State -> RD_AIS_CommunicationState
    {29, 220, 0, 14, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 14, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 14, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {44, 240, 3, 14, ""}, // Regional Reserved (8 bits) -> RD_AIS_SpareBits1
    {5, 239, 4, 14, ""}, // SOG -> RD_AIS_SOG
    {6, 227, 5, 14, ""}, // Position Accuracy -> RD_AIS_PositionAccuracy
    {59, 219, 6, 14, ""}, // Longitude -> RD_AIS_LongitudeWGS84
    {7, 217, 7, 14, ""}, // Latitude -> RD_AIS_LatitudeWGS84
    {8, 204, 8, 14, ""}, // COG -> RD_AIS_COG
    {9, 215, 9, 14, ""}, // True Heading -> RD_AIS_HeadingTrue
    {10, 244, 10, 14, ""}, // Time Stamp -> RD_AIS_TimeStamp
    {51, 241, 11, 14, ""}, // Regional Reserved (4 bits) -> RD_AIS_SpareBits2
    {22, 224, 12, 14, ""}, // Name -> RD_AIS_Name
    {23, 238, 13, 14, ""}, // Type of Ship and Cargo -> RD_AIS_ShipOrCargoType
    {24, 218, 14, 14, ""}, // Dimension to Bow -> RD_AIS_Length
    {25, 229, 15, 14, ""}, // Dimension to Stern -> RD_AIS_PositionRefAft
    {26, 191, 16, 14, ""}, // Dimension to Port -> RD_AIS_Beam
    {27, 230, 17, 14, ""}, // Dimension to Starboard -> RD_AIS_PositionRefStarboard
    {17, 212, 18, 14, ""}, // Type of EPFD -> RD_AIS_EPFDeviceType
    {13, 232, 19, 14, ""}, // RAIM Flag -> RD_AIS_RAIMFlag
    {33, 211, 20, 14, ""}, // DTE -> RD_AIS_DTE
    {42, 222, 21, 14, ""}, // Assigned Mode Flag -> RD_AIS_ModeFlag
    {52, 242, 22, 14, ""}, // Spare (4 bits) -> RD_AIS_SpareBits3
    {29, 220, 0, 16, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 16, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 16, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {53, 190, 3, 16, ""}, // Type of Aids-to-Navigation -> RD_AIS_AToNType
    {22, 188, 4, 16, ""}, // Name -> RD_AIS_AToNName
    {6, 227, 5, 16, ""}, // Position Accuracy -> RD_AIS_PositionAccuracy
    {59, 219, 6, 16, ""}, // Longitude -> RD_AIS_LongitudeWGS84
    {7, 217, 7, 16, ""}, // Latitude -> RD_AIS_LatitudeWGS84
    {24, 218, 8, 16, ""}, // Dimension to Bow -> RD_AIS_Length
    {25, 229, 9, 16, ""}, // Dimension to Stern -> RD_AIS_PositionRefAft
    {26, 191, 10, 16, ""}, // Dimension to Port -> RD_AIS_Beam
    {27, 230, 11, 16, ""}, // Dimension to Starboard -> RD_AIS_PositionRefStarboard
    {17, 212, 12, 16, ""}, // Type of EPFD -> RD_AIS_EPFDeviceType
    {10, 244, 13, 16, ""}, // Time Stamp -> RD_AIS_TimeStamp
    {54, 226, 14, 16, ""}, // Off-Position Indicator -> RD_AIS_OffPositionIndicator
    {64, 189, 15, 16, ""}, // Aids-to-Navigation Status -> RD_AIS_AtoNStatus
    {13, 232, 16, 16, ""}, // RAIM Flag -> RD_AIS_RAIMFlag
    {55, 254, 17, 16, ""}, // Virtual AtoN Flag -> RD_AIS_VirtualAtoNFlag
    {42, 187, 18, 16, ""}, // Assigned Mode Flag -> RD_AIS_AssignedModeFlag
    {34, 240, 19, 16, ""}, // Spare (1 bit) -> RD_AIS_SpareBits1
    {66, 188, 20, 16, ""}, // Name Extension -> RD_AIS_AToNName
    {29, 220, 0, 19, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 19, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 19, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {56, 221, 3, 19, ""}, // Message 24 Part Number -> RD_AIS_MessagePartNum
    {22, 224, 4, 19, ""}, // Name -> RD_AIS_Name
    {29, 220, 0, 20, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 20, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 20, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {56, 221, 3, 20, ""}, // Message 24 Part Number -> RD_AIS_MessagePartNum
    {23, 238, 4, 20, ""}, // Type of Ship and Cargo -> RD_AIS_ShipOrCargoType
    {57, 252, 5, 20, ""}, // Vendor ID -> RD_AIS_VendorID
    {21, 198, 6, 20, ""}, // Call Sign -> RD_AIS_CallSign
    {24, 218, 7, 20, ""}, // Dimension to Bow -> RD_AIS_Length
    {25, 229, 8, 20, ""}, // Dimension to Stern -> RD_AIS_PositionRefAft
    {26, 191, 9, 20, ""}, // Dimension to Port -> RD_AIS_Beam
    {27, 230, 10, 20, ""}, // Dimension to Starboard -> RD_AIS_PositionRefStarboard
    {58, 240, 11, 20, ""}, // Spare (6 bits) -> RD_AIS_SpareBits1
    {29, 220, 0, 21, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 21, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 21, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {60, 179, 3, 21, ""}, // Destination Indicator -> RD_AIS_DestinationIndicator
    {61, 178, 4, 21, ""}, // Binary Data Flag -> RD_AIS_BinaryDataFlag
    {36, 207, 5, 21, ""}, // Destination ID -> RD_AIS_DestID1
    {38, 240, 6, 21, ""}, // Spare (2 bits) -> RD_AIS_SpareBits1
    {3, 192, 7, 21, ""}, // Binary data -> RD_AIS_BinaryDataField1
    {29, 220, 0, 22, ""}, // Message ID -> RD_AIS_MessageID
    {0, 234, 1, 22, ""}, // Repeat Indicator -> RD_AIS_RepeatIndicator
    {1, 249, 2, 22, ""}, // User ID (MMSI) -> RD_AIS_UserID
    {60, 179, 3, 22, ""}, // Destination Indicator -> RD_AIS_DestinationIndicator
    {61, 178, 4, 22, ""}, // Binary Data Flag -> RD_AIS_BinaryDataFlag
    {36, 207, 5, 22, ""}, // Destination ID -> RD_AIS_DestID1
    {38, 240, 6, 22, ""}, // Spare (2 bits) -> RD_AIS_SpareBits1
    {3, 192, 7, 22, ""}, // Binary data -> RD_AIS_BinaryDataField1
    {52, 241, 8, 22, ""}, // Spare (4 bits) -> RD_AIS_SpareBits2
    {43, 205, 9, 22, ""}, // Communication State Selector Flag -> RD_AIS_CommStateSelFlag
    {14, 206, 10, 22, ""}, // Communication State -> RD_AIS_CommunicationState
};

const LibN2KAisField_s kN2KAisFields[69] = {
    {2, 0, 0, 0, 0, "", "0-3", 0, "Repeat Indicator", "Repeat indicator"},
    {30, 0, 0, 8, 1, "", "1-999999999", 0, "User ID (MMSI)", "Maritime mobile service identity"},
    {4, 0, 0, 12, 2, "", "0-15", 0, "Navigational Status", "Navigational status"},
    {0, 0, 0, 0, 3, "", "Variable", 0, "Binary data", "Application binary data, variable length"},
    {8, 3, 0, 13, 4, "Degrees/min", "-127 to 127 or -128", 1, "Rate of Turn", "Rate of turn indicator"},
    {10, 2, 255, 14, 5, "Knots", "0-1022 or 1023", 0, "SOG", "Speed over ground in 1/10 knot"},
    {1, 0, 0, 0, 6, "", "0-1", 0, "Position Accuracy", "Position accuracy flag"},
    {27, 9, 252, 9, 7, "Minutes", "+/-54000000 or 54600000", 1, "Latitude", "Latitude in 1/10000 minute"},
    {12, 1, 255, 2, 8, "Degrees", "0-3599 or 3600", 0, "COG", "Course over ground in 1/10 degree"},
    {9, 1, 0, 7, 9, "Degrees", "0-359 or 511", 0, "True Heading", "True heading"},
    {6, 0, 0, 15, 10, "Seconds", "0-59 or 60", 0, "Time Stamp", "UTC second of the report"},
    {2, 0, 0, 0, 11, "", "0-2", 0, "Special Manoeuvre Indicator", "Special manoeuvre indicator"},
    {3, 0, 0, 0, 12, "", "0", 0, "Spare (3 bits)", "Not used"},
    {1, 0, 0, 0, 13, "", "0-1", 0, "RAIM Flag", "Receiver autonomous integrity monitoring flag"},
    {19, 0, 0, 0, 14, "", "", 0, "Communication State", "SOTDMA or ITDMA communication state"},
    {23, 0, 0, 0, 15, "", "Year, month, day", 0, "UTC Date", "UTC year (14 bits), month (4) and day (5)"},
    {17, 0, 0, 0, 16, "", "Hour, minute, second", 0, "UTC Time", "UTC hour (5 bits), minute (6) and second (6)"},
    {4, 0, 0, 12, 17, "", "0-15", 0, "Type of EPFD", "Type of electronic position fixing device"},
    {10, 0, 0, 0, 18, "", "0", 0, "Spare (10 bits)", "Not used"},
    {2, 0, 0, 0, 19, "", "0-3", 0, "AIS Version", "AIS version indicator"},
    {30, 0, 0, 3, 20, "", "0-999999999", 0, "IMO Number", "IMO ship identification number"},
    {42, 0, 0, 0, 21, "", "7 six-bit characters", 0, "Call Sign", "Call sign"},
    {120, 0, 0, 0, 22, "", "20 six-bit characters", 0, "Name", "Name"},
    {8, 0, 0, 0, 23, "", "0-99", 0, "Type of Ship and Cargo", "Type of ship and cargo type"},
    {9, 8, 0, 0, 24, "Metres", "0-511", 0, "Dimension to Bow", "Distance from the reference point to the bow"},
    {9, 8, 0, 0, 25, "Metres", "0-511", 0, "Dimension to Stern", "Distance from the reference point to the stern"},
    {6, 8, 0, 0, 26, "Metres", "0-63", 0, "Dimension to Port", "Distance from the reference point to port"},
    {6, 8, 0, 0, 27, "Metres", "0-63", 0, "Dimension to Starboard", "Distance from the reference point to starboard"},
    {9, 0, 0, 0, 28, "", "Month, day", 0, "ETA Date", "Estimated time of arrival: month (4 bits) and day (5)"},
    {6, 0, 0, 4, 29, "", "1-27", 0, "Message ID", "Identifier of the message"},
    {11, 0, 0, 0, 30, "", "Hour, minute", 0, "ETA Time", "Estimated time of arrival: hour (5 bits) and minute (6)"},
    {8, 8, 255, 0, 31, "Metres", "0-255", 0, "Maximum Present Static Draught", "Draught in 1/10 metre"},
    {120, 0, 0, 0, 32, "", "20 six-bit characters", 0, "Destination", "Destination"},
    {1, 0, 0, 0, 33, "", "0-1", 0, "DTE", "Data terminal equipment ready"},
    {1, 0, 0, 0, 34, "", "0", 0, "Spare (1 bit)", "Not used"},
    {2, 0, 0, 0, 35, "", "0-3", 0, "Sequence Number", "Sequence number of an addressed message"},
    {30, 0, 0, 8, 36, "", "1-999999999", 0, "Destination ID", "MMSI of the destination"},
    {1, 0, 0, 0, 37, "", "0-1", 0, "Retransmit Flag", "Retransmit flag"},
    {2, 0, 0, 0, 38, "", "0", 0, "Spare (2 bits)", "Not used"},
    {12, 8, 0, 1, 39, "Metres", "0-4094 or 4095", 0, "Altitude (GNSS)", "Altitude of the aircraft"},
    {1, 0, 0, 0, 40, "", "0-1", 0, "Altitude Sensor", "Altitude sensor: GNSS or barometric"},
    {7, 0, 0, 0, 41, "", "0", 0, "Spare (7 bits)", "Not used"},
    {1, 0, 0, 0, 42, "", "0-1", 0, "Assigned Mode Flag", "Autonomous or assigned mode"},
    {1, 0, 0, 0, 43, "", "0-1", 0, "Communication State Selector Flag", "SOTDMA or ITDMA communication state follows"},
    {8, 0, 0, 0, 44, "", "0", 0, "Regional Reserved (8 bits)", "Reserved for regional applications"},
    {2, 0, 0, 0, 45, "", "0", 0, "Regional Reserved (2 bits)", "Reserved for regional applications"},
    {1, 0, 0, 0, 46, "", "0-1", 0, "Class B Unit Flag", "Class B SOTDMA or carrier sense unit"},
    {1, 0, 0, 0, 47, "", "0-1", 0, "Class B Display Flag", "Integrated display available"},
    {1, 0, 0, 0, 48, "", "0-1", 0, "Class B DSC Flag", "DSC function available"},
    {1, 0, 0, 0, 49, "", "0-1", 0, "Class B Band Flag", "Whole marine band"},
    {1, 0, 0, 0, 50, "", "0-1", 0, "Class B Message 22 Flag", "Frequency management by message 22"},
    {4, 0, 0, 0, 51, "", "0", 0, "Regional Reserved (4 bits)", "Reserved for regional applications"},
    {4, 0, 0, 0, 52, "", "0", 0, "Spare (4 bits)", "Not used"},
    {5, 0, 0, 0, 53, "", "0-31", 0, "Type of Aids-to-Navigation", "Type of aid to navigation"},
    {1, 0, 0, 0, 54, "", "0-1", 0, "Off-Position Indicator", "Floating aid off position"},
    {1, 0, 0, 0, 55, "", "0-1", 0, "Virtual AtoN Flag", "Real or virtual aid to navigation"},
    {2, 0, 0, 0, 56, "", "0-1", 0, "Message 24 Part Number", "Part A or part B"},
    {42, 0, 0, 0, 57, "", "7 six-bit characters", 0, "Vendor ID", "Manufacturer, unit model and serial number"},
    {6, 0, 0, 0, 58, "", "0", 0, "Spare (6 bits)", "Not used"},
    {28, 9, 252, 10, 59, "Minutes", "+/-108000000 or 108600000", 1, "Longitude", "Longitude in 1/10000 minute"},
    {1, 0, 0, 0, 60, "", "0-1", 0, "Destination Indicator", "Broadcast or addressed"},
    {1, 0, 0, 0, 61, "", "0-1", 0, "Binary Data Flag", "Unstructured or application-coded binary data"},
    {10, 2, 0, 14, 62, "Knots", "0-1022 or 1023", 0, "SOG (aircraft)", "Speed over ground in knots"},
    {30, 0, 0, 8, 63, "", "1-999999999", 0, "Source ID", "MMSI of the source"},
    {8, 0, 0, 0, 64, "", "0-255", 0, "Aids-to-Navigation Status", "Status of the aid to navigation"},
    {5, 0, 0, 0, 65, "", "0", 0, "Spare (5 bits)", "Not used"},
    {88, 0, 0, 0, 66, "", "14 six-bit characters", 0, "Name Extension", "Name extension of an aid to navigation"},
    {1, 0, 0, 0, 67, "", "0-1", 0, "Position Latency", "Position latency"},
    {255, 0, 0, 0, 68, "", "Variable", 0, "Safety Related Text", "Safety related text, six-bit characters"},
};

const LibN2KAisRange_s kN2KAisRanges[16] = {
    {INT32_MIN, INT32_MAX, 0},
    {0, 4094, 4095},
    {0, 3599, 3600},
    {0, INT32_MAX, 0},
    {1, INT32_MAX, 0},
    {0, INT32_MAX, 1},
    {0, 1536, 1596},
    {0, 359, 511},
    {1, 999999999, 0},
    {-54000000, 54000000, 54600000},
    {-108000000, 108000000, 108600000},
    {0, INT32_MAX, INT32_MAX},
    {0, 15, 15},
    {-127, 127, -128},
    {0, 1022, 1023},
    {0, 63, 60},
};

const LibN2KAisConversion_s kN2KAisConversions[16] = {
    {1, 1, 0, 0, 0},
    {71, 4068, 0, 0, 20},
    {463, 900, 0, 0, 11},
    {71, 244080, 0, 0, 21},
    {60, 1, 0, 0, 23},
    {3048, 10000, 0, 0, 8},
    {127, 5000, 0, 0, 8},
    {1852, 1, 0, 0, 8},
    {1, 1, 0, 0, 8},
    {1, 60, 0, 0, 2},
    {100, 1, 0, 0, 17},
    {1, 1, 0, 0, 11},
    {1, 1, 0, 0, 19},
    {5, 18, 0, 0, 11},
    {3600, 1, 0, 0, 23},
    {1, 1, 27315, 254, 7},
};
