#!/usr/bin/env python3
"""Generates the constant NMEA 0183 tables of the standards library.

    tools/generate_n0183_tables.py [--data DIR] [--out DIR] [--check]

Reads the public NMEA 0183 data in DIR (default: ../shared/data/n0183 beside the project):
  gpsd-NMEA.adoc            "NMEA Revealed" (BSD-2-Clause): sentence names, the obsolete list
                            and the list of further sentences seen in the wild
  pynmea2-sentences.json    the pynmea2 parser's sentence descriptions (MIT)
and writes standards/tables/generated/N0183Tables.cpp (sentence, field, data type, unit type
and unit letter tables), N0183Vocabulary.h (the DT0183_ and UT183_ enumerations) and
N0183TableSizes.h. --check regenerates in memory and fails when the committed files differ
(exit code 77, skipped, when DIR does not exist).

Standard library only; the output is deterministic, so the generated files are committed.

What is derived, and how:
- The sentence table holds every three-letter formatter that the two sources name (their
  standard sentences, gpsd's obsolete list and its list of sentences seen in the wild), less
  four non-standard ones of pynmea2 (ALK, HEV, LAA, LAU), plus the IEC 61162 sentences listed
  in EXTRA_SENTENCES (AIS, alert management, base station and long-range sentences that the
  sources do not describe). Sorted by formatter; 193 rows.
- Names come from gpsd's section titles, else its lists, else pynmea2's description, else
  EXTRA_SENTENCES. Descriptions are pynmea2's first description line where it differs from the
  name.
- Default talkers, categories, default periods, the event flag and the version bits are the
  system's own choices, written out in TALKERS, CATEGORIES, PERIOD_2000 and version_bits().
  Version bits: 1 named only among gpsd's sentences seen in the wild; 3 a current sentence;
  4 an IEC 61162 sentence added in edition 4 (EXTRA_SENTENCES); 257 obsolete; 259 obsolete but
  still carried by pynmea2.
- The two table flags are carried with the data and read by nothing: the first is set on the
  sentences that gpsd describes field by field, the second on those whose field list pynmea2
  carries.
- Field rows exist for the 47 sentences that the gateway translates; they are written out in
  FIELDS with their data types, unit types, repository data types, unit-letter and validity
  fields, decimals and repeating groups. Field names follow pynmea2's and gpsd's wording.
- The data type and unit type vocabularies and the unit letter table are the system's own and
  are written out below.
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
DEFAULT_DATA = os.path.normpath(os.path.join(PROJECT, "..", "shared", "data", "n0183"))
DEFAULT_OUT = os.path.join(PROJECT, "standards", "tables", "generated")

# ----------------------------------------------------------------------------------------------
# Data types: name, span (low 3 bits: fields a value occupies; 9 = a text of one field),
# description.

DATA_TYPES = [
    ("DT0183_NoDef", 1, "No definition"),
    ("DT0183_Status", 1, "Status letter: A valid, V invalid"),
    ("DT0183_Latitude", 2, "Latitude ddmm.mmm and hemisphere N/S"),
    ("DT0183_Longitude", 2, "Longitude dddmm.mmm and hemisphere E/W"),
    ("DT0183_Time", 1, "UTC time hhmmss.ss"),
    ("DT0183_TimeAndTalkerID", 1, "UTC time hhmmss.ss; the talker gives the time source"),
    ("DT0183_VariableNumber", 1, "Variable length decimal number"),
    ("DT0183_FixedHex", 1, "Fixed length hexadecimal field"),
    ("DT0183_FixedSixBit", 1, "Fixed length six-bit field"),
    ("DT0183_VarHex", 1, "Variable length hexadecimal field"),
    ("DT0183_FixedNumber", 1, "Fixed length decimal number"),
    ("DT0183_HeadingCorrection", 2, "Deviation or variation and direction E/W"),
    ("DT0183_N2KAutoCommand", 0, "Not an NMEA 0183 Field!"),
    ("DT0183_Date", 3, "Day, month and year in three fields"),
    ("DT0183_TimeOffset", 2, "Local zone hours and minutes"),
    ("DT0183_XTE", 2, "Cross-track error and direction to steer L/R"),
    ("DT0183_PosModeIndicator", 1, "Mode indicator A/D/E/M/S/N"),
    ("DT0183_WaypointID", 1, "Waypoint identifier"),
    ("DT0183_AngleLR", 2, "Angle 0-180 and side L/R"),
    ("DT0183_WindRef", 1, "Wind reference R/T"),
    ("DT0183_DateDDMMYY", 1, "Date ddmmyy"),
    ("DT0183_HeadingRef", 1, "Heading reference T/M"),
    ("DT0183_GNSSStatus", 1, "GNSS status A/V"),
    ("DT0183_GNSSPosModeIndicator", 1, "GNSS position mode indicator"),
    ("DT0183_HeadingModeIndicator", 1, "Heading mode indicator A/E/M/S/V"),
    ("DT0183_GNSSOpMode", 1, "GNSS fix mode 1/2/3"),
    ("DT0183_GNSSSetMode", 2, "GNSS selection mode M/A and the fix mode"),
    ("DT0183_GNSSIntegrity", 1, "Navigational status S/C/U/V"),
    ("DT0183_GNSSModeQualityIndicator", 1, "Mode indicator per GNSS system"),
    ("DT0183_SentTotal", 1, "Total number of sentences"),
    ("DT0183_SentNum", 1, "Sentence number"),
    ("DT0183_SeqMessageID", 1, "Sequential message identifier"),
    ("DT0183_Enc_ITURM1371", 1, "Encapsulated ITU-R M.1371 radio message"),
    ("DT0183_AISChannel", 1, "AIS channel A/B"),
    ("DT0183_Enc_FillBits", 1, "Number of fill bits"),
    ("DT0183_LatitudeDelta", 2, "Latitude offset in minutes and N/S"),
    ("DT0183_LongitudeDelta", 2, "Longitude offset in minutes and E/W"),
    ("DT0183_EngineInstance", 1, "Engine or shaft number"),
    ("DT0183_DSC_Acknowledgement", 1, "DSC acknowledgement R/B/S"),
    ("DT0183_DSC_Symbol", 1, "DSC symbol 00-27"),
    ("DT0183_DSC_ExpansionIndicator", 1, "DSC expansion indicator E"),
    ("DT0183_DSE_ExpansionSymbol", 1, "DSE expansion data specifier"),
    ("DT0183_DSC_QueryReplyFlag", 1, "DSE query or reply Q/R/A"),
    ("DT0183_FixedAlpha", 9, "Fixed length alphabetic text"),
    ("DT0183_FixedText", 9, "Fixed length text"),
    ("DT0183_VarText", 9, "Variable length text"),
    ("DT0183_DatumLocalSubCode", 9, "Local datum subdivision code"),
    ("DT0183_DSC_MessageAddress", 9, "DSC address, ten digits"),
    ("DT0183_DSC_TimeOrTelephoneNumber", 9, "DSC time hhmm or telephone number"),
    ("DT0183_DSC_PositionOrChannelFrequency", 9, "DSC position or channel/frequency"),
    ("DT0183_DSE_ExpansionData", 9, "DSE expansion data"),
    ("DT0183_VN_SatRangeResidual", 1, "Satellite range residual, metres"),
    ("DT0183_VN_SatInSolution", 1, "Satellite used in the solution"),
    ("DT0183_VN_Altitude", 1, "Altitude, metres"),
    ("DT0183_LR", 1, "Direction L/R"),
]
DT = {name: i for i, (name, _, _) in enumerate(DATA_TYPES)}

# Unit types: name, text name, description; and their unit letter rows: conversion code,
# letter (None: no letter), reference value (None: 255), next unit type of the chain (0 ends).
# Conversions: 0 metres or none, 1 degrees, 3 degrees per minute, 4 fathoms, 5 feet, 6 inches,
# 7 nautical miles, 9 elapsed time, 10 bar, 11 inches of mercury, 12 knots, 13 km/h, 14 mph,
# 15 degrees Celsius. References: 0 true, 1 magnetic, 2 apparent, 3 theoretical (wind);
# temperature sources 0 sea, 1 outside, 9 dew point; humidity 1 outside.
UNIT_TYPES = [
    ("UT183_0", "No Units", "No unit", (0, None, None, 0)),
    ("UT183_AngleDeg", "Degrees", "Angle in degrees", (1, None, None, 0)),
    ("UT183_AngleDegMag", "Degrees Magnetic", "Angle in degrees, magnetic", (1, "M", 1, 0)),
    ("UT183_AngleDegTrue", "Degrees True", "Angle in degrees, true or magnetic", (1, "T", 0, "UT183_AngleDegMag")),
    ("UT183_DegC", "Degrees Celsius", "Temperature", (15, "C", None, 0)),
    ("UT183_DegCDewPoint", "Degrees Celsius Dew Point", "Dew point temperature", (15, "C", 9, 0)),
    ("UT183_DegCOutside", "Degrees Celsius Outside", "Outside air temperature", (15, "C", 1, 0)),
    ("UT183_DegCSea", "Degrees Celsius Sea", "Sea water temperature", (15, "C", 0, 0)),
    ("UT183_DegPerMin", "Degrees per Minute", "Rate of turn", (3, None, None, 0)),
    ("UT183_Distance", "Metres", "Distance in metres, feet, fathoms or inches", (0, "M", None, "UT183_DistanceFeet")),
    ("UT183_DistanceFathoms", "Fathoms", "Distance in fathoms", (4, "F", None, "UT183_DistanceInch")),
    ("UT183_DistanceFeet", "Feet", "Distance in feet", (5, "f", None, "UT183_DistanceFathoms")),
    ("UT183_DistanceInch", "Inches", "Distance in inches", (6, "I", None, 0)),
    ("UT183_DistanceMetres", "Metres", "Distance in metres", (0, "M", None, "UT183_DistanceFeet")),
    ("UT183_DistanceNm", "Nautical Miles", "Distance in nautical miles", (7, "N", None, 0)),
    ("UT183_ElapsedTime", "Elapsed Time", "Elapsed time hhmmss", (9, None, None, 0)),
    ("UT183_EngineValidate", "Revolutions per Minute", "Engine speed; the source letter must be E", (0, "E", None, 0)),
    ("UT183_HumidityOutside", "Percent", "Relative humidity outside", (0, None, 1, 0)),
    ("UT183_PressureBar", "Bar", "Pressure in bar", (10, "B", None, "UT183_PressureInchesHg")),
    ("UT183_PressureInchesHg", "Inches of Mercury", "Pressure in inches of mercury", (11, "I", None, "UT183_PressurePascal")),
    ("UT183_PressurePascal", "Pascals", "Pressure in pascals", (0, "P", None, 0)),
    ("UT183_SpeedKnots", "Knots", "Speed in knots", (12, "N", None, "UT183_SpeedKph")),
    ("UT183_SpeedKnotsWindRefTrue", "Knots True", "True wind speed in knots", (12, "N", 0, 0)),
    ("UT183_SpeedKph", "Kilometres per Hour", "Speed in km/h", (13, "K", None, "UT183_SpeedMetresPerSec")),
    ("UT183_SpeedMetresPerSec", "Metres per Second", "Speed in m/s", (0, "M", None, "UT183_SpeedMph")),
    ("UT183_SpeedMetresPerSecWindRefTrue", "Metres per Second True", "True wind speed in m/s", (0, "M", 0, 0)),
    ("UT183_SpeedMph", "Miles per Hour", "Speed in statute miles per hour", (14, "S", None, 0)),
    ("UT183_WindDirApparent", "Degrees Apparent", "Wind angle, relative or theoretical", (1, "R", 2, "UT183_WindDirTheoretical")),
    ("UT183_WindDirMag", "Degrees Magnetic", "Wind direction, magnetic", (1, "M", 1, 0)),
    ("UT183_WindDirTheoretical", "Degrees Theoretical", "Wind angle, theoretical", (1, "T", 3, 0)),
    ("UT183_WindDirTrue", "Degrees True", "Wind direction, true or magnetic", (1, "T", 0, "UT183_WindDirMag")),
    ("UT183_WindSpdKnotsMag", "Knots Magnetic", "Wind speed in knots, magnetic", (12, "N", 1, 0)),
    ("UT183_WindSpdKnotsRel", "Knots Relative", "Relative wind speed in knots", (12, "N", 2, 0)),
    ("UT183_WindSpdKphRel", "Kilometres per Hour Relative", "Relative wind speed in km/h", (13, "K", 2, 0)),
    ("UT183_WindSpdMetrePerSecRel", "Metres per Second Relative", "Relative wind speed in m/s", (0, "M", 2, 0)),
    ("UT183_WindSpdMetresPerSecMag", "Metres per Second Magnetic", "Wind speed in m/s, magnetic", (0, "M", 1, 0)),
]
UT = {name: i for i, (name, _, _, _) in enumerate(UNIT_TYPES)}

# The repository data types belong to the NMEA 2000 tables' generator, which writes their
# table and enumeration; the field rows here name them, and the names are checked against it.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_n2k_tables import RD_NAMES  # noqa: E402
RD = {name: i for i, name in enumerate(RD_NAMES)}

# ----------------------------------------------------------------------------------------------
# Sentences.

IGNORED_SOURCE_SENTENCES = {"ALK", "HEV", "LAA", "LAU"}

# IEC 61162 sentences that the public sources do not describe: formatter -> name.
EXTRA_SENTENCES = {
    "ABK": "AIS Addressed and Binary Broadcast Acknowledgement",
    "ABM": "AIS Addressed Binary and Safety Related Message",
    "ACA": "AIS Channel Assignment Message",
    "ACN": "Alert Command",
    "ACS": "AIS Channel Management Information Source",
    "AIR": "AIS Interrogation Request",
    "ALC": "Cyclic Alert List",
    "ALF": "Alert Sentence",
    "ARC": "Alert Command Refused",
    "BBM": "AIS Broadcast Binary Message",
    "BCF": "General Base Station Configuration",
    "BCL": "Base Station Location",
    "CAB": "Control AIS Base Station",
    "CBR": "Configure Broadcast Rates for AIS AtoN Station Messages",
    "DLM": "Data Link Management Slot Allocations",
    "ECB": "Configure Broadcast Rates for Base Station Messages",
    "EPV": "Command or Report Equipment Property Value",
    "FSR": "Frame Summary of AIS Reception",
    "GEN": "Generic Binary Information",
    "GFA": "GNSS Fix Accuracy and Integrity",
    "HTC": "Heading/Track Control Command",
    "HTD": "Heading/Track Control Data",
    "LR1": "AIS Long-Range Reply Sentence 1",
    "LR2": "AIS Long-Range Reply Sentence 2",
    "LR3": "AIS Long-Range Reply Sentence 3",
    "LRF": "AIS Long-Range Function",
    "LRI": "AIS Long-Range Interrogation",
    "MEB": "Message Input for Broadcast, Command",
    "NAK": "Negative Acknowledgement",
    "ROR": "Rudder Order Status",
    "SSD": "AIS Ship Static Data",
    "TTD": "Tracked Target Data",
    "VDM": "AIS VHF Data-Link Message",
    "VDO": "AIS VHF Data-Link Own-Vessel Report",
    "VER": "Version",
    "VSD": "AIS Voyage Static Data",
    "VSI": "VDL Signal Information",
}

# The encapsulation sentences, which start with '!'.
ENCAPSULATION = {"ABM", "BBM", "VDM", "VDO", "MEB", "TTD"}
EVENT_SENTENCES = {"ABM", "BBM", "DSC", "DSE", "DSI", "DSR", "GST", "TXT", "VDM", "VDO"}
PERIOD_EVENT = {"ABM", "AIR", "BBM", "DSC", "DSE", "GST", "VDM", "VDO"}
PERIOD_NONE = {"RTE", "SSD"}
PERIOD_4000 = {"GSA", "GSV"}
# Slow sentences: the obsolete radio navigation systems, alert and configuration sentences,
# meteorological sentences, the almanac and the datum.
PERIOD_2000 = set("""GLC GTD LCD SBK SCD SCY SDB SGR SIU SLC SNU SPS GXA TEC TEP TGA TIF TRF TRP
TRS OLN OLW OMP OZN DCN ACK ACN ADS AKD ALA ALC ALF ALR ARC CEK COP DCR DDC DOR EPV ETL EVE FIR
HBT NAK TXT VER MDA MHU MMB MTA MTW MWH MWS ALM DTM""".split())

# Default talkers; every other sentence is "II".
TALKERS = {
    "GP": """AAM ALM APA APB BEC BER BOD BPI BWC BWR BWW DTM GBS GFA GGA GLL GNS GRS GSA GST GSV
             GXA RMA RMB RMC RTE SGD TEC TRF VTG WCV WDC WDR WNC WNR WPL XTE XTR ZDA ZFO ZTG ZZU
             R00 ZDL""",
    "AI": """ABK ABM ACA ACS AIR BBM BCF BCL CAB CBR DLM ECB FSR LR1 LR2 LR3 LRF LRI MEB SSD TTD
             VDM VDO VSD VSI VER EPV HBT NAK TXT ALR ACK ACN""",
    "LC": "GLC GTD LCD SBK SCD SCY SDB SGR SIU SLC SNU SPS",
    "WI": "MDA MHU MMB MTA MWD MWV VWR",
    "SD": "DBK DBS DBT DPT",
    "CD": "DSC DSE DSI DSR",
    "HC": "HCC HCD HDG HDM",
    "DE": "DCN",
    "TI": "ROT",
    "ER": "RPM",
    "YX": "XDR",
}

CATEGORIES = {
    "AIS": """ABK ABM ACA ACS AIR BBM BCF BCL CAB CBR DLM ECB FSR LR1 LR2 LR3 LRF LRI MEB SSD
              VDM VDO VSD VSI""",
    "GPS": "ALM DTM GBS GFA GGA GLL GNS GRS GSA GST GSV RMC ZDA",
    "VHF": "DSC DSE DSI DSR",
    "Speed": "VBW VHW VLW VTG VDR",
    "Head": "HDG HDM HDT THS HCC HCD ROT",
    "Auto, Head": "HSC HTC HTD APA APB",
    "Radar": "OSD RSD TLB TLL TTD TTM",
    "Depth": "DBK DBS DBT DPT",
    "Wind": "MWD MWV VWR VWT",
    "Weather": "MDA MHU MMB MTA MTW MWH MWS",
    "Navigation": "AAM BEC BOD BPI BWC BWR BWW RMA RMB RTE WCV WNC WPL XTE XTR ZFO ZTG",
    "Engine": "RPM RSA ROR ETL",
    "Alarm": "ACK ACN AKD ALA ALC ALF ALR ARC HBT",
    "Loran": "GLC GTD LCD SBK SCD SCY SDB SGR SIU SLC SNU SPS",
    "Transit": "GXA TEC TEP TGA TIF TRF TRP TRS",
    "Omega": "OLN OLW OMP OZN",
    "Trawl": "HFB ITS TDS TFI TPC TPR TPT",
}

# ----------------------------------------------------------------------------------------------
# Field rows of the sentences that the gateway translates.


def F(num, dt, name, ut="UT183_0", rd="RD_NONE", sym=None, dec=1, rep=None, valid=None,
      linked=0, keep=0, crit=0, counts=None, state="Yes", desc="", note=""):
    """One field row. rep = (fields per repeat, maximum repeats, repository type numbering
    them); valid = (status field, validity kind)."""
    size, maximum, rep_rd = rep if rep else (0, 0, "RD_NONE")
    vfield, vkind = valid if valid else (None, 0)
    return {
        "num": num, "dt": DT[dt], "ut": UT[ut], "rd": RD[rd], "rd_name": rd,
        "sym": 0xFF if sym is None else sym, "dec": dec & 0xFF, "rep_size": size,
        "rep_max": maximum, "rep_rd": RD[rep_rd], "rep_rd_name": rep_rd,
        "vfield": 0xFF if vfield is None else vfield, "vkind": vkind, "linked": linked,
        "keep": keep, "crit": crit,
        "counts": (1 if RD[rd] != 0 else 0) if counts is None else counts,
        "state": state, "name": name, "desc": desc, "note": note,
    }


def numbering(seq=True):
    rows = [F(0, "DT0183_SentTotal", "Total Number of Sentences", dec=-1),
            F(1, "DT0183_SentNum", "Sentence Number", dec=-1)]
    if seq:
        rows.append(F(2, "DT0183_SeqMessageID", "Sequential Message Identifier", dec=-1))
    return rows


def lat(num, name, rd, **kw):
    return F(num, "DT0183_Latitude", name, ut="UT183_AngleDeg", rd=rd, dec=4, **kw)


def lon(num, name, rd, **kw):
    return F(num, "DT0183_Longitude", name, ut="UT183_AngleDeg", rd=rd, dec=4, **kw)


def status(num, name, rd="RD_NONE"):
    return F(num, "DT0183_Status", name, rd=rd, dec=0)


FIELDS = {
    "AAM": [
        status(0, "Arrival Circle Entered", "RD_ArrivalCircleEntered"),
        status(1, "Perpendicular Passed at Waypoint", "RD_PerpendicularCrossed"),
        F(2, "DT0183_VariableNumber", "Arrival Circle Radius", "UT183_DistanceNm",
          "RD_ArrivalCircleRadius", sym=3),
        F(4, "DT0183_WaypointID", "Waypoint ID", rd="RD_WptIDDest", dec=0),
    ],
    "ABM": numbering() + [
        F(3, "DT0183_VariableNumber", "MMSI of the Destination", dec=0, keep=1),
        F(4, "DT0183_AISChannel", "AIS Channel", dec=0, keep=1),
        F(5, "DT0183_VariableNumber", "ITU-R M.1371 Message ID", rd="RD_AIS_MessageID", dec=0),
        F(6, "DT0183_Enc_ITURM1371", "Encapsulated Data", dec=0, keep=1),
        F(7, "DT0183_Enc_FillBits", "Number of Fill Bits", dec=0, keep=1),
    ],
    "APB": [
        status(0, "Status (Loran-C Blink or SNR Warning)"),
        status(1, "Status (Loran-C Cycle Lock Warning)"),
        F(2, "DT0183_XTE", "Cross Track Error Magnitude", "UT183_DistanceNm", "RD_XTE", sym=4,
          dec=2, valid=(0, 3)),
        F(3, "DT0183_LR", "Direction to Steer", rd="RD_DirectionToSteer", sym=4, dec=0),
        status(5, "Arrival Circle Entered", "RD_ArrivalCircleEntered"),
        status(6, "Perpendicular Passed at Waypoint", "RD_PerpendicularCrossed"),
        F(7, "DT0183_VariableNumber", "Bearing Origin to Destination", "UT183_AngleDegTrue",
          "RD_BearingOriginToDestWpt", sym=8, linked=1),
        F(9, "DT0183_WaypointID", "Destination Waypoint ID", rd="RD_WptIDDest", dec=0),
        F(10, "DT0183_VariableNumber", "Bearing Present Position to Destination",
          "UT183_AngleDegTrue", "RD_BearingToDestWpt", sym=11, linked=1),
        F(12, "DT0183_VariableNumber", "Heading to Steer to Destination", "UT183_AngleDegTrue",
          "RD_HeadingToSteer", sym=13, linked=1),
    ],
    "BBM": numbering() + [
        F(3, "DT0183_AISChannel", "AIS Channel", dec=0, keep=1),
        F(4, "DT0183_VariableNumber", "ITU-R M.1371 Message ID", rd="RD_AIS_MessageID", dec=0),
        F(5, "DT0183_Enc_ITURM1371", "Encapsulated Data", dec=0, keep=1),
        F(6, "DT0183_Enc_FillBits", "Number of Fill Bits", dec=0, keep=1),
    ],
    "DBT": [
        F(0, "DT0183_VariableNumber", "Water Depth, Feet", "UT183_DistanceFeet", "RD_WaterDepth", sym=1),
        F(2, "DT0183_VariableNumber", "Water Depth, Metres", "UT183_DistanceMetres", "RD_WaterDepth", sym=3),
        F(4, "DT0183_VariableNumber", "Water Depth, Fathoms", "UT183_DistanceFathoms", "RD_WaterDepth", sym=5),
    ],
    "DPT": [
        F(0, "DT0183_VariableNumber", "Water Depth Relative to Transducer", "UT183_DistanceMetres",
          "RD_WaterDepth", crit=1),
        F(1, "DT0183_VariableNumber", "Offset from Transducer", "UT183_DistanceMetres",
          "RD_WaterDepthOffset"),
        F(2, "DT0183_VariableNumber", "Maximum Range Scale in Use", "UT183_DistanceMetres",
          "RD_WaterDepthRange", dec=0),
    ],
    "DSC": [
        F(0, "DT0183_DSC_Symbol", "Format Specifier", rd="RD_DSC_FormatSymbol", dec=0),
        F(1, "DT0183_DSC_MessageAddress", "Address", rd="RD_DSC_MessageAddress", dec=0),
        F(2, "DT0183_DSC_Symbol", "Category", rd="RD_DSC_CategorySymbol", dec=0),
        F(3, "DT0183_DSC_Symbol", "Nature of Distress or First Telecommand",
          rd="RD_DSC_NatureOfDistressOrFirstTelecommand", dec=0, state="WIP"),
        F(4, "DT0183_DSC_Symbol", "Type of Communication or Second Telecommand",
          rd="RD_DSC_CommunicationTypeOrSecondTelecommand", dec=0, state="WIP"),
        F(5, "DT0183_DSC_PositionOrChannelFrequency", "Position or Channel/Frequency",
          rd="RD_DSC_PositionOrChannelFrequency", dec=0, state="WIP"),
        F(6, "DT0183_DSC_TimeOrTelephoneNumber", "Time or Telephone Number",
          rd="RD_DSC_TimeOrTelephoneNumber", dec=0, state="WIP"),
        F(7, "DT0183_DSC_MessageAddress", "MMSI of Ship in Distress",
          rd="RD_DSC_MMSIOfShipInDistress", dec=0, state="WIP"),
        F(8, "DT0183_DSC_Symbol", "Nature of Distress", rd="RD_DSC_NatureOfDistress", dec=0,
          state="WIP"),
        F(9, "DT0183_DSC_Acknowledgement", "Acknowledgement", rd="RD_DSC_EosSymbol", dec=0,
          state="WIP"),
        F(10, "DT0183_DSC_ExpansionIndicator", "Expansion Indicator", rd="RD_DSC_ExpansionEnabled",
          dec=0, state="WIP"),
    ],
    "DSE": numbering(seq=False) + [
        F(2, "DT0183_DSC_QueryReplyFlag", "Query/Reply Flag", dec=0, keep=1, state="WIP"),
        F(3, "DT0183_DSC_MessageAddress", "Vessel MMSI", rd="RD_DSC_MessageAddress", dec=0,
          state="WIP"),
        F(4, "DT0183_DSE_ExpansionSymbol", "Data Set Code", rd="RD_DSC_ExpansionFieldSymbol",
          dec=0, rep=(2, 6, "RD_NONE"), state="WIP"),
        F(5, "DT0183_DSE_ExpansionData", "Data Set Field", rd="RD_DSC_ExpansionFieldData", dec=0,
          state="WIP"),
    ],
    "DTM": [
        F(0, "DT0183_FixedAlpha", "Local Datum Code", rd="RD_DatumLocalCode", dec=3),
        F(1, "DT0183_DatumLocalSubCode", "Local Datum Subdivision Code", rd="RD_DatumLocalCode",
          dec=1, counts=0),
        F(2, "DT0183_LatitudeDelta", "Latitude Offset, Minutes", rd="RD_DatumLatitudeDelta", dec=4),
        F(4, "DT0183_LongitudeDelta", "Longitude Offset, Minutes", rd="RD_DatumLongitudeDelta", dec=4),
        F(6, "DT0183_VariableNumber", "Altitude Offset, Metres", "UT183_DistanceMetres",
          "RD_DatumAltitudeDelta"),
        F(7, "DT0183_FixedAlpha", "Reference Datum Code", rd="RD_DatumReferenceCode", dec=3),
    ],
    "GGA": [
        F(0, "DT0183_TimeAndTalkerID", "UTC of Position", rd="RD_UTC", dec=2),
        lat(1, "Latitude", "RD_LatitudeWGS84", crit=1),
        lon(3, "Longitude", "RD_LongitudeWGS84", crit=1),
        F(5, "DT0183_VariableNumber", "GPS Quality Indicator", rd="RD_GNSSQualityMethod", dec=0),
        F(6, "DT0183_VariableNumber", "Number of Satellites in Use", rd="RD_GNSSNumSVsInUse", dec=0),
        F(7, "DT0183_VariableNumber", "Horizontal Dilution of Precision", rd="RD_GNSSHDOP"),
        F(8, "DT0183_VN_Altitude", "Antenna Altitude above Mean Sea Level", "UT183_DistanceMetres",
          "RD_AltitudeWGS84", sym=9),
        F(10, "DT0183_VariableNumber", "Geoidal Separation", "UT183_DistanceMetres",
          "RD_GNSSGeoidalSeparation", sym=11),
        F(12, "DT0183_VariableNumber", "Age of Differential GPS Data", "UT183_ElapsedTime",
          "RD_GNSS_DiffRefStationAge"),
        F(13, "DT0183_VariableNumber", "Differential Reference Station ID",
          rd="RD_GNSS_DiffRefStationID", dec=-4),
    ],
    "GLL": [
        lat(0, "Latitude", "RD_LatitudeWGS84", valid=(5, 2), crit=1),
        lon(2, "Longitude", "RD_LongitudeWGS84", valid=(5, 2), crit=1),
        F(4, "DT0183_TimeAndTalkerID", "UTC of Position", rd="RD_UTC", dec=2, valid=(5, 2)),
        status(5, "Status"),
        F(6, "DT0183_GNSSPosModeIndicator", "Mode Indicator", rd="RD_GNSSQualityMethod", dec=0),
    ],
    "GNS": [
        F(0, "DT0183_TimeAndTalkerID", "UTC of Position", rd="RD_UTC", dec=2),
        lat(1, "Latitude", "RD_LatitudeWGS84", crit=1),
        lon(3, "Longitude", "RD_LongitudeWGS84", crit=1),
        F(5, "DT0183_GNSSModeQualityIndicator", "Mode Indicator", rd="RD_GNSSQualityMethod", dec=0),
        F(6, "DT0183_VariableNumber", "Total Number of Satellites in Use", rd="RD_GNSSNumSVsInUse",
          dec=0),
        F(7, "DT0183_VariableNumber", "Horizontal Dilution of Precision", rd="RD_GNSSHDOP"),
        F(8, "DT0183_VN_Altitude", "Antenna Altitude, Metres", "UT183_DistanceMetres",
          "RD_AltitudeWGS84"),
        F(9, "DT0183_VariableNumber", "Geoidal Separation, Metres", "UT183_DistanceMetres",
          "RD_GNSSGeoidalSeparation"),
        F(10, "DT0183_VariableNumber", "Age of Differential Data", "UT183_ElapsedTime",
          "RD_GNSS_DiffRefStationAge"),
        F(11, "DT0183_VariableNumber", "Differential Reference Station ID",
          rd="RD_GNSS_DiffRefStationID", dec=-4),
    ],
    "GRS": [
        F(0, "DT0183_Time", "UTC Time of the GGA or GNS Fix", rd="RD_UTC", dec=2),
        F(1, "DT0183_VariableNumber", "Residuals Mode", rd="RD_GNSSRangeResidualMode", dec=0),
        F(2, "DT0183_VN_SatRangeResidual", "Range Residual, Metres", rd="RD_GNSS_SatRangeResidual",
          rep=(1, 12, "RD_NONE")),
    ],
    "GSA": [
        F(0, "DT0183_GNSSSetMode", "Selection Mode", rd="RD_GNSSSetMode", dec=0),
        F(1, "DT0183_GNSSOpMode", "Mode", rd="RD_GNSSOpMode", dec=0),
        F(2, "DT0183_VN_SatInSolution", "ID of Satellite Used in Solution",
          rd="RD_GNSS_SatSolutionLookup", dec=0, rep=(1, 12, "RD_NONE")),
        F(14, "DT0183_VariableNumber", "PDOP", rd="RD_GNSSPDOP"),
        F(15, "DT0183_VariableNumber", "HDOP", rd="RD_GNSSHDOP"),
        F(16, "DT0183_VariableNumber", "VDOP", rd="RD_GNSSVDOP"),
    ],
    "GST": [
        F(0, "DT0183_Time", "UTC Time of the GGA or GNS Fix", rd="RD_UTC", dec=2),
        F(1, "DT0183_VariableNumber", "RMS Value of the Standard Deviation of the Range Inputs",
          rd="RD_GNSSPRES_RMSStdDevRange"),
        F(2, "DT0183_VariableNumber", "Standard Deviation of Semi-Major Axis of Error Ellipse",
          rd="RD_GNSSPRES_StdDevMajorErrorEllipse"),
        F(3, "DT0183_VariableNumber", "Standard Deviation of Semi-Minor Axis of Error Ellipse",
          rd="RD_GNSSPRES_StdDevMinorErrorEllipse"),
        F(4, "DT0183_VariableNumber", "Orientation of Semi-Major Axis of Error Ellipse",
          rd="RD_GNSSPRES_OrientationErrorEllipse"),
        F(5, "DT0183_VariableNumber", "Standard Deviation of Latitude Error",
          rd="RD_GNSSPRES_StdDevLatitudeError"),
        F(6, "DT0183_VariableNumber", "Standard Deviation of Longitude Error",
          rd="RD_GNSSPRES_StdDevLongitudeError"),
        F(7, "DT0183_VariableNumber", "Standard Deviation of Altitude Error",
          rd="RD_GNSSPRES_StdDevAltitudeError"),
    ],
    "GSV": numbering(seq=False) + [
        F(2, "DT0183_VariableNumber", "Total Number of Satellites in View",
          rd="RD_GNSSNumSVsInView", dec=0, rep=(0, 0, "RD_GNSSNumSVsInView")),
        F(3, "DT0183_VariableNumber", "Satellite ID Number", rd="RD_GNSS_SatPRN", dec=0,
          rep=(4, 4, "RD_GNSSNumSVsInView")),
        F(4, "DT0183_VariableNumber", "Elevation, Degrees", "UT183_AngleDeg",
          "RD_GNSS_SatElevation", dec=0),
        F(5, "DT0183_VariableNumber", "Azimuth, Degrees True", "UT183_AngleDeg",
          "RD_GNSS_SatAzimuth", dec=0),
        F(6, "DT0183_VariableNumber", "SNR (C/No), dB-Hz", rd="RD_GNSS_SatSNR", dec=0),
    ],
    "HDG": [
        F(0, "DT0183_VariableNumber", "Magnetic Sensor Heading", "UT183_AngleDegMag",
          "RD_HeadingSensor", crit=1),
        F(1, "DT0183_HeadingCorrection", "Magnetic Deviation", "UT183_AngleDeg",
          "RD_MagneticDeviation"),
        F(3, "DT0183_HeadingCorrection", "Magnetic Variation", "UT183_AngleDeg",
          "RD_MagneticVariation"),
    ],
    "HDM": [
        F(0, "DT0183_VariableNumber", "Heading, Degrees Magnetic", "UT183_AngleDegMag",
          "RD_HeadingSensor", sym=1, crit=1),
    ],
    "HDT": [
        F(0, "DT0183_VariableNumber", "Heading, Degrees True", "UT183_AngleDegTrue",
          "RD_HeadingSensor", sym=1, crit=1),
    ],
    "HSC": [
        F(0, "DT0183_VariableNumber", "Commanded Heading, Degrees True", "UT183_AngleDegTrue",
          "RD_HeadingToSteer", sym=1),
        F(2, "DT0183_VariableNumber", "Commanded Heading, Degrees Magnetic", "UT183_AngleDegMag",
          "RD_HeadingToSteer", sym=3),
    ],
    "MDA": [
        F(0, "DT0183_VariableNumber", "Barometric Pressure, Inches of Mercury",
          "UT183_PressureInchesHg", "RD_AtmosphericPressure", sym=1, dec=2),
        F(2, "DT0183_VariableNumber", "Barometric Pressure, Bars", "UT183_PressureBar",
          "RD_AtmosphericPressure", sym=3, dec=3),
        F(4, "DT0183_VariableNumber", "Air Temperature", "UT183_DegCOutside", "RD_Temperature", sym=5),
        F(6, "DT0183_VariableNumber", "Water Temperature", "UT183_DegCSea", "RD_Temperature", sym=7),
        F(8, "DT0183_VariableNumber", "Relative Humidity, Percent", "UT183_HumidityOutside",
          "RD_Humidity"),
        F(9, "DT0183_VariableNumber", "Absolute Humidity, Percent"),
        F(10, "DT0183_VariableNumber", "Dew Point", "UT183_DegCDewPoint", "RD_Temperature", sym=11),
        F(12, "DT0183_VariableNumber", "Wind Direction, Degrees True", "UT183_WindDirTrue",
          "RD_WindDirection", sym=13),
        F(14, "DT0183_VariableNumber", "Wind Direction, Degrees Magnetic", "UT183_WindDirMag",
          "RD_WindDirection", sym=15),
        F(16, "DT0183_VariableNumber", "Wind Speed, Knots", "UT183_SpeedKnotsWindRefTrue",
          "RD_WindSpeed", sym=17),
        F(18, "DT0183_VariableNumber", "Wind Speed, Metres/Second",
          "UT183_SpeedMetresPerSecWindRefTrue", "RD_WindSpeed", sym=19),
    ],
    "MTW": [
        F(0, "DT0183_VariableNumber", "Water Temperature", "UT183_DegCSea", "RD_Temperature", sym=1),
    ],
    "MWD": [
        F(0, "DT0183_VariableNumber", "Wind Direction, Degrees True", "UT183_WindDirTrue",
          "RD_WindDirection", sym=1),
        F(2, "DT0183_VariableNumber", "Wind Direction, Degrees Magnetic", "UT183_WindDirMag",
          "RD_WindDirection", sym=3),
        F(4, "DT0183_VariableNumber", "Wind Speed, Knots", "UT183_SpeedKnotsWindRefTrue",
          "RD_WindSpeed", sym=5),
        F(6, "DT0183_VariableNumber", "Wind Speed, Metres/Second",
          "UT183_SpeedMetresPerSecWindRefTrue", "RD_WindSpeed", sym=7),
    ],
    "MWV": [
        F(0, "DT0183_VariableNumber", "Wind Angle", "UT183_WindDirApparent", "RD_WindDirection",
          sym=1, valid=(4, 2), linked=1),
        F(2, "DT0183_VariableNumber", "Wind Speed", "UT183_SpeedKnots", "RD_WindSpeed", sym=3,
          valid=(4, 2), linked=1),
        status(4, "Status"),
    ],
    "RMA": [
        status(0, "Status"),
        lat(1, "Latitude", "RD_LatitudeWGS84", valid=(0, 2), crit=1),
        lon(3, "Longitude", "RD_LongitudeWGS84", valid=(0, 2), crit=1),
        F(5, "DT0183_VariableNumber", "Time Difference A, Microseconds"),
        F(6, "DT0183_VariableNumber", "Time Difference B, Microseconds"),
        F(7, "DT0183_VariableNumber", "Speed over Ground, Knots", "UT183_SpeedKnots", "RD_SOG",
          valid=(0, 2)),
        F(8, "DT0183_VariableNumber", "Course over Ground, Degrees True", "UT183_AngleDegTrue",
          "RD_COG", valid=(0, 2)),
        F(9, "DT0183_HeadingCorrection", "Magnetic Variation", "UT183_AngleDeg",
          "RD_MagneticVariation"),
        F(11, "DT0183_GNSSPosModeIndicator", "Mode Indicator", rd="RD_GNSSQualityMethod", dec=0),
    ],
    "RMB": [
        status(0, "Status"),
        F(1, "DT0183_XTE", "Cross Track Error, Nautical Miles", "UT183_DistanceNm", "RD_XTE",
          dec=2, valid=(0, 2)),
        F(2, "DT0183_LR", "Direction to Steer", rd="RD_DirectionToSteer", dec=0),
        F(3, "DT0183_WaypointID", "Origin Waypoint ID", rd="RD_WptIDOrigin", dec=0),
        F(4, "DT0183_WaypointID", "Destination Waypoint ID", rd="RD_WptIDDest", dec=0),
        lat(5, "Destination Waypoint Latitude", "RD_WptDestLatitudeWGS84"),
        lon(7, "Destination Waypoint Longitude", "RD_WptDestLongitudeWGS84"),
        F(9, "DT0183_VariableNumber", "Range to Destination, Nautical Miles", "UT183_DistanceNm",
          "RD_DistanceToDestWpt", dec=2),
        F(10, "DT0183_VariableNumber", "Bearing to Destination, Degrees True", "UT183_AngleDegTrue",
          "RD_BearingToDestWpt"),
        F(11, "DT0183_VariableNumber", "Destination Closing Velocity, Knots", "UT183_SpeedKnots",
          "RD_WptClosingVelocity"),
        status(12, "Arrival Status", "RD_ArrivalCircleEntered"),
    ],
    "RMC": [
        F(0, "DT0183_TimeAndTalkerID", "UTC of Position Fix", rd="RD_UTC", dec=2, valid=(1, 2)),
        status(1, "Status"),
        lat(2, "Latitude", "RD_LatitudeWGS84", valid=(1, 2), crit=1),
        lon(4, "Longitude", "RD_LongitudeWGS84", valid=(1, 2), crit=1),
        F(6, "DT0183_VariableNumber", "Speed over Ground, Knots", "UT183_SpeedKnots", "RD_SOG",
          valid=(1, 2)),
        F(7, "DT0183_VariableNumber", "Course over Ground, Degrees True", "UT183_AngleDegTrue",
          "RD_COG", valid=(1, 2)),
        F(8, "DT0183_DateDDMMYY", "Date", rd="RD_Date", dec=0),
        F(9, "DT0183_HeadingCorrection", "Magnetic Variation", "UT183_AngleDeg",
          "RD_MagneticVariation"),
        F(11, "DT0183_GNSSPosModeIndicator", "Mode Indicator", rd="RD_GNSSQualityMethod", dec=0),
        F(12, "DT0183_GNSSIntegrity", "Navigational Status", rd="RD_GNSSIntegrity", dec=0),
    ],
    "ROT": [
        F(0, "DT0183_VariableNumber", "Rate of Turn, Degrees/Minute", "UT183_DegPerMin",
          "RD_RateOfTurn", valid=(1, 2), crit=1),
    ],
    "RPM": [
        F(0, "DT0183_FixedAlpha", "Source, Shaft or Engine", dec=1),
        F(1, "DT0183_EngineInstance", "Engine or Shaft Number", dec=0),
        F(2, "DT0183_VariableNumber", "Speed, Revolutions/Minute", "UT183_EngineValidate",
          "RD_EngineSpeedRPM", sym=0, valid=(4, 2)),
        F(3, "DT0183_VariableNumber", "Propeller Pitch, Percent"),
        status(4, "Status"),
    ],
    "RSA": [
        F(0, "DT0183_VariableNumber", "Starboard (or Single) Rudder Sensor", "UT183_AngleDeg",
          "RD_RudderAngle", valid=(1, 2)),
        F(2, "DT0183_VariableNumber", "Port Rudder Sensor", "UT183_AngleDeg", "RD_RudderAngle",
          valid=(3, 2)),
    ],
    "THS": [
        F(0, "DT0183_VariableNumber", "Heading, Degrees True", "UT183_AngleDegTrue",
          "RD_HeadingSensor", crit=1),
        F(1, "DT0183_HeadingModeIndicator", "Mode Indicator", rd="RD_HeadingPosMode", dec=0),
    ],
    "VBW": [
        F(0, "DT0183_VariableNumber", "Longitudinal Water Speed, Knots", "UT183_SpeedKnots",
          "RD_SpeedWaterLongitudinal", dec=2, valid=(2, 2)),
        F(1, "DT0183_VariableNumber", "Transverse Water Speed, Knots", "UT183_SpeedKnots",
          "RD_SpeedWaterTransverse", dec=2, valid=(2, 2)),
        status(2, "Status, Water Speed"),
        F(3, "DT0183_VariableNumber", "Longitudinal Ground Speed, Knots", "UT183_SpeedKnots",
          "RD_SpeedGroundLongitudinal", dec=2, valid=(5, 2)),
        F(4, "DT0183_VariableNumber", "Transverse Ground Speed, Knots", "UT183_SpeedKnots",
          "RD_SpeedGroundTransverse", dec=2, valid=(5, 2)),
        status(5, "Status, Ground Speed"),
        F(6, "DT0183_VariableNumber", "Stern Transverse Water Speed, Knots", "UT183_SpeedKnots",
          "RD_SpeedWaterTransverseStern", dec=2, valid=(7, 2)),
        status(7, "Status, Stern Water Speed"),
        F(8, "DT0183_VariableNumber", "Stern Transverse Ground Speed, Knots", "UT183_SpeedKnots",
          "RD_SpeedGroundTransverseStern", dec=2, valid=(9, 2)),
        status(9, "Status, Stern Ground Speed"),
    ],
    "VDM": numbering() + [
        F(3, "DT0183_AISChannel", "AIS Channel", dec=0, keep=1),
        F(4, "DT0183_Enc_ITURM1371", "Encapsulated ITU-R M.1371 Radio Message", dec=0, keep=1),
        F(5, "DT0183_Enc_FillBits", "Number of Fill Bits", dec=0, keep=1),
    ],
    "VDO": numbering() + [
        F(3, "DT0183_AISChannel", "AIS Channel", dec=0, keep=1),
        F(4, "DT0183_Enc_ITURM1371", "Encapsulated ITU-R M.1371 Radio Message", dec=0, keep=1),
        F(5, "DT0183_Enc_FillBits", "Number of Fill Bits", dec=0, keep=1),
    ],
    "VDR": [
        F(0, "DT0183_VariableNumber", "Direction, Degrees True", "UT183_AngleDegTrue",
          "RD_SetDriftDir", sym=1),
        F(2, "DT0183_VariableNumber", "Direction, Degrees Magnetic", "UT183_AngleDegMag",
          "RD_SetDriftDir", sym=3),
        F(4, "DT0183_VariableNumber", "Current Speed, Knots", "UT183_SpeedKnots",
          "RD_SetDriftSpeed", sym=5),
    ],
    "VHW": [
        F(0, "DT0183_VariableNumber", "Heading, Degrees True", "UT183_AngleDegTrue",
          "RD_HeadingSensor", sym=1),
        F(2, "DT0183_VariableNumber", "Heading, Degrees Magnetic", "UT183_AngleDegMag",
          "RD_HeadingSensor", sym=3),
        F(4, "DT0183_VariableNumber", "Speed, Knots", "UT183_SpeedKnots", "RD_SpeedWaterReferenced",
          sym=5, dec=2),
        F(6, "DT0183_VariableNumber", "Speed, Km/Hr", "UT183_SpeedKph", "RD_SpeedWaterReferenced",
          sym=7, dec=2),
    ],
    "VLW": [
        F(0, "DT0183_VariableNumber", "Total Cumulative Water Distance, Nautical Miles",
          "UT183_DistanceNm", "RD_DistanceWaterRefTotal", sym=1, dec=2),
        F(2, "DT0183_VariableNumber", "Water Distance since Reset, Nautical Miles",
          "UT183_DistanceNm", "RD_DistanceWaterRefSinceReset", sym=3, dec=2),
    ],
    "VTG": [
        F(0, "DT0183_VariableNumber", "Course over Ground, Degrees True", "UT183_AngleDegTrue",
          "RD_COG", sym=1),
        F(2, "DT0183_VariableNumber", "Course over Ground, Degrees Magnetic", "UT183_AngleDegMag",
          "RD_COG", sym=3),
        F(4, "DT0183_VariableNumber", "Speed over Ground, Knots", "UT183_SpeedKnots", "RD_SOG",
          sym=5, dec=2),
        F(6, "DT0183_VariableNumber", "Speed over Ground, Km/Hr", "UT183_SpeedKph", "RD_SOG",
          sym=7, dec=2),
        F(8, "DT0183_GNSSPosModeIndicator", "Mode Indicator", rd="RD_GNSSQualityMethod", dec=0),
    ],
    "VWR": [
        F(0, "DT0183_AngleLR", "Measured Wind Angle Relative to the Vessel", "UT183_WindDirApparent",
          "RD_WindDirection"),
        F(2, "DT0183_VariableNumber", "Measured Wind Speed, Knots", "UT183_WindSpdKnotsRel",
          "RD_WindSpeed", sym=3),
        F(4, "DT0183_VariableNumber", "Measured Wind Speed, Metres/Second",
          "UT183_WindSpdMetrePerSecRel", "RD_WindSpeed", sym=5),
        F(6, "DT0183_VariableNumber", "Measured Wind Speed, Km/Hr", "UT183_WindSpdKphRel",
          "RD_WindSpeed", sym=7),
    ],
    "WCV": [
        F(0, "DT0183_VariableNumber", "Velocity Component, Knots", "UT183_SpeedKnots", sym=1,
          state=""),
        F(2, "DT0183_WaypointID", "Waypoint ID", dec=0, state=""),
    ],
    "WPL": [
        lat(0, "Waypoint Latitude", "RD_NONE", state=""),
        lon(2, "Waypoint Longitude", "RD_NONE", state=""),
        F(4, "DT0183_WaypointID", "Waypoint ID", dec=0, state=""),
    ],
    "XTE": [
        status(0, "Status (Loran-C Blink or SNR Warning)"),
        status(1, "Status (Loran-C Cycle Lock Warning)"),
        F(2, "DT0183_XTE", "Magnitude of Cross Track Error", "UT183_DistanceNm", "RD_XTE", sym=4,
          dec=2, valid=(0, 3)),
        F(3, "DT0183_LR", "Direction to Steer", rd="RD_DirectionToSteer", sym=4, dec=0),
        F(5, "DT0183_PosModeIndicator", "Mode Indicator", rd="RD_XTEPosMode", dec=0),
    ],
    "ZDA": [
        F(0, "DT0183_TimeAndTalkerID", "UTC", rd="RD_UTC", dec=2),
        F(1, "DT0183_Date", "Day, Month, Year", rd="RD_Date", dec=0),
        F(4, "DT0183_TimeOffset", "Local Zone Hours and Minutes", rd="RD_LocalTimeOffset", dec=0),
    ],
    "ZFO": [
        F(0, "DT0183_Time", "UTC of Observation", dec=2, state=""),
        F(1, "DT0183_Time", "Elapsed Time", "UT183_ElapsedTime", dec=2, state=""),
        F(2, "DT0183_WaypointID", "Origin Waypoint ID", dec=0, state=""),
    ],
    "ZTG": [
        F(0, "DT0183_Time", "UTC of Observation", dec=2, state=""),
        F(1, "DT0183_Time", "Time to Go", "UT183_ElapsedTime", dec=2, state=""),
        F(2, "DT0183_WaypointID", "Destination Waypoint ID", dec=0, state=""),
    ],
}
# BWR has the layout of BWC.
FIELDS["BWC"] = [
    F(0, "DT0183_Time", "UTC of Observation", rd="RD_UTC", dec=2),
    lat(1, "Waypoint Latitude", "RD_WptDestLatitudeWGS84"),
    lon(3, "Waypoint Longitude", "RD_WptDestLongitudeWGS84"),
    F(5, "DT0183_VariableNumber", "Bearing, Degrees True", "UT183_AngleDegTrue",
      "RD_BearingToDestWpt", sym=6),
    F(7, "DT0183_VariableNumber", "Bearing, Degrees Magnetic", "UT183_AngleDegMag",
      "RD_BearingToDestWpt", sym=8),
    F(9, "DT0183_VariableNumber", "Distance, Nautical Miles", "UT183_DistanceNm",
      "RD_DistanceToDestWpt", sym=10, dec=2),
    F(11, "DT0183_WaypointID", "Waypoint ID", rd="RD_WptIDDest", dec=0),
    F(12, "DT0183_PosModeIndicator", "Mode Indicator", rd="RD_XTEPosMode", dec=0),
]
FIELDS["BWR"] = [dict(row) for row in FIELDS["BWC"]]

DUMMY_FIELD = F(0, "DT0183_NoDef", "Dummy field definition", dec=0, counts=0, state="")

# ----------------------------------------------------------------------------------------------
# Reading the sources.


def read_sources(data_dir):
    with open(os.path.join(data_dir, "gpsd-NMEA.adoc"), encoding="utf-8") as f:
        adoc = f.read()
    with open(os.path.join(data_dir, "pynmea2-sentences.json"), encoding="utf-8") as f:
        pynmea = json.load(f)
    described = re.findall(r"^=== ([A-Z][A-Z0-9]{2}) [-\u2013] (.*)$", adoc, re.M)
    seen = re.findall(r"^\|([A-Z]{3}) - (.*)$", adoc, re.M)
    obsolete = re.findall(r"^\|([A-Z]{3}) +\| (.*)$", adoc, re.M)
    return described, seen, obsolete, pynmea


def ascii_text(text):
    text = text.replace("\u2013", "-").replace("\u2019", "'").replace("\u00b0", " degrees")
    return text.encode("ascii", "replace").decode("ascii").strip()


def build_sentences(data_dir):
    described, seen, obsolete, pynmea = read_sources(data_dir)
    names = {}
    for source in (obsolete, seen, described):  # later sources win
        for code, name in source:
            names[code] = ascii_text(name)
    descriptions = {}
    for code, entry in pynmea.items():
        first = ascii_text((entry.get("description") or "").split("\n")[0])
        # A line starting "NOTE:" is the parser authors' remark on their own code, not a
        # description of the sentence.
        if first and not first.startswith("NOTE:"):
            descriptions[code] = first
            names.setdefault(code, first)
    for code, name in EXTRA_SENTENCES.items():
        names.setdefault(code, name)

    codes = ({c for c, _ in described} | {c for c, _ in seen} | {c for c, _ in obsolete}
             | set(pynmea)) - IGNORED_SOURCE_SENTENCES
    codes |= set(EXTRA_SENTENCES)
    described_codes = {c for c, _ in described}
    seen_codes = {c for c, _ in seen}
    obsolete_codes = {c for c, _ in obsolete}
    pynmea_with_fields = {c for c, e in pynmea.items() if e.get("fields")}

    talker_of = {}
    for talker, listed in TALKERS.items():
        for code in listed.split():
            assert code not in talker_of, code
            talker_of[code] = talker
    category_of = {}
    for category, listed in CATEGORIES.items():
        for code in listed.split():
            assert code not in category_of, code
            category_of[code] = category

    def version_bits(code):
        if code in obsolete_codes:
            return 259 if code in pynmea else 257
        if code in EXTRA_SENTENCES and code not in ("ABM", "BBM", "VDM", "VDO"):
            return 4
        if code in seen_codes and code not in described_codes and code not in pynmea:
            return 1
        return 3

    def period(code):
        if code in PERIOD_EVENT:
            return 65535
        if code in PERIOD_NONE:
            return 0
        if code in PERIOD_4000:
            return 4000
        if code in PERIOD_2000:
            return 2000
        return 1000

    rows = []
    for index, code in enumerate(sorted(codes)):
        description = descriptions.get(code, "")
        if description == names[code]:
            description = ""
        rows.append({
            "code": code, "talker": talker_of.get(code, "II"),
            "start": "!" if code in ENCAPSULATION else "$",
            "period": period(code), "event": 1 if code in EVENT_SENTENCES else 0,
            "flag1": 1 if code in described_codes else 0,
            "flag2": 1 if code in pynmea_with_fields else 0,
            "index": index, "name": names[code], "description": description, "note": "",
            "category": category_of.get(code, ""), "version": version_bits(code),
        })
    return rows


# ----------------------------------------------------------------------------------------------
# Checks: the rows the system's own texts name, and the field walk that the message model does.


def span_of(row):
    """Number of sentence fields a row's value occupies, as the message model counts them."""
    dt, ut, sym, valid = row["dt"], row["ut"], row["sym"], row["vfield"]
    if dt in (DT["DT0183_Latitude"], DT["DT0183_Longitude"], DT["DT0183_HeadingCorrection"],
              DT["DT0183_AngleLR"], DT["DT0183_LatitudeDelta"], DT["DT0183_LongitudeDelta"]):
        return 2
    if dt == DT["DT0183_LR"] and sym != 0xFF:
        return 2
    if valid != 0xFF and ut in (UT["UT183_AngleDeg"], UT["UT183_DegPerMin"]):
        return 2
    date_span = 3 if dt == DT["DT0183_Date"] else 1
    if sym == 0xFF:
        return date_span
    if ut in (2, 3, 10, 11, 13) or 27 <= ut <= 30:
        return 2
    if ut == UT["UT183_DistanceNm"]:
        if dt != DT["DT0183_XTE"]:
            return 2
        return date_span
    if 4 <= ut <= 7 or ut == 12 or 18 <= ut <= 26 or 31 <= ut <= 35:
        return 2
    return date_span


def check(sentences, fields):
    by_code = {s["code"]: s for s in sentences}
    expect = [("AAM", 0), ("ABK", 1), ("ABM", 2), ("GGA", 59), ("RMC", 111), ("VDM", 156),
              ("ZZU", 192)]
    for code, index in expect:
        assert by_code[code]["index"] == index, (code, by_code[code]["index"], index)
    assert len(sentences) == 193, len(sentences)
    assert sum(s["start"] == "!" for s in sentences) == 6
    assert sum(s["event"] for s in sentences) == 10
    assert len(fields) == 249, len(fields)
    assert len(FIELDS) == 47
    assert len(FIELDS["AAM"]) == 4 and len(FIELDS["ABM"]) == 8
    for code, rows in FIELDS.items():
        # Walk the rows as the message model does, with every repeating group at its maximum:
        # the first visit of each row must land on the row's own field number, so that every
        # field of the sentence is covered by exactly one row.
        first_position = {}
        d, position, repeats, group_size, group_start = 0, 0, 255, 0, 0
        while d < len(rows):
            row = rows[d]
            first_position.setdefault(d, position)
            if row["rep_size"] and repeats == 255:
                group_size, group_start, repeats = row["rep_size"], d, row["rep_max"]
            d += 1
            if repeats not in (0, 255) and d == group_start + group_size:
                repeats -= 1
                if repeats:
                    d = group_start
            position += span_of(row)
        for d, row in enumerate(rows):
            assert row["num"] == first_position[d], (code, row["name"], row["num"], first_position[d])
            for ref in (row["sym"], row["vfield"]):
                assert ref == 0xFF or ref < 40, (code, row["name"])


# ----------------------------------------------------------------------------------------------
# Output.


def c_string(text):
    out = []
    for ch in text:
        if ch in "\\\"":
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % (ord(ch) & 0xFF))
    return '"' + "".join(out) + '"'


HEADER = """// GENERATED FILE - do not edit. Made by tools/generate_n0183_tables.py from
// gpsd-NMEA.adoc (BSD-2-Clause) and pynmea2-sentences.json (MIT) of the public NMEA 0183
// data, and the field rows and vocabularies written out in that script.
"""


def render_tables(sentences, fields, first_index):
    out = [HEADER, "\n#include \"standards/tables/CN183Tables.h\"\n"
           "#include \"standards/tables/generated/N2KRepositoryTypes.h\"\n\n// clang-format off\n\n"]
    out.append("const CN183Field_s kN183Fields[%d] = {\n" % len(fields))
    for row in fields:
        out.append("    {%u, %s, %s, %s, %u, %u, %u, %u, %s, %u, %u, %u, %u, %u, %u, %s, %s, %s, %s},\n" % (
            row["num"], DATA_TYPES[row["dt"]][0], UNIT_TYPES[row["ut"]][0], row["rd_name"],
            row["sym"], row["dec"], row["rep_size"], row["rep_max"], row["rep_rd_name"], row["vfield"], row["vkind"], row["linked"], row["keep"],
            row["crit"], row["counts"], c_string(row["state"]), c_string(row["name"]),
            c_string(row["desc"]), c_string(row["note"])))
    out.append("};\n\n")
    out.append("const CN183Sentence_s kN183Sentences[%d] = {\n" % len(sentences))
    for s in sentences:
        count = len(FIELDS.get(s["code"], []))
        first = first_index.get(s["code"], 0)
        out.append("    {%s, '%s', %u, &kN183Fields[%u], %u, %u, %u, %u, %u, %u, %s, %s, %s, %s, %u},\n" % (
            c_string(s["talker"] + s["code"]), s["start"], count, first, first, s["period"],
            s["event"], s["flag1"], s["flag2"], s["index"], c_string(s["name"]),
            c_string(s["description"]), c_string(s["note"]), c_string(s["category"]),
            s["version"]))
    out.append("};\n\n")
    out.append("const CN183DataType_s kN183DataTypes[%d] = {\n" % len(DATA_TYPES))
    for i, (name, span, description) in enumerate(DATA_TYPES):
        out.append("    {%u, %s, %s, %u, %s},\n" % (span, c_string(description), c_string(""), i,
                                                   c_string(name)))
    out.append("};\n\n")
    out.append("const CN183UnitType_s kN183UnitTypes[%d] = {\n" % len(UNIT_TYPES))
    for i, (name, text, description, _) in enumerate(UNIT_TYPES):
        out.append("    {%s, %s, %s, %u},\n" % (c_string(name), c_string(text),
                                               c_string(description), i))
    out.append("};\n\n")
    out.append("const CN183UnitLetter_s kN183UnitLetters[%d] = {\n" % len(UNIT_TYPES))
    for name, _, _, (conversion, letter, reference, nxt) in UNIT_TYPES:
        nxt_index = UT[nxt] if nxt else 0
        out.append("    {%u, %u, %u, %u}, // %s\n" % (
            conversion, ord(letter) if letter else 255, 255 if reference is None else reference,
            nxt_index, name))
    out.append("};\n")
    return "".join(out)


def render_vocabulary():
    out = [HEADER, "\n#pragma once\n#include <cstdint>\n\n"]
    out.append("// Rows of the NMEA 0183 data type table.\nenum DT0183_e : std::uint32_t {\n")
    for i, (name, _, _) in enumerate(DATA_TYPES):
        out.append("    %s = %d,\n" % (name, i))
    out.append("};\n\n// Rows of the NMEA 0183 unit type table (and of the unit letter table).\n")
    out.append("enum UT183_e : std::uint32_t {\n")
    for i, (name, _, _, _) in enumerate(UNIT_TYPES):
        out.append("    %s = %d,\n" % (name, i))
    out.append("};\n")
    return "".join(out)


def render_sizes(sentences, fields):
    return (HEADER + "\n#pragma once\n#include <cstdint>\n\nnamespace N0183TableSize {\n"
            "inline constexpr std::uint32_t SENTENCES = %d;\n"
            "inline constexpr std::uint32_t FIELDS = %d;\n"
            "inline constexpr std::uint32_t DATA_TYPES = %d;\n"
            "inline constexpr std::uint32_t UNIT_TYPES = %d;\n}\n"
            % (len(sentences), len(fields), len(DATA_TYPES), len(UNIT_TYPES)))


def generate(data_dir):
    sentences = build_sentences(data_dir)
    fields = [DUMMY_FIELD]
    first_index = {}
    for s in sentences:
        rows = FIELDS.get(s["code"])
        if rows:
            first_index[s["code"]] = len(fields)
            fields.extend(rows)
    check(sentences, fields)
    return {
        "N0183Tables.cpp": render_tables(sentences, fields, first_index),
        "N0183Vocabulary.h": render_vocabulary(),
        "N0183TableSizes.h": render_sizes(sentences, fields),
    }


# Exit code of --check when the data folder is missing.
SKIPPED = 77


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--data", default=DEFAULT_DATA)
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.check and not os.path.isdir(args.data):
        # A checkout without the public data beside it cannot regenerate; the check is skipped
        # (exit code 77, which ctest reports as skipped) rather than failed.
        print("skipped: no public data in %s (give --data DIR)" % args.data)
        return SKIPPED
    files = generate(args.data)
    stale = []
    for name, text in files.items():
        path = os.path.join(args.out, name)
        if args.check:
            try:
                with open(path, encoding="ascii") as f:
                    if f.read() != text:
                        stale.append(name)
            except OSError:
                stale.append(name)
            continue
        os.makedirs(args.out, exist_ok=True)
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
