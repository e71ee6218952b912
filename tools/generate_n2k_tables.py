#!/usr/bin/env python3
"""Generates the constant NMEA 2000 tables of the standards library.

    tools/generate_n2k_tables.py [--data DIR] [--out DIR] [--check]

Reads the public NMEA 2000 data in DIR (default: ../shared/data/n2k beside the project):
  canboat.json                    PGNs, fields, bit offsets and lengths, resolutions, units,
                                  lookups, manufacturer codes, device classes and functions
  nmea2000-appendix-b-v1300.json  data dictionary (DD) and data format (DF) numbers
and writes standards/tables/generated/N2KStandardTables.cpp (the standard's tables),
N2KBindingTables.cpp (the repository binding and AIS tables) and N2KTableSizes.h.
--check regenerates in memory and fails when the committed files differ (exit code 77,
skipped, when DIR does not exist).

Standard library only. The output is deterministic: re-running on the same data gives the
same bytes, so the generated files are committed and reviewed like any other source.

What is derived, and how, is told beside each step below; the short version:
- The PGN table holds the three catch-all rows, the proprietary range rows, every PGN that
  the public data defines outside the proprietary ranges and outside the J1939 block that the
  "Catch All Data" row answers, sorted by PGN. One definition per PGN: where the data has
  several (a fallback row, group-function or transport-protocol variants) the first specific
  one is taken (for 126208 the Request variant). The other group functions of 126208
  (Command, Acknowledge, Read Fields, Read Reply, Write Fields, Write Reply) get rows of their
  own in a table by function code, their fields placed after all others.
- Beside it, the device's own 165-row PGN table (the PGNs a configuration database holds), as
  rows of the PGN table: every row but the later PGNs of DEVICE_TABLE_LEFT_OUT.
- Beside every field: its kind (number, lookup, bit lookup, binary, MMSI, PGN, duration ...),
  whether its top codes mean "not available" and "out of range" (never for the fields of an
  ISO NAME, nor for a code that the field's lookup names as a value or its range holds), and
  the names of the bits of a bit-lookup field (the public bit enumerations).
- Field layouts (bit offsets and lengths, repeating groups) are the public data's.
- Beside every data dictionary row: the offset its values start at, where its stated range
  starts above zero and its codes reach that range only from its start (range_offset).
- Data dictionary rows: a field takes the appendix's DD number when the appendix describes
  the same bits of the same PGN and the number's format agrees with the field; otherwise it
  shares an existing row of the same format, or gets a row of our own, numbered into the gaps
  so that the DD number equals the row up to row 115 and is one ahead after it.
- The repository data types, the PGN field repository map, the reference values and the AIS
  tables are the system's own; their rows are written out below.

Not from the public data (written here, each marked where it is set):
- the catch-all rows (PGNs 0, 1, 2), the J1939 "Catch All Data" row and the four proprietary
  range rows with their raw-data fields; default priority 6 where the data gives none;
- rows of the system's texts: the PGN and field names of PGN_NAME_OVERRIDES and
  FIELD_NAME_OVERRIDES, the dictionary rows of NAMED_ROWS and APPENDIX_DD_NAMES, the
  "Generic Status Pair" and industry group texts, the three editions of device class 25 and
  the "NMEA 2000 Certification Tool" function (the public registries carry no editions, so
  their rows apply from version index 1);
- PERIOD_OVERRIDES, REPEAT_COUNT_OVERRIDES and FIELD_LOOKUP_OVERRIDES;
- dictionary rows that the appendix does not number (names from the public lookup or field
  names, type names, ranges and resolutions computed, format codes from 106 on);
- resolutions that are no multiplier x 10^exponent (the almanac's powers of two) are kept as
  raw counts; signed fields that are not whole aligned bytes are read as unsigned bit fields.
"""

import argparse
import collections
import fractions
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
DEFAULT_DATA = os.path.normpath(os.path.join(PROJECT, "..", "shared", "data", "n2k"))
DEFAULT_OUT = os.path.join(PROJECT, "standards", "tables", "generated")

# ----------------------------------------------------------------------------------------------
# Fixed vocabulary shared with the hand-written C++ tables (LibN2KFixedTables.cpp).

# Transmit period table (ms); index 19 is "Non-Periodic".
PERIODS = [0, 50, 100, 200, 250, 500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000, 7000,
           8000, 9000, 10000, 60000, 65535]
NON_PERIODIC = 19

# Data type table: number -> (class, bytes, short name). Class 4 is signed.
DATA_TYPES = {0: (0, 0, "Undefined"), 1: (5, 0, "ch8or16(n)"), 2: (3, 0, "char16(n)"),
              3: (5, 0, "char8(n)"), 4: (4, 4, "float32"), 5: (4, 8, "float64"),
              6: (4, 10, "float80"), 7: (1, 0, "bit(n)"), 8: (2, 0, "bit0(n)"), 9: (4, 1, "int8"),
              10: (4, 2, "int16"), 11: (4, 3, "int24"), 12: (4, 4, "int32"), 13: (4, 8, "int64"),
              14: (5, 1, "uint8"), 15: (5, 2, "uint16"), 16: (5, 3, "uint24"),
              17: (5, 4, "uint32"), 18: (5, 6, "uint48"), 19: (5, 8, "uint64")}
SIGNED_TYPES = {8: 9, 16: 10, 24: 11, 32: 12, 64: 13}
UNSIGNED_TYPES = {8: 14, 16: 15, 24: 16, 32: 17, 48: 18, 64: 19}

# Industry group texts of the system (the data's own names differ); used for the enumeration
# rows of the industry group field.
INDUSTRY_GROUPS = ["Global, applies to all", "On-Highway", "Agricultural & Forestry",
                   "Construction", "Marine", "Industrial-Process Control-Stationary",
                   "Reserved for SAE", "Reserved for SAE"]

# Top codes of a bit field (LibN2KTopCodes_e): none, all ones "not available" with all ones - 1
# "out of range", all ones alone (all ones - 1 is a value of the field), or all ones - 1 alone
# "out of range" (all ones is a value, and the lookup reserves the code below it).
TOP_NONE, TOP_BOTH, TOP_ALL_ONES, TOP_BELOW_ALL_ONES = 0, 1, 2, 3
# Lookup names that give a top code no meaning as a value: it is reserved, an error, or no
# data. A command that leaves things as they are ("Take no action (no change)" of a switch) is
# a value.
NO_MEANING = re.compile(r"^(Reserved|Error$|Unavailable$)")

# ----------------------------------------------------------------------------------------------
# Helpers


def c_string(text):
    """A C string literal of text in code page 1252; bytes outside ASCII become octal escapes
    (octal, because a hex escape would swallow a following hex digit)."""
    if text is None:
        return "nullptr"
    data = text.encode("cp1252", errors="replace")
    out = ['"']
    for b in data:
        ch = chr(b)
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "?":
            out.append("?")
        elif 32 <= b < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % b)
    out.append('"')
    return "".join(out)


def camel(text):
    return "".join(w[:1].upper() + w[1:] for w in re.split(r"[^A-Za-z0-9]+", text) if w)


def title_of_lookup(name):
    return " ".join(w.capitalize() for w in name.split("_"))


def resolution_to_mult_exp(res):
    """The data dictionary keeps a resolution as multiplier x 10^exponent; a negative
    multiplier -m means 10^exponent / m (1/32 x 10^-6 rad/s, 1/4 rpm). Resolutions that fit
    neither form (the almanac's powers of two) keep the raw count: (1, 0), noted by the
    caller."""
    if res is None or res == 0:
        return 1, 0, True
    for e in range(-20, 8):
        for m in (1, 2, 4, 5, 36):
            if math.isclose(m * 10.0 ** e, res, rel_tol=1e-9):
                return m, e, True
    for e in range(-20, 8):
        for m in (32, 4, 8, 16, 64, 128):
            if math.isclose(10.0 ** e / m, res, rel_tol=1e-9):
                return -m, e, True
    return 1, 0, False


def res_text(mult, exp, symbol):
    if mult < -1:
        base = "1/%d x 10E%+d" % (-mult, exp) if exp else "1/%d" % (-mult)
    elif exp == 0:
        base = "%d" % mult
    else:
        base = "%dx10E%+d" % (mult, exp) if mult != 1 else "1x10E%+d" % exp
    return (base + " " + symbol).strip()


def range_text(data_type, bits, mult, exp, symbol):
    cls = DATA_TYPES[data_type][0]
    if data_type in (1, 2, 3):
        return "Variable"
    if bits in (0, 65535):
        return "Variable"
    if cls == 4:
        top = (1 << (bits - 1)) - 4
        return "+/- %s %s" % (scaled_text(top, mult, exp), symbol)
    top = (1 << bits) - 4 if bits >= 8 else (1 << bits) - 1
    return ("0 to %s %s" % (scaled_text(top, mult, exp), symbol)).strip()


# A stated number: digits with thousands commas and a decimal point.
STATED_NUMBER = r"(\d[\d,]*(?:\.\d+)?|\.\d+)"


def stated_interval(text):
    """The two ends of a range written "1 - 1.5" or "0 to 252 A", as fractions; None for any
    other wording ("+/- 90 deg", "Variable")."""
    m = re.match(r"^\s*" + STATED_NUMBER + r"\s*(?:-|to)\s*" + STATED_NUMBER + r"(?:\s|$|[^\d.,xeE])",
                 text or "")
    if not m:
        return None
    return tuple(fractions.Fraction(g.replace(",", "")) for g in m.groups())


def stated_step(text):
    """A resolution written as a plain number ("0.002", "1 W"), as a fraction; None otherwise."""
    m = re.match(r"^\s*" + STATED_NUMBER + r"(?:\s|$|[^\d.,xeE/])", text or "")
    return fractions.Fraction(m.group(1).replace(",", "")) if m else None


def range_offset(e):
    """Counts of its resolution by which the values of a dictionary row start: a row of an
    unsigned integer whose stated range starts above zero, lies beyond what its codes give
    from zero and spans no more than they give (the Peukert exponent, 1 - 1.5 at 0.002 in
    eight bits, reads code 25 as 1.05). The codes above the highest value (all ones and the two
    below it) stay "not available", "out of range" and reserved. 0 for every other row."""
    if e.data_type not in UNSIGNED_TYPES.values() or e.bits in (0, 65535):
        return 0
    stated, step = stated_interval(e.range), stated_step(e.resolution)
    row_step = fractions.Fraction(e.mult) if e.mult > 0 else fractions.Fraction(1, -e.mult)
    row_step *= fractions.Fraction(10) ** e.exp
    if stated is None or step != row_step:
        return 0
    low, high = stated
    top = (1 << e.bits) - 4
    if low <= 0 or high / step <= top or (low / step).denominator != 1 or (high - low) / step > top:
        return 0
    return int(low / step)


def scaled_text(raw, mult, exp):
    value = raw * (mult if mult > 0 else 1.0 / -mult) * 10.0 ** exp
    if exp >= 0 and mult > 0:
        return "{:,}".format(int(value))
    return ("%.6g" % value)


# Units of the public data -> (name, plural, symbol, quantity code).
UNITS = {
    None: ("", "", "", 0),
    "deg": ("Degree", "Degrees", "Deg", 2),
    "rad": ("Radian", "Radians", "rad", 20),
    "rad/s": ("Radian per second", "Radians per second", "rad/s", 21),
    "m": ("Metre", "Metres", "m", 8),
    "m/s": ("Metre per second", "Metres per second", "m/s", 11),
    "K": ("Kelvin", "Kelvin", "K", 7),
    "Pa": ("Pascal", "Pascals", "Pa", 17),
    "Pa/hr": ("Pascal per hour", "Pascals per hour", "Pa/hr", 18),
    "V": ("Volt", "Volts", "V", 25),
    "A": ("Ampere", "Amperes", "A", 1),
    "W": ("Watt", "Watts", "W", 26),
    "VA": ("Volt ampere", "Volt amperes", "VA", 26),
    "VAR": ("Volt ampere reactive", "Volt amperes reactive", "VAR", 29),
    "Hz": ("Hertz", "Hertz", "Hz", 6),
    "dB": ("Decibel", "Decibels", "dB", 5),
    "%": ("Percent", "Percent", "%", 19),
    "rpm": ("Revolution per minute", "Revolutions per minute", "rpm", 22),
    "s": ("Second", "Seconds", "s", 23),
    "min": ("Minute", "Minutes", "min", 14),
    "d": ("Day", "Days", "d", 4),
    "L": ("Litre", "Litres", "L", 9),
    "L/h": ("Litre per hour", "Litres per hour", "L/h", 10),
    "C": ("Coulomb", "Coulombs", "C", 30),
    "Ah": ("Ampere hour", "Ampere hours", "Ah", 30),
    "Cos Phi": ("Power factor", "Power factor", "Cos Phi", 28),
    "ppm": ("Part per million", "Parts per million", "ppm", 34),
    "ppt": ("Part per thousand", "Parts per thousand", "ppt", 0),
    "kWh": ("Kilowatt hour", "Kilowatt hours", "kWh", 0),
    "kg": ("Kilogram", "Kilograms", "kg", 33),
    "T": ("Tesla", "Tesla", "T", 13),
    "m/m": ("Metre per metre", "Metres per metre", "m/m", 28),
    "s/s": ("Second per second", "Seconds per second", "s/s", 28),
    "arcsec": ("Second of arc", "Seconds of arc", "\"", 3),
    "semi-circle": ("Semi-circle", "Semi-circles", "semi-circle", 0),
    "semi-circle/s": ("Semi-circle per second", "Semi-circles per second", "semi-circle/s", 0),
    "sqrt(m)": ("Square root metre", "Square root metres", "sqrt(m)", 0),
}

# ----------------------------------------------------------------------------------------------
# PGN selection


def is_proprietary(pgn):
    return (61184 <= pgn <= 61439 or 65280 <= pgn <= 65535 or 126720 <= pgn <= 126975
            or 130816 <= pgn <= 131071)


def select_definitions(canboat):
    """One definition per PGN number outside the proprietary ranges and the J1939 block.
    J1939 PGNs 61441-65239 are left out: the "Catch All Data" row answers that whole block,
    so a row inside it would be found or missed depending on the search path."""
    chosen = {}
    for p in canboat["PGNs"]:
        n = p["PGN"]
        if is_proprietary(n) or 61440 <= n <= 65239 or n == 126976:
            continue
        if p.get("Fallback"):
            continue
        if n == 126208 and p["Id"] != "nmeaRequestGroupFunction":
            continue
        chosen.setdefault(n, p)
    return chosen


def group_function_definitions(canboat):
    """The 126208 definitions by function code (the value the first field must match)."""
    variants = {}
    for p in canboat["PGNs"]:
        if p["PGN"] == 126208 and not p.get("Fallback"):
            variants.setdefault(p["Fields"][0]["Match"], p)
    return [variants[code] for code in sorted(variants)]


# Field kinds (LibN2KFieldKind_e) by public field type; any other type is N2KFK_OTHER (11).
FIELD_KINDS = {"NUMBER": 0, "LOOKUP": 1, "INDIRECT_LOOKUP": 2, "BITLOOKUP": 3, "BINARY": 4,
               "MMSI": 5, "PGN": 6, "DURATION": 7, "TIME": 8, "DATE": 9, "STRING_FIX": 10,
               "STRING_LAU": 10, "STRING_LZ": 10, "ISO_NAME": 12}
FIELD_KIND_OTHER = 11


def iso_name_layout(canboat):
    """(bit offset, bit length) of each field of the ISO NAME, as the address claim lays it out.
    A PGN whose first 64 bits are laid out the same way holds a NAME there (the commanded
    address does); every bit pattern of a NAME's fields is a value, so they have no top codes."""
    claim = next(p for p in canboat["PGNs"] if p["PGN"] == 60928 and not p.get("Fallback"))
    return sorted((f["BitOffset"], f["BitLength"]) for f in claim["Fields"])


def holds_iso_name(p, layout):
    head = sorted((f.get("BitOffset"), f.get("BitLength")) for f in p["Fields"]
                  if f.get("BitOffset") is not None and f["BitOffset"] < 64)
    return head == layout


# PGN names the system's own texts give; the rest are the public data's.
PGN_NAME_OVERRIDES = {59392: "ISO Acknowledgment"}

# Field names the system's texts give (PGN, field number) -> name.
FIELD_NAME_OVERRIDES = {
    (126208, 5): "Field number of first requested parameter",
    (126208, 6): "Value of first requested parameter",
    (129285, 9): "WPID",
    (129540, 4): "PRN (Sat ID)",
}

# Fields the public data gives as plain numbers where the appendix numbers them as a lookup
# that other PGNs hold: (PGN, field number) -> lookup. The DGNSS broadcast's repeat indicator
# is DD 185, the AIS repeat indicator of every other AIS PGN, and reads as it does there.
FIELD_LOOKUP_OVERRIDES = {(129792, 1): "REPEAT_INDICATOR"}

# Repeating groups the system's texts describe differently from the public data: the
# waypoint group of 129285 has no count field (it repeats to the end of the payload).
REPEAT_COUNT_OVERRIDES = {129285: None}

# Default transmit periods that differ from the public data's interval: the engine monitor's
# configuration sends 130316 non-periodic.
PERIOD_OVERRIDES = {130316: 65535}

# ----------------------------------------------------------------------------------------------
# Data dictionary

# Rows whose place the system's own code relies on: row -> name (formats in Dictionary._named).
# DD number = row up to row 115, row + 1 after it (DD 116 is not used).
NAMED_ROWS = {
    0: "Undefined",
    1: "Reserved field",
    2: "Generic Status Pair",
    4: "Binary Data",
    12: "DSC Address or Geographic Area",
    15: "DSC Symbol String",
    22: "Latitude, WGS-84",
    23: "Longitude, WGS-84",
    56: "Sequence ID",
    141: "Binary Bit Field",
    168: "Industry Group",
    171: "NMEA Manufacturer Code",
    191: "ASCII Text, fixed length",
    307: "AIS Spare Field",
    310: "Temperature, extended range and precision",
}


# Names of appendix-numbered rows that the system's own code tests for.
APPENDIX_DD_NAMES = {106: "Latitude delta", 107: "Longitude delta", 120: "Distance, voyage"}


def row_to_number(row):
    return row if row <= 115 else row + 1


def number_to_row(number):
    return number if number <= 115 else number - 1


class DDEntry:
    def __init__(self, sig, **kw):
        self.sig = sig
        self.number = kw.get("number")
        self.name = kw.get("name")
        self.data_type = kw["data_type"]
        self.bits = kw["bits"]
        self.mult = kw.get("mult", 1)
        self.exp = kw.get("exp", 0)
        self.unit = kw.get("unit")
        self.lookup = kw.get("lookup")
        self.df = kw.get("df")
        self.description = kw.get("description", "")
        self.comment = kw.get("comment", "")
        self.type_name = kw.get("type_name")
        self.range = kw.get("range")
        self.resolution = kw.get("resolution")
        self.field_names = []
        self.appendix_names = []


def field_signature(pgn, f):
    """The format of a field as the data dictionary sees it:
    (data type, bit length, multiplier, exponent, unit, lookup, meaning). Returns the
    signature and a note for resolutions that cannot be kept."""
    ft = f["FieldType"]
    bits = f.get("BitLength")
    offset = f.get("BitOffset")
    unit = f.get("Unit")
    lookup = f.get("LookupEnumeration")
    note = ""
    mult, exp, exact = resolution_to_mult_exp(f.get("Resolution"))
    if ft in ("TIME", "DURATION") and unit == "s" and f.get("Resolution") == 60:
        unit, mult, exp, exact = "min", 1, 0, True
    if not exact:
        note = "resolution %r kept as raw counts" % f.get("Resolution")
    aligned = offset is None or offset % 8 == 0
    meaning = ""
    name = f["Name"].lower()
    if unit == "deg" and f.get("Resolution") and math.isclose(f["Resolution"], 1e-5 / 3600):
        # 24-bit position deltas: 1x10E-5 seconds of arc.
        unit, mult, exp, exact = "arcsec", 1, -5, True
        note = ""
    if unit == "deg":
        meaning = "lat" if "lat" in name else ("lon" if "lon" in name else "deg")
    if f["Name"] in ("SID", "Sequence ID"):
        meaning = "sid"
    if ft == "VARIABLE":
        return ("named", 0), note
    if ft == "RESERVED":
        return ("named", 1), note
    if ft == "SPARE":
        return ("named", 307), note
    if ft == "STRING_FIX":
        return ("named", 191), note
    if ft == "DECIMAL":
        return ("named", 12), note
    if ft in ("STRING_LAU", "STRING_LZ"):
        if pgn == 129808:
            return ("named", 15), note
        return (1, 65535, 1, 0, None, None, ft), note
    if ft == "BINARY":
        if bits is None or bits > 56:
            return ("named", 4), note
        return (7, bits, 1, 0, None, None, "binary"), note
    if lookup == "MANUFACTURER_CODE":
        return ("named", 171), note
    if lookup == "INDUSTRY_CODE":
        return ("named", 168), note
    if ft == "LOOKUP" and lookup in ("YES_NO", "OFF_ON") and bits == 2:
        return ("named", 2), note
    if ft in ("LOOKUP", "INDIRECT_LOOKUP", "BITLOOKUP", "PGN"):
        return (7, bits, 1, 0, None, lookup, ft.lower()), note
    if ft == "FLOAT":
        return (4, 32, mult, exp, unit, None, meaning), note
    if pgn == 130316 and f["Order"] == 4:
        return ("named", 310), note
    signed = bool(f.get("Signed"))
    if aligned and bits in (SIGNED_TYPES if signed else UNSIGNED_TYPES):
        dt = (SIGNED_TYPES if signed else UNSIGNED_TYPES)[bits]
    elif bits is not None and bits <= 56:
        dt = 7   # read as an unsigned bit field
        if signed:
            note = (note + "; " if note else "") + "signed field read as bit field"
    else:
        return ("named", 4), note
    return (dt, bits, mult, exp, unit, lookup if ft == "LOOKUP" else None, meaning), note


def align_appendix(appendix_pgn, fields):
    """Maps canboat field orders to appendix fields that describe the same bits. The appendix
    extract lists no offsets and leaves out most text fields, so the two field lists are lined
    up by their bit lengths (longest common subsequence), after dropping the text fields from
    the public layout when the appendix has none."""
    afields = appendix_pgn["fields"]
    has_text = any(af["dataType"] in ("DF50", "DF51", "DF63") for af in afields)
    cfields = [f for f in fields
               if has_text or f["FieldType"] not in ("STRING_FIX", "STRING_LAU", "STRING_LZ")]
    a = [af["bits"] for af in afields]
    c = [f.get("BitLength") for f in cfields]
    n, m = len(a), len(c)
    lcs = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n - 1, -1, -1):
        for j in range(m - 1, -1, -1):
            lcs[i][j] = lcs[i + 1][j + 1] + 1 if a[i] == c[j] else max(lcs[i + 1][j], lcs[i][j + 1])
    result = {}
    i = j = 0
    while i < n and j < m:
        if a[i] == c[j]:
            if afields[i]["dd"] not in (None, "000"):
                result[cfields[j]["Order"]] = afields[i]
            i += 1
            j += 1
        elif lcs[i + 1][j] >= lcs[i][j + 1]:
            i += 1
        else:
            j += 1
    return result


def clean_field_name(name):
    name = re.sub(r'\s*"[0-9n]"\s*', " ", name).strip()
    name = re.sub(r"\s+[0-9n]$", "", name).strip()
    return name


class Dictionary:
    def __init__(self, appendix):
        self.appendix = appendix
        self.df = appendix["dataTypes"]
        self.entries = []            # all entries
        self.by_number = {}          # appendix and named numbers -> entry
        self.by_sig = {}             # signature -> entry (first)
        self.notes = []
        for row, name in NAMED_ROWS.items():
            self._named(row, name)

    def _named(self, row, name):
        layout = {
            0: dict(data_type=0, bits=0, df=0),
            1: dict(data_type=7, bits=65535, df=52),
            2: dict(data_type=7, bits=2, df=52, lookup="GENERIC_STATUS_PAIR"),
            4: dict(data_type=7, bits=65535, df=52),
            12: dict(data_type=3, bits=40, df=63),
            15: dict(data_type=1, bits=65535, df=50),
            22: dict(data_type=12, bits=32, mult=1, exp=-7, unit="deg", df=23),
            23: dict(data_type=12, bits=32, mult=1, exp=-7, unit="deg", df=25),
            56: dict(data_type=14, bits=8, df=53),
            141: dict(data_type=7, bits=65535, df=52),
            168: dict(data_type=7, bits=3, df=52, lookup="INDUSTRY_CODE"),
            171: dict(data_type=7, bits=11, df=52),
            191: dict(data_type=3, bits=65535, df=63),
            307: dict(data_type=7, bits=65535, df=52),
            310: dict(data_type=16, bits=24, mult=1, exp=-3, unit="K", df=105),
        }[row]
        sig = ("named", row)
        e = DDEntry(sig, number=row_to_number(row), name=name, **layout)
        self.entries.append(e)
        self.by_number[e.number] = e
        self.by_sig[sig] = e
        # The named rows that have an ordinary format are also found by signature.
        if row in (22, 23, 56, 310):
            meaning = {22: "lat", 23: "lon", 56: "sid"}.get(row, "")
            self.by_sig.setdefault((e.data_type, e.bits, e.mult, e.exp, e.unit, None, meaning), e)
        return e

    def entry_for(self, pgn, f, appendix_field):
        sig, note = field_signature(pgn, f)
        if note:
            self.notes.append("%d %s: %s" % (pgn, f["Name"], note))
        if sig[0] == "named":
            e = self.by_sig[sig]
            e.field_names.append(f["Name"])
            return e
        if appendix_field is not None:
            number = int(appendix_field["dd"])
            e = self.by_number.get(number)
            if e is None:
                e = self._new(sig, f, number=number, df=int(appendix_field["dataType"][2:]))
                self.by_number[number] = e
                self.by_sig.setdefault(sig, e)
                e.appendix_names.append(clean_field_name(appendix_field["name"]))
                return e
            if e.sig == sig or self._same(e, sig):
                e.appendix_names.append(clean_field_name(appendix_field["name"]))
                return e
        e = self.by_sig.get(sig)
        if e is None:
            e = self._new(sig, f)
            self.by_sig[sig] = e
        e.field_names.append(f["Name"])
        return e

    @staticmethod
    def _same(e, sig):
        return (e.data_type, e.bits, e.mult, e.exp, e.unit, e.lookup) == sig[:6]

    def _new(self, sig, f, number=None, df=None):
        dt, bits, mult, exp, unit, lookup, meaning = sig
        e = DDEntry(sig, number=number, data_type=dt, bits=bits, mult=mult, exp=exp, unit=unit,
                    lookup=lookup, df=df, description=(f.get("Description") or ""))
        e.meaning = meaning
        self.entries.append(e)
        return e

    def number_all(self):
        """Own rows take the free numbers in order of first use, skipping 116, so that
        number = row up to row 115 and row + 1 after it."""
        taken = {e.number for e in self.entries if e.number is not None}
        own = [e for e in self.entries if e.number is None]
        n = 0
        for e in own:
            while n in taken or n == 116:
                n += 1
            e.number = n
            taken.add(n)
        top = max(taken)
        fillers = []
        for k in range(0, top + 1):
            if k not in taken and k != 116:
                fillers.append(k)
        for k in fillers:
            e = DDEntry(("filler", k), number=k, name="Reserved dictionary entry", data_type=0,
                        bits=0, df=0)
            self.entries.append(e)
        self.entries.sort(key=lambda e: e.number)
        for row, e in enumerate(self.entries):
            assert row_to_number(row) == e.number, (row, e.number, e.name)
            e.row = row
        return len(fillers)

    def finish(self):
        """Names, units and the standard's wording for every row."""
        for e in self.entries:
            unit = UNITS.get(e.unit, ("", "", e.unit or "", 0))
            e.unit_name, e.unit_plural, e.unit_symbol, e.quantity = unit
            if e.name is None:
                e.name = self._name_of(e)
            dfinfo = self.df.get("DF%02d" % e.df) if e.df is not None else None
            if e.df is None:
                e.df = own_format_code(e)
                dfinfo = self.df.get("DF%02d" % e.df)
            if dfinfo:
                e.type_name = e.type_name or dfinfo["name"]
                e.range = e.range or dfinfo["range"]
                e.resolution = e.resolution or dfinfo["resolution"]
            e.type_name = e.type_name or own_type_name(e)
            e.range = e.range or range_text(e.data_type, e.bits, e.mult, e.exp, e.unit_symbol)
            e.resolution = e.resolution or res_text(e.mult, e.exp, e.unit_symbol)

    @staticmethod
    def _name_of(e):
        if e.number in APPENDIX_DD_NAMES:
            return APPENDIX_DD_NAMES[e.number]
        if e.appendix_names:
            return collections.Counter(e.appendix_names).most_common(1)[0][0]
        if e.lookup:
            name = title_of_lookup(e.lookup)
        elif e.field_names:
            name = collections.Counter(e.field_names).most_common(1)[0][0]
        else:
            name = "Unnamed"
        meaning = getattr(e, "meaning", "")
        if meaning == "lat" and not name.startswith("Latitude"):
            name = "Latitude, " + name
        if meaning == "lon" and not name.startswith("Longitude"):
            name = "Longitude, " + name
        return name


_OWN_DF = {}


def own_format_code(e):
    """Format codes of rows the appendix does not number: the appendix's code for the plain
    integer and bit field formats, else codes of our own from 106 on (105 is the extended
    temperature's)."""
    if e.data_type in (7, 8):
        return 52 if e.data_type == 7 else 115
    if e.data_type == 1:
        return 50
    if e.data_type == 3:
        return 63
    if e.unit is None and e.mult == 1 and e.exp == 0 and e.data_type in (14, 15, 17):
        return {14: 53, 15: 54, 17: 55}[e.data_type]
    key = (e.data_type, e.mult, e.exp, e.unit)
    if key not in _OWN_DF:
        code = 106 + len(_OWN_DF)
        if code >= 115:
            code += 1
        _OWN_DF[key] = code
    return _OWN_DF[key]


def own_type_name(e):
    short = DATA_TYPES[e.data_type][2]
    if e.unit:
        return "%s, %s" % (UNITS.get(e.unit, ("", "", e.unit, 0))[0] or e.unit, short)
    return short


# ----------------------------------------------------------------------------------------------
# The repository binding tables: the system's own vocabulary.

RD_NAMES = """RD_NONE RD_AltitudeWGS84 RD_ArrivalCircleEntered RD_AtmosphericPressure
RD_BatteryCaseTemp RD_BatteryCurrent RD_BatteryVoltage RD_BearingOriginToDestWpt
RD_BearingToDestWpt RD_COG RD_CalculationType RD_Date RD_DatumAltitudeDelta
RD_DatumLatitudeDelta RD_DatumLocalCode RD_DatumLongitudeDelta RD_DatumReferenceCode
RD_DistanceSinceReset RD_DistanceToDestWpt RD_DistanceTotal RD_DistanceWaterRefSinceReset
RD_DistanceWaterRefTotal RD_ETADate RD_ETATime RD_EngineAlternatorPotential
RD_EngineBoostPressure RD_EngineCoolantPressure RD_EngineDiscreteStatus1
RD_EngineDiscreteStatus2 RD_EngineFuelPressure RD_EngineFuelRate RD_EngineOilPressure
RD_EngineOilTemp RD_EnginePercentLoad RD_EnginePercentTorque RD_EngineRatedSpeed
RD_EngineSpeedRPM RD_EngineTemp RD_EngineTiltTrim RD_EngineTotalHours RD_EngineTripFuelEconomy
RD_EngineTripFuelEconomyInst RD_EngineTripFuelRateAverage RD_EngineTripFuelUsed RD_EngineVIN
RD_FluidLevel RD_GNSSGeoidalSeparation RD_GNSSHDOP RD_GNSSIntegrity RD_GNSS_NumDiffRefStations
RD_GNSSNumSVsInUse RD_GNSSNumSVsInView RD_GNSSOpMode RD_GNSSPDOP RD_GNSSQualityMethod
RD_GNSSRangeResidualMode RD_GNSSSetMode RD_GNSSSystemType RD_GNSSTDOP RD_GNSSVDOP
RD_GNSS_DiffRefStationAge RD_GNSS_DiffRefStationID RD_GNSS_DiffRefStationType
RD_GNSS_SatAzimuth RD_GNSS_SatElevation RD_GNSS_SatPRN RD_GNSS_SatPRNStatus
RD_GNSS_SatRangeResidual RD_GNSS_SatSNR RD_GNSS_SatSolutionLookup RD_HeadingSensor
RD_HeadingToSteer RD_Humidity RD_LatitudeWGS84 RD_LocalTimeOffset RD_LongitudeWGS84
RD_MagneticDeviation RD_MagneticVariation RD_PerpendicularCrossed RD_Pitch RD_RateOfTurn RD_Roll
RD_RudderAngle RD_SOG RD_SetDriftDir RD_SetDriftSpeed RD_SpeedGroundLongitudinal
RD_SpeedGroundTransverse RD_SpeedGroundTransverseStern RD_SpeedWaterLongitudinal
RD_SpeedWaterReferenced RD_SpeedWaterTransverse RD_SpeedWaterTransverseStern RD_TankCapacity
RD_Temperature RD_TimeSource RD_TransmissionDiscreteStatus RD_TransmissionGear
RD_TransmissionOilPressure RD_TransmissionOilTemp RD_UTC RD_UTCLocalOffset RD_WaterDepth
RD_WaterDepthOffset RD_WaterDepthRange RD_WindDirection RD_WindSpeed RD_WptClosingVelocity
RD_WptDestLatitudeWGS84 RD_WptDestLongitudeWGS84 RD_WptIDDest RD_WptIDOrigin RD_XTE
RD_XTEPosMode RD_Yaw RD_HeadingPosMode RD_GNSS_SatelliteId RD_GNSS_SignalId
RD_ArrivalCircleRadius RD_VariationSource RD_DirectionToSteer""".split()
RD_NAMES += ["RD_Unused_Dummy%d" % i for i in range(121, 145)]
RD_NAMES += """RD_GNSSPRES_RMSStdDevRange RD_GNSSPRES_StdDevMajorErrorEllipse
RD_GNSSPRES_StdDevMinorErrorEllipse RD_GNSSPRES_OrientationErrorEllipse
RD_GNSSPRES_StdDevLatitudeError RD_GNSSPRES_StdDevLongitudeError RD_GNSSPRES_StdDevAltitudeError
RD_DSC_CommunicationTypeOrSecondTelecommand RD_DSC_TimeOrTelephoneNumber
RD_DSC_PositionOrChannelFrequency RD_DSC_NatureOfDistress RD_DSC_ExpansionFieldData
RD_DSC_ExpansionFieldSymbol RD_DSC_EquipmentAssignedMessageID RD_DSC_DateOfRxOrTx
RD_DSC_TimeOfRxOrTx RD_DSC_CallingTxFrequencyOrChannel RD_DSC_CallingRxFrequencyOrChannel
RD_DSC_ExpansionEnabled RD_DSC_EosSymbol RD_DSC_MMSIOfShipInDistress RD_DSC_UTCTimeOfPosition
RD_DSC_LongitudeOfVesselReported RD_DSC_LatitudeOfVesselReported RD_DSC_DataSetText
RD_DSC_TelephoneNumber RD_DSC_ProposedTxFreqOrChannel RD_DSC_ProposedRxFreqOrChannel
RD_DSC_SubsequentCommunicationOrSecondTelecommand RD_DSC_NatureOfDistressOrFirstTelecommand
RD_DSC_MessageAddress RD_DSC_CategorySymbol RD_DSC_FormatSymbol RD_AIS_BinaryDataFlag
RD_AIS_DestinationIndicator RD_AIS_DestID2 RD_AIS_DestID3 RD_AIS_DestID2_SeqNum RD_AIS_DestID4
RD_AIS_DestID3_SeqNum RD_AIS_DestID4_SeqNum RD_AIS_Altitude RD_AIS_AssignedModeFlag
RD_AIS_AToNName RD_AIS_AtoNStatus RD_AIS_AToNType RD_AIS_Beam RD_AIS_BinaryDataField1
RD_AIS_BinaryDataFieldSize1 RD_AIS_BinaryDataFieldSize2 RD_AIS_BinaryDataFieldSize3
RD_AIS_BinaryDataFieldSize4 RD_AIS_BinaryDataFieldSize5 RD_AIS_CallSign RD_AIS_ClassBBandFlag
RD_AIS_ClassBDisplayFlag RD_AIS_ClassBDSCFlag RD_AIS_ClassBMsg22Flag RD_AIS_ClassBUnitFlag
RD_AIS_COG RD_AIS_CommStateSelFlag RD_AIS_CommunicationState RD_AIS_DestID1
RD_AIS_DestID1_SeqNum RD_AIS_Destination RD_AIS_Draft RD_AIS_DTE RD_AIS_EPFDeviceType
RD_AIS_EstimatedArrivalDate RD_AIS_EstimatedArrivalTime RD_AIS_HeadingTrue RD_AIS_IMO_ID
RD_AIS_LatitudeWGS84 RD_AIS_Length RD_AIS_LongitudeWGS84 RD_AIS_MessageID RD_AIS_MessagePartNum
RD_AIS_ModeFlag RD_AIS_MotherMMSI RD_AIS_Name RD_AIS_NavStatus RD_AIS_OffPositionIndicator
RD_AIS_PositionAccuracy RD_AIS_PositionDate RD_AIS_PositionRefAft RD_AIS_PositionRefStarboard
RD_AIS_PositionTime RD_AIS_RAIMFlag RD_AIS_RateOfTurn RD_AIS_RepeatIndicator
RD_AIS_RetransmitFlag RD_AIS_SafetyRelatedText RD_AIS_SequenceNumber RD_AIS_ShipOrCargoType
RD_AIS_SOG RD_AIS_SpareBits1 RD_AIS_SpareBits2 RD_AIS_SpareBits3 RD_AIS_SpecialManoeuvre
RD_AIS_TimeStamp RD_AIS_TransceiverInfo RD_AIS_unused2 RD_AIS_unused4 RD_AIS_unused6
RD_AIS_UserID RD_AIS_UTC_Date RD_AIS_UTC_Time RD_AIS_VendorID RD_AIS_Version
RD_AIS_VirtualAtoNFlag""".split()
assert len(RD_NAMES) == 255, len(RD_NAMES)
RD = {name: i for i, name in enumerate(RD_NAMES)}

# Descriptions the system's texts give; the others are made from the name.
RD_DESCRIPTIONS = {
    "RD_NONE": "Default - no datatype specified",
    "RD_EngineBoostPressure": "Engine Boost Pressure",
    "RD_EngineCoolantPressure": "Engine Coolant Pressure",
    "RD_EngineFuelPressure": "Engine Fuel Pressure",
    "RD_EngineOilPressure": "Engine Oil Pressure",
    "RD_EngineOilTemp": "Engine Oil Temperature",
    "RD_EngineTemp": "Engine Temperature",
    "RD_EngineTiltTrim": "Engine Tilt/Trim",
    "RD_FluidLevel": "Fluid Level",
    "RD_TransmissionOilPressure": "Transmission Oil Pressure",
    "RD_TransmissionOilTemp": "Transmission Oil Temperature",
}

# Each type's value format is that of one PGN field (its data dictionary row): type ->
# (PGN, field number). Types without a PGN field of their own borrow one of the same format.
RD_SOURCE_FIELD = {
    "RD_NONE": None,
    "RD_AltitudeWGS84": (129029, 5), "RD_ArrivalCircleEntered": (129284, 4),
    "RD_AtmosphericPressure": (130310, 3), "RD_BatteryCaseTemp": (127508, 3),
    "RD_BatteryCurrent": (127508, 2), "RD_BatteryVoltage": (127508, 1),
    "RD_BearingOriginToDestWpt": (129284, 8), "RD_BearingToDestWpt": (129284, 9),
    "RD_COG": (129026, 3), "RD_CalculationType": (129284, 5), "RD_Date": (129033, 0),
    "RD_DatumAltitudeDelta": (129044, 3), "RD_DatumLatitudeDelta": (129044, 1),
    "RD_DatumLocalCode": (129044, 0), "RD_DatumLongitudeDelta": (129044, 2),
    "RD_DatumReferenceCode": (129044, 4), "RD_DistanceSinceReset": (128275, 3),
    "RD_DistanceToDestWpt": (129284, 1), "RD_DistanceTotal": (128275, 2),
    "RD_DistanceWaterRefSinceReset": (128275, 3), "RD_DistanceWaterRefTotal": (128275, 2),
    "RD_ETADate": (129284, 7), "RD_ETATime": (129284, 6),
    "RD_EngineAlternatorPotential": (127489, 4), "RD_EngineBoostPressure": (127488, 2),
    "RD_EngineCoolantPressure": (127489, 7), "RD_EngineDiscreteStatus1": (127489, 10),
    "RD_EngineDiscreteStatus2": (127489, 11), "RD_EngineFuelPressure": (127489, 8),
    "RD_EngineFuelRate": (127489, 5), "RD_EngineOilPressure": (127489, 1),
    "RD_EngineOilTemp": (127489, 2), "RD_EnginePercentLoad": (127489, 12),
    "RD_EnginePercentTorque": (127489, 13), "RD_EngineRatedSpeed": (127498, 1),
    "RD_EngineSpeedRPM": (127488, 1), "RD_EngineTemp": (127489, 3),
    "RD_EngineTiltTrim": (127488, 3), "RD_EngineTotalHours": (127489, 6),
    "RD_EngineTripFuelEconomy": (127497, 3), "RD_EngineTripFuelEconomyInst": (127497, 4),
    "RD_EngineTripFuelRateAverage": (127497, 2), "RD_EngineTripFuelUsed": (127497, 1),
    "RD_EngineVIN": (127498, 2), "RD_FluidLevel": (127505, 2),
    "RD_GNSSGeoidalSeparation": (129029, 13), "RD_GNSSHDOP": (129029, 11),
    "RD_GNSSIntegrity": (129029, 8), "RD_GNSS_NumDiffRefStations": (129029, 14),
    "RD_GNSSNumSVsInUse": (129029, 10), "RD_GNSSNumSVsInView": (129540, 3),
    "RD_GNSSOpMode": (129539, 2), "RD_GNSSPDOP": (129029, 12),
    "RD_GNSSQualityMethod": (129029, 7), "RD_GNSSRangeResidualMode": (129540, 1),
    "RD_GNSSSetMode": (129539, 1), "RD_GNSSSystemType": (129029, 6), "RD_GNSSTDOP": (129539, 6),
    "RD_GNSSVDOP": (129539, 5), "RD_GNSS_DiffRefStationAge": (129029, 17),
    "RD_GNSS_DiffRefStationID": (129029, 16), "RD_GNSS_DiffRefStationType": (129029, 15),
    "RD_GNSS_SatAzimuth": (129540, 6), "RD_GNSS_SatElevation": (129540, 5),
    "RD_GNSS_SatPRN": (129540, 4), "RD_GNSS_SatPRNStatus": (129540, 9),
    "RD_GNSS_SatRangeResidual": (129540, 8), "RD_GNSS_SatSNR": (129540, 7),
    "RD_GNSS_SatSolutionLookup": (129540, 4), "RD_HeadingSensor": (127250, 1),
    "RD_HeadingToSteer": (127237, 10), "RD_Humidity": (130311, 4),
    "RD_LatitudeWGS84": (129025, 0), "RD_LocalTimeOffset": (129033, 2),
    "RD_LongitudeWGS84": (129025, 1), "RD_MagneticDeviation": (127250, 2),
    "RD_MagneticVariation": (127250, 3), "RD_PerpendicularCrossed": (129284, 3),
    "RD_Pitch": (127257, 2), "RD_RateOfTurn": (127251, 1), "RD_Roll": (127257, 3),
    "RD_RudderAngle": (127245, 4), "RD_SOG": (129026, 4), "RD_SetDriftDir": (129291, 3),
    "RD_SetDriftSpeed": (129291, 4), "RD_SpeedGroundLongitudinal": (130578, 2),
    "RD_SpeedGroundTransverse": (130578, 3), "RD_SpeedGroundTransverseStern": (130578, 5),
    "RD_SpeedWaterLongitudinal": (130578, 0), "RD_SpeedWaterReferenced": (128259, 1),
    "RD_SpeedWaterTransverse": (130578, 1), "RD_SpeedWaterTransverseStern": (130578, 4),
    "RD_TankCapacity": (127505, 3), "RD_Temperature": (130312, 3), "RD_TimeSource": (126992, 1),
    "RD_TransmissionDiscreteStatus": (127493, 5), "RD_TransmissionGear": (127493, 1),
    "RD_TransmissionOilPressure": (127493, 3), "RD_TransmissionOilTemp": (127493, 4),
    "RD_UTC": (126992, 4), "RD_UTCLocalOffset": (129033, 2), "RD_WaterDepth": (128267, 1),
    "RD_WaterDepthOffset": (128267, 2), "RD_WaterDepthRange": (128267, 3),
    "RD_WindDirection": (130306, 2), "RD_WindSpeed": (130306, 1),
    "RD_WptClosingVelocity": (129284, 14), "RD_WptDestLatitudeWGS84": (129284, 12),
    "RD_WptDestLongitudeWGS84": (129284, 13), "RD_WptIDDest": (129284, 11),
    "RD_WptIDOrigin": (129284, 10), "RD_XTE": (129283, 4), "RD_XTEPosMode": (129283, 1),
    "RD_Yaw": (127257, 1), "RD_HeadingPosMode": (130577, 0), "RD_GNSS_SatelliteId": (129540, 4),
    "RD_GNSS_SignalId": (129540, 4), "RD_ArrivalCircleRadius": (129283, 4),
    "RD_VariationSource": (127258, 1), "RD_DirectionToSteer": (127237, 8),
    "RD_GNSSPRES_RMSStdDevRange": (129547, 1), "RD_GNSSPRES_StdDevMajorErrorEllipse": (129547, 2),
    "RD_GNSSPRES_StdDevMinorErrorEllipse": (129547, 3),
    "RD_GNSSPRES_OrientationErrorEllipse": (129547, 4),
    "RD_GNSSPRES_StdDevLatitudeError": (129547, 5), "RD_GNSSPRES_StdDevLongitudeError": (129547, 6),
    "RD_GNSSPRES_StdDevAltitudeError": (129547, 7),
    "RD_DSC_CommunicationTypeOrSecondTelecommand": (129808, 4),
    "RD_DSC_TimeOrTelephoneNumber": (129808, 7), "RD_DSC_PositionOrChannelFrequency": (129808, 5),
    "RD_DSC_NatureOfDistress": (129808, 3), "RD_DSC_ExpansionFieldData": (129808, 21),
    "RD_DSC_ExpansionFieldSymbol": (129808, 20), "RD_DSC_EquipmentAssignedMessageID": (129808, 19),
    "RD_DSC_DateOfRxOrTx": (129808, 18), "RD_DSC_TimeOfRxOrTx": (129808, 17),
    "RD_DSC_CallingTxFrequencyOrChannel": (129808, 16),
    "RD_DSC_CallingRxFrequencyOrChannel": (129808, 15), "RD_DSC_ExpansionEnabled": (129808, 13),
    "RD_DSC_EosSymbol": (129808, 12), "RD_DSC_MMSIOfShipInDistress": (129808, 11),
    "RD_DSC_UTCTimeOfPosition": (129808, 10), "RD_DSC_LongitudeOfVesselReported": (129808, 9),
    "RD_DSC_LatitudeOfVesselReported": (129808, 8), "RD_DSC_DataSetText": (129808, 7),
    "RD_DSC_TelephoneNumber": (129808, 7), "RD_DSC_ProposedTxFreqOrChannel": (129808, 6),
    "RD_DSC_ProposedRxFreqOrChannel": (129808, 5),
    "RD_DSC_SubsequentCommunicationOrSecondTelecommand": (129808, 4),
    "RD_DSC_NatureOfDistressOrFirstTelecommand": (129808, 3), "RD_DSC_MessageAddress": (129808, 2),
    "RD_DSC_CategorySymbol": (129808, 1), "RD_DSC_FormatSymbol": (129808, 0),
    "RD_AIS_BinaryDataFlag": (129811, 5), "RD_AIS_DestinationIndicator": (129811, 4),
    "RD_AIS_DestID2": (129795, 6), "RD_AIS_DestID3": (129795, 6), "RD_AIS_DestID4": (129795, 6),
    "RD_AIS_DestID2_SeqNum": (129796, 7), "RD_AIS_DestID3_SeqNum": (129796, 7),
    "RD_AIS_DestID4_SeqNum": (129796, 7), "RD_AIS_Altitude": (129798, 12),
    "RD_AIS_AssignedModeFlag": (129041, 15), "RD_AIS_AToNName": (129041, 22),
    "RD_AIS_AtoNStatus": (129041, 19), "RD_AIS_AToNType": (129041, 12),
    "RD_AIS_Beam": (129794, 8), "RD_AIS_BinaryDataField1": (129795, 11),
    "RD_AIS_BinaryDataFieldSize1": (129795, 10), "RD_AIS_BinaryDataFieldSize2": (129795, 10),
    "RD_AIS_BinaryDataFieldSize3": (129795, 10), "RD_AIS_BinaryDataFieldSize4": (129795, 10),
    "RD_AIS_BinaryDataFieldSize5": (129795, 10), "RD_AIS_CallSign": (129794, 4),
    "RD_AIS_ClassBBandFlag": (129039, 18), "RD_AIS_ClassBDisplayFlag": (129039, 16),
    "RD_AIS_ClassBDSCFlag": (129039, 17), "RD_AIS_ClassBMsg22Flag": (129039, 19),
    "RD_AIS_ClassBUnitFlag": (129039, 15), "RD_AIS_COG": (129038, 8),
    "RD_AIS_CommStateSelFlag": (129812, 10), "RD_AIS_CommunicationState": (129038, 10),
    "RD_AIS_DestID1": (129795, 6), "RD_AIS_DestID1_SeqNum": (129795, 5),
    "RD_AIS_Destination": (129794, 14), "RD_AIS_Draft": (129794, 13), "RD_AIS_DTE": (129794, 17),
    "RD_AIS_EPFDeviceType": (129794, 16), "RD_AIS_EstimatedArrivalDate": (129794, 11),
    "RD_AIS_EstimatedArrivalTime": (129794, 12), "RD_AIS_HeadingTrue": (129038, 12),
    "RD_AIS_IMO_ID": (129794, 3), "RD_AIS_LatitudeWGS84": (129038, 4),
    "RD_AIS_Length": (129794, 7), "RD_AIS_LongitudeWGS84": (129038, 3),
    "RD_AIS_MessageID": (129038, 0), "RD_AIS_MessagePartNum": (129796, 7),
    "RD_AIS_ModeFlag": (129039, 20), "RD_AIS_MotherMMSI": (129810, 10),
    "RD_AIS_Name": (129794, 5), "RD_AIS_NavStatus": (129038, 14),
    "RD_AIS_OffPositionIndicator": (129041, 13), "RD_AIS_PositionAccuracy": (129038, 5),
    "RD_AIS_PositionDate": (129793, 11), "RD_AIS_PositionRefAft": (129794, 10),
    "RD_AIS_PositionRefStarboard": (129794, 9), "RD_AIS_PositionTime": (129793, 8),
    "RD_AIS_RAIMFlag": (129038, 6), "RD_AIS_RateOfTurn": (129038, 13),
    "RD_AIS_RepeatIndicator": (129038, 1), "RD_AIS_RetransmitFlag": (129795, 8),
    "RD_AIS_SafetyRelatedText": (129802, 6), "RD_AIS_SequenceNumber": (129795, 5),
    "RD_AIS_ShipOrCargoType": (129794, 6), "RD_AIS_SOG": (129038, 9),
    "RD_AIS_SpareBits1": (129039, 13), "RD_AIS_SpareBits2": (129039, 13),
    "RD_AIS_SpareBits3": (129039, 13), "RD_AIS_SpecialManoeuvre": (129038, 15),
    "RD_AIS_TimeStamp": (129038, 7), "RD_AIS_TransceiverInfo": (129038, 11),
    "RD_AIS_unused2": (129038, 16), "RD_AIS_unused4": (129038, 16), "RD_AIS_unused6": (129038, 16),
    "RD_AIS_UserID": (129038, 2), "RD_AIS_UTC_Date": (129793, 11),
    "RD_AIS_UTC_Time": (129793, 8), "RD_AIS_VendorID": (129810, 4),
    "RD_AIS_Version": (129794, 15), "RD_AIS_VirtualAtoNFlag": (129041, 14),
}

# Value sizes of the text and binary types (the others follow their data type).
RD_VALUE_SIZES = {
    "RD_DatumLocalCode": 4, "RD_DatumReferenceCode": 4, "RD_EngineVIN": 17,
    "RD_DSC_MessageAddress": 5, "RD_DSC_MMSIOfShipInDistress": 5,
    "RD_DSC_ProposedRxFreqOrChannel": 6, "RD_DSC_ProposedTxFreqOrChannel": 6,
    "RD_DSC_CallingRxFrequencyOrChannel": 6, "RD_DSC_CallingTxFrequencyOrChannel": 6,
    "RD_DSC_PositionOrChannelFrequency": 12, "RD_DSC_TimeOrTelephoneNumber": 16,
    "RD_DSC_TelephoneNumber": 16, "RD_DSC_ExpansionFieldData": 16, "RD_DSC_DataSetText": 16,
    "RD_AIS_Name": 20, "RD_AIS_AToNName": 34, "RD_AIS_CallSign": 7, "RD_AIS_Destination": 20,
    "RD_AIS_VendorID": 7, "RD_AIS_SafetyRelatedText": 156, "RD_AIS_BinaryDataField1": 127,
    "RD_AIS_CommunicationState": 4, "RD_AIS_AtoNStatus": 1,
}

ENGINE_TYPES = [n for n in RD_NAMES[24:45]]
TRANSMISSION_TYPES = ["RD_TransmissionDiscreteStatus", "RD_TransmissionGear",
                      "RD_TransmissionOilPressure", "RD_TransmissionOilTemp"]
SATELLITE_ARRAYS = ["RD_GNSS_SatAzimuth", "RD_GNSS_SatElevation", "RD_GNSS_SatPRN",
                    "RD_GNSS_SatPRNStatus", "RD_GNSS_SatRangeResidual", "RD_GNSS_SatSNR",
                    "RD_GNSS_SatSolutionLookup"]
REF_STATIONS = ["RD_GNSS_DiffRefStationAge", "RD_GNSS_DiffRefStationID",
                "RD_GNSS_DiffRefStationType"]
REFERENCE_KINDS = {
    "RD_BearingOriginToDestWpt": 1, "RD_BearingToDestWpt": 1, "RD_COG": 1,
    "RD_HeadingSensor": 1, "RD_HeadingToSteer": 1, "RD_SetDriftDir": 1, "RD_HeadingPosMode": 1,
    "RD_FluidLevel": 2, "RD_TankCapacity": 2, "RD_Humidity": 3, "RD_Temperature": 4,
    "RD_WindDirection": 5, "RD_WindSpeed": 5,
}


def rd_group(name):
    if name in ENGINE_TYPES:
        return "Engine"
    if name in TRANSMISSION_TYPES:
        return "Transmission"
    if name in SATELLITE_ARRAYS or name in ("RD_GNSS_SatelliteId", "RD_GNSS_SignalId"):
        return "GNSS_Sats"
    if name in REF_STATIONS or name == "RD_GNSS_NumDiffRefStations":
        return "GNSS_RefStations"
    if name.startswith("RD_GNSS"):
        return "GNSS"
    if name.startswith("RD_AIS_"):
        return "AIS"
    if name.startswith("RD_DSC_"):
        return "DSC"
    if name.startswith("RD_Datum"):
        return "Datum"
    if name.startswith("RD_Battery"):
        return "DC"
    if name in ("RD_FluidLevel", "RD_TankCapacity"):
        return "Fluid"
    if name in ("RD_HeadingToSteer", "RD_DirectionToSteer", "RD_HeadingPosMode"):
        return "HTC"
    return ""


def rd_description(name):
    if name in RD_DESCRIPTIONS:
        return RD_DESCRIPTIONS[name]
    if name.startswith("RD_Unused_Dummy"):
        return "Unused placeholder"
    words = name[3:].replace("_", " ")
    words = re.sub(r"(?<=[a-z0-9])(?=[A-Z])", " ", words)
    words = re.sub(r"(?<=[A-Z])(?=[A-Z][a-z])", " ", words).replace("S Vs", "SVs")
    return re.sub(r"\s+", " ", words).strip()


# Reference value table: (value, kind, name). Kind 0 row 0 is the null reference.
REFERENCE_VALUES = [(255, 0, "Special 'Null' reference detail value"),
                    (0, 1, "True"), (1, 1, "Magnetic"),
                    (0, 2, "Fuel"), (1, 2, "Water"), (2, 2, "Gray water"), (3, 2, "Live well"),
                    (4, 2, "Oil"), (5, 2, "Black Water (Sewage)"),
                    (0, 3, "Sea"), (1, 3, "Outside"), (2, 3, "Reserved")]
# Temperature sources 0-14: the public names without their trailing "Temperature", except
# the last, which the system's texts name in full.
TEMPERATURE_SOURCES = ["Sea", "Outside", "Inside", "Engine Room", "Main Cabin", "Live Well",
                       "Bait Well", "Refrigeration", "Heating System", "Dew Point",
                       "Apparent Wind Chill", "Theoretical Wind Chill", "Heat Index", "Freezer",
                       "Exhaust Gas Temperature"]
REFERENCE_VALUES += [(i, 4, t) for i, t in enumerate(TEMPERATURE_SOURCES)]
WIND_REFERENCES = ["True (ground referenced to North)",
                   "Magnetic (ground referenced to Magnetic North)", "Apparent",
                   "True (boat referenced)", "True (water referenced)"]
REFERENCE_VALUES += [(i, 5, t) for i, t in enumerate(WIND_REFERENCES)]
assert len(REFERENCE_VALUES) == 32


def reference_kind_ranges():
    ranges = []
    for kind in range(6):
        rows = [i for i, r in enumerate(REFERENCE_VALUES) if r[1] == kind]
        ranges.append((rows[0], len(rows)))
    return ranges


# PGN field repository map: PGN -> list of (field number, type, options). Options: r = the
# reference field, f = fixed reference, i = instance field, c = critical, v = counts towards
# the valid-field count (default 1), n = the null check: all ones reads "not available" and
# all ones - 1 "out of range" (default: 1 for bit fields of 2 bits or more whose lookup or
# range gives neither code a meaning, Generator.meaningful_top_codes). A field without it
# hands every code on to the repository and the AIS sentences. The message texts read a
# field's own top codes whether it is bound or not: the gear's 2 ("Reverse") is a value and its
# 3 "not available", every code of the AIS repeat indicator and of the 2-bit sequence numbers
# is a value.
M = collections.OrderedDict()
M[126992] = [(1, "RD_TimeSource", dict(n=1)), (3, "RD_Date", dict(c=1)), (4, "RD_UTC", dict(c=1))]
M[127233] = [(9, "RD_LatitudeWGS84", {}), (10, "RD_LongitudeWGS84", {}),
             (13, "RD_COG", dict(r=11)), (14, "RD_SOG", {})]
M[127237] = [(4, "RD_HeadingPosMode", dict(v=0)), (8, "RD_DirectionToSteer", {}),
             (9, "RD_RudderAngle", {}), (10, "RD_HeadingToSteer", dict(r=6, c=1)),
             (17, "RD_HeadingSensor", dict(r=6))]
M[127245] = [(4, "RD_RudderAngle", dict(i=0, c=1))]
M[127250] = [(1, "RD_HeadingSensor", dict(r=4, c=1)), (2, "RD_MagneticDeviation", {}),
             (3, "RD_MagneticVariation", {})]
M[127251] = [(1, "RD_RateOfTurn", dict(c=1))]
M[127257] = [(1, "RD_Yaw", {}), (2, "RD_Pitch", {}), (3, "RD_Roll", {})]
M[127258] = [(1, "RD_VariationSource", {}), (4, "RD_MagneticVariation", dict(c=1))]
M[127488] = [(1, "RD_EngineSpeedRPM", dict(i=0, c=1)), (2, "RD_EngineBoostPressure", dict(i=0)),
             (3, "RD_EngineTiltTrim", dict(i=0))]
M[127489] = [(1, "RD_EngineOilPressure", dict(i=0)), (2, "RD_EngineOilTemp", dict(i=0)),
             (3, "RD_EngineTemp", dict(i=0)), (4, "RD_EngineAlternatorPotential", dict(i=0)),
             (5, "RD_EngineFuelRate", dict(i=0)), (6, "RD_EngineTotalHours", dict(i=0)),
             (7, "RD_EngineCoolantPressure", dict(i=0)), (8, "RD_EngineFuelPressure", dict(i=0)),
             (10, "RD_EngineDiscreteStatus1", dict(i=0, n=0)),
             (11, "RD_EngineDiscreteStatus2", dict(i=0, n=0)),
             (12, "RD_EnginePercentLoad", dict(i=0)), (13, "RD_EnginePercentTorque", dict(i=0))]
M[127493] = [(1, "RD_TransmissionGear", dict(i=0, c=1)),
             (3, "RD_TransmissionOilPressure", dict(i=0)),
             (4, "RD_TransmissionOilTemp", dict(i=0)),
             (5, "RD_TransmissionDiscreteStatus", dict(i=0, n=0))]
M[127497] = [(1, "RD_EngineTripFuelUsed", dict(i=0)),
             (2, "RD_EngineTripFuelRateAverage", dict(i=0)),
             (3, "RD_EngineTripFuelEconomy", dict(i=0)),
             (4, "RD_EngineTripFuelEconomyInst", dict(i=0))]
M[127498] = [(1, "RD_EngineRatedSpeed", dict(i=0)), (2, "RD_EngineVIN", dict(i=0))]
M[127505] = [(2, "RD_FluidLevel", dict(r=1, i=0, c=1)), (3, "RD_TankCapacity", dict(r=1, i=0))]
M[127508] = [(1, "RD_BatteryVoltage", dict(i=0, c=1)), (2, "RD_BatteryCurrent", dict(i=0)),
             (3, "RD_BatteryCaseTemp", dict(i=0))]
M[128259] = [(1, "RD_SpeedWaterReferenced", dict(c=1))]
M[128267] = [(1, "RD_WaterDepth", dict(c=1)), (2, "RD_WaterDepthOffset", {}),
             (3, "RD_WaterDepthRange", {})]
M[128275] = [(0, "RD_Date", dict(v=0)), (1, "RD_UTC", dict(v=0)),
             (2, "RD_DistanceWaterRefTotal", dict(c=1)),
             (3, "RD_DistanceWaterRefSinceReset", {})]
M[129025] = [(0, "RD_LatitudeWGS84", dict(c=1)), (1, "RD_LongitudeWGS84", dict(c=1))]
M[129026] = [(3, "RD_COG", dict(r=1, c=1)), (4, "RD_SOG", dict(c=1))]
M[129029] = [(1, "RD_Date", {}), (2, "RD_UTC", {}), (3, "RD_LatitudeWGS84", dict(c=1)),
             (4, "RD_LongitudeWGS84", dict(c=1)), (5, "RD_AltitudeWGS84", {}),
             (6, "RD_GNSSSystemType", {}), (7, "RD_GNSSQualityMethod", dict(c=1)),
             (8, "RD_GNSSIntegrity", {}), (10, "RD_GNSSNumSVsInUse", {}), (11, "RD_GNSSHDOP", {}),
             (12, "RD_GNSSPDOP", {}), (13, "RD_GNSSGeoidalSeparation", {}),
             (14, "RD_GNSS_NumDiffRefStations", {}), (15, "RD_GNSS_DiffRefStationType", {}),
             (16, "RD_GNSS_DiffRefStationID", {}), (17, "RD_GNSS_DiffRefStationAge", {})]
M[129033] = [(0, "RD_Date", dict(c=1)), (1, "RD_UTC", dict(c=1)),
             (2, "RD_LocalTimeOffset", {})]
M[129044] = [(0, "RD_DatumLocalCode", dict(c=1)), (1, "RD_DatumLatitudeDelta", {}),
             (2, "RD_DatumLongitudeDelta", {}), (3, "RD_DatumAltitudeDelta", {}),
             (4, "RD_DatumReferenceCode", {})]
M[129283] = [(1, "RD_XTEPosMode", {}), (4, "RD_XTE", dict(c=1))]
M[129284] = [(1, "RD_DistanceToDestWpt", dict(c=1)), (3, "RD_PerpendicularCrossed", {}),
             (4, "RD_ArrivalCircleEntered", {}), (5, "RD_CalculationType", {}),
             (6, "RD_ETATime", {}), (7, "RD_ETADate", {}),
             (8, "RD_BearingOriginToDestWpt", dict(r=2)), (9, "RD_BearingToDestWpt", dict(r=2)),
             (10, "RD_WptIDOrigin", {}), (11, "RD_WptIDDest", {}),
             (12, "RD_WptDestLatitudeWGS84", {}), (13, "RD_WptDestLongitudeWGS84", {}),
             (14, "RD_WptClosingVelocity", {})]
M[129291] = [(3, "RD_SetDriftDir", dict(r=1, c=1)), (4, "RD_SetDriftSpeed", dict(c=1))]
M[129539] = [(1, "RD_GNSSSetMode", {}), (2, "RD_GNSSOpMode", dict(c=1)), (4, "RD_GNSSHDOP", {}),
             (5, "RD_GNSSVDOP", {}), (6, "RD_GNSSTDOP", {})]
M[129540] = [(1, "RD_GNSSRangeResidualMode", {}), (3, "RD_GNSSNumSVsInView", dict(c=1)),
             (4, "RD_GNSS_SatPRN", {}), (5, "RD_GNSS_SatElevation", {}),
             (6, "RD_GNSS_SatAzimuth", {}), (7, "RD_GNSS_SatSNR", {}),
             (8, "RD_GNSS_SatRangeResidual", {}), (9, "RD_GNSS_SatPRNStatus", {})]
M[129547] = [(1, "RD_GNSSPRES_RMSStdDevRange", {}),
             (2, "RD_GNSSPRES_StdDevMajorErrorEllipse", {}),
             (3, "RD_GNSSPRES_StdDevMinorErrorEllipse", {}),
             (4, "RD_GNSSPRES_OrientationErrorEllipse", {}),
             (5, "RD_GNSSPRES_StdDevLatitudeError", {}),
             (6, "RD_GNSSPRES_StdDevLongitudeError", {}),
             (7, "RD_GNSSPRES_StdDevAltitudeError", {})]
M[130306] = [(1, "RD_WindSpeed", dict(r=3, c=1)), (2, "RD_WindDirection", dict(r=3, c=1))]
M[130310] = [(1, "RD_Temperature", dict(f=0)), (2, "RD_Temperature", dict(f=1)),
             (3, "RD_AtmosphericPressure", {})]
M[130311] = [(3, "RD_Temperature", dict(r=1)), (4, "RD_Humidity", dict(r=2)),
             (5, "RD_AtmosphericPressure", {})]
M[130312] = [(3, "RD_Temperature", dict(r=2, c=1))]
M[130313] = [(3, "RD_Humidity", dict(r=2, c=1))]
M[130314] = [(3, "RD_AtmosphericPressure", dict(c=1))]
M[130316] = [(3, "RD_Temperature", dict(r=2, c=1))]
M[130577] = [(0, "RD_HeadingPosMode", dict(v=0)), (4, "RD_COG", dict(r=1)), (5, "RD_SOG", {}),
             (6, "RD_HeadingSensor", dict(r=1)), (7, "RD_SpeedWaterReferenced", {}),
             (8, "RD_SetDriftDir", dict(r=1)), (9, "RD_SetDriftSpeed", {})]
M[130578] = [(0, "RD_SpeedWaterLongitudinal", dict(c=1)), (1, "RD_SpeedWaterTransverse", {}),
             (2, "RD_SpeedGroundLongitudinal", {}), (3, "RD_SpeedGroundTransverse", {}),
             (4, "RD_SpeedWaterTransverseStern", {}), (5, "RD_SpeedGroundTransverseStern", {})]
# DSC and AIS PGNs: their types are not kept but handed to the decoded-item sink.
M[129808] = [(0, "RD_DSC_FormatSymbol", {}), (1, "RD_DSC_CategorySymbol", {}),
             (2, "RD_DSC_MessageAddress", {}), (3, "RD_DSC_NatureOfDistressOrFirstTelecommand", {}),
             (4, "RD_DSC_SubsequentCommunicationOrSecondTelecommand", {}),
             (5, "RD_DSC_ProposedRxFreqOrChannel", {}), (6, "RD_DSC_ProposedTxFreqOrChannel", {}),
             (7, "RD_DSC_TelephoneNumber", {}), (8, "RD_DSC_LatitudeOfVesselReported", {}),
             (9, "RD_DSC_LongitudeOfVesselReported", {}), (10, "RD_DSC_UTCTimeOfPosition", {}),
             (11, "RD_DSC_MMSIOfShipInDistress", {}), (12, "RD_DSC_EosSymbol", {}),
             (13, "RD_DSC_ExpansionEnabled", {}), (15, "RD_DSC_CallingRxFrequencyOrChannel", {}),
             (16, "RD_DSC_CallingTxFrequencyOrChannel", {}), (17, "RD_DSC_TimeOfRxOrTx", {}),
             (18, "RD_DSC_DateOfRxOrTx", {}), (19, "RD_DSC_EquipmentAssignedMessageID", {}),
             (20, "RD_DSC_ExpansionFieldSymbol", {}), (21, "RD_DSC_ExpansionFieldData", {})]
AIS_POSITION = [(0, "RD_AIS_MessageID", {}), (1, "RD_AIS_RepeatIndicator", {}),
                (2, "RD_AIS_UserID", dict(c=1)), (3, "RD_AIS_LongitudeWGS84", {}),
                (4, "RD_AIS_LatitudeWGS84", {}), (5, "RD_AIS_PositionAccuracy", {}),
                (6, "RD_AIS_RAIMFlag", {}), (7, "RD_AIS_TimeStamp", {}), (8, "RD_AIS_COG", {}),
                (9, "RD_AIS_SOG", {})]
M[129038] = AIS_POSITION + [(10, "RD_AIS_CommunicationState", dict(n=0)),
                            (11, "RD_AIS_TransceiverInfo", {}), (12, "RD_AIS_HeadingTrue", {}),
                            (13, "RD_AIS_RateOfTurn", {}), (14, "RD_AIS_NavStatus", {}),
                            (15, "RD_AIS_SpecialManoeuvre", dict(n=0)), (17, "RD_AIS_SpareBits1", {})]
M[129039] = AIS_POSITION + [(10, "RD_AIS_CommunicationState", dict(n=0)),
                            (11, "RD_AIS_TransceiverInfo", {}), (12, "RD_AIS_HeadingTrue", {}),
                            (13, "RD_AIS_SpareBits1", {}), (14, "RD_AIS_SpareBits2", {}),
                            (15, "RD_AIS_ClassBUnitFlag", {}), (16, "RD_AIS_ClassBDisplayFlag", {}),
                            (17, "RD_AIS_ClassBDSCFlag", {}), (18, "RD_AIS_ClassBBandFlag", {}),
                            (19, "RD_AIS_ClassBMsg22Flag", {}), (20, "RD_AIS_ModeFlag", {}),
                            (21, "RD_AIS_CommStateSelFlag", {})]
M[129040] = AIS_POSITION + [(10, "RD_AIS_SpareBits1", {}), (11, "RD_AIS_SpareBits2", {}),
                            (13, "RD_AIS_ShipOrCargoType", {}), (14, "RD_AIS_HeadingTrue", {}),
                            (16, "RD_AIS_EPFDeviceType", {}), (17, "RD_AIS_Length", {}),
                            (18, "RD_AIS_Beam", {}), (19, "RD_AIS_PositionRefStarboard", {}),
                            (20, "RD_AIS_PositionRefAft", {}), (21, "RD_AIS_Name", {}),
                            (22, "RD_AIS_DTE", {}), (23, "RD_AIS_ModeFlag", {}),
                            (24, "RD_AIS_SpareBits3", {}), (25, "RD_AIS_TransceiverInfo", {})]
M[129041] = AIS_POSITION[:8] + [(8, "RD_AIS_Length", {}), (9, "RD_AIS_Beam", {}),
                                (10, "RD_AIS_PositionRefStarboard", {}),
                                (11, "RD_AIS_PositionRefAft", {}), (12, "RD_AIS_AToNType", {}),
                                (13, "RD_AIS_OffPositionIndicator", {}),
                                (14, "RD_AIS_VirtualAtoNFlag", {}),
                                (15, "RD_AIS_AssignedModeFlag", {}), (16, "RD_AIS_SpareBits1", {}),
                                (17, "RD_AIS_EPFDeviceType", {}),
                                (19, "RD_AIS_AtoNStatus", dict(n=0)),
                                (20, "RD_AIS_TransceiverInfo", {}), (22, "RD_AIS_AToNName", {})]
M[129793] = AIS_POSITION[:7] + [(8, "RD_AIS_PositionTime", {}),
                                (9, "RD_AIS_CommunicationState", dict(n=0)),
                                (10, "RD_AIS_TransceiverInfo", {}), (11, "RD_AIS_PositionDate", {}),
                                (13, "RD_AIS_EPFDeviceType", {}), (14, "RD_AIS_SpareBits1", {})]
M[129794] = [(0, "RD_AIS_MessageID", {}), (1, "RD_AIS_RepeatIndicator", {}),
             (2, "RD_AIS_UserID", dict(c=1)), (3, "RD_AIS_IMO_ID", {}), (4, "RD_AIS_CallSign", {}),
             (5, "RD_AIS_Name", {}), (6, "RD_AIS_ShipOrCargoType", {}), (7, "RD_AIS_Length", {}),
             (8, "RD_AIS_Beam", {}), (9, "RD_AIS_PositionRefStarboard", {}),
             (10, "RD_AIS_PositionRefAft", dict(note="the PGN gives the distance from the bow")),
             (11, "RD_AIS_EstimatedArrivalDate", {}), (12, "RD_AIS_EstimatedArrivalTime", {}),
             (13, "RD_AIS_Draft", {}), (14, "RD_AIS_Destination", {}), (15, "RD_AIS_Version", {}),
             (16, "RD_AIS_EPFDeviceType", {}), (17, "RD_AIS_DTE", {}),
             (19, "RD_AIS_TransceiverInfo", {})]
AIS_ADDRESSED = [(0, "RD_AIS_MessageID", {}), (1, "RD_AIS_RepeatIndicator", {}),
                 (2, "RD_AIS_UserID", dict(c=1)), (4, "RD_AIS_TransceiverInfo", {}),
                 (5, "RD_AIS_SequenceNumber", {}), (6, "RD_AIS_DestID1", {}),
                 (8, "RD_AIS_RetransmitFlag", {})]
M[129795] = AIS_ADDRESSED + [(10, "RD_AIS_BinaryDataFieldSize1", {}),
                             (11, "RD_AIS_BinaryDataField1", {})]
M[129796] = [(0, "RD_AIS_MessageID", {}), (1, "RD_AIS_RepeatIndicator", {}),
             (2, "RD_AIS_UserID", dict(c=1)), (4, "RD_AIS_TransceiverInfo", {}),
             (5, "RD_AIS_SpareBits1", {}), (6, "RD_AIS_DestID1", {}),
             (7, "RD_AIS_DestID1_SeqNum", {})]
M[129797] = [(0, "RD_AIS_MessageID", {}), (1, "RD_AIS_RepeatIndicator", {}),
             (2, "RD_AIS_UserID", dict(c=1)), (4, "RD_AIS_TransceiverInfo", {}),
             (5, "RD_AIS_SpareBits1", {}), (6, "RD_AIS_BinaryDataFieldSize1", {}),
             (7, "RD_AIS_BinaryDataField1", {})]
M[129798] = AIS_POSITION + [(10, "RD_AIS_CommunicationState", dict(n=0)),
                            (11, "RD_AIS_TransceiverInfo", {}), (12, "RD_AIS_Altitude", {}),
                            (13, "RD_AIS_SpareBits1", {}), (14, "RD_AIS_DTE", {}),
                            (15, "RD_AIS_SpareBits2", {})]
M[129801] = AIS_ADDRESSED + [(9, "RD_AIS_SpareBits1", {}), (10, "RD_AIS_SafetyRelatedText", {})]
M[129802] = [(0, "RD_AIS_MessageID", {}), (1, "RD_AIS_RepeatIndicator", {}),
             (2, "RD_AIS_UserID", dict(c=1)), (4, "RD_AIS_TransceiverInfo", {}),
             (5, "RD_AIS_SpareBits1", {}), (6, "RD_AIS_SafetyRelatedText", {})]
M[129809] = [(0, "RD_AIS_MessageID", {}), (1, "RD_AIS_RepeatIndicator", {}),
             (2, "RD_AIS_UserID", dict(c=1)), (3, "RD_AIS_Name", {}),
             (4, "RD_AIS_TransceiverInfo", {})]
M[129810] = [(0, "RD_AIS_MessageID", {}), (1, "RD_AIS_RepeatIndicator", {}),
             (2, "RD_AIS_UserID", dict(c=1)), (3, "RD_AIS_ShipOrCargoType", {}),
             (4, "RD_AIS_VendorID", {}), (5, "RD_AIS_CallSign", {}), (6, "RD_AIS_Length", {}),
             (7, "RD_AIS_Beam", {}), (8, "RD_AIS_PositionRefStarboard", {}),
             (9, "RD_AIS_PositionRefAft", {}), (10, "RD_AIS_MotherMMSI", {}),
             (12, "RD_AIS_SpareBits1", {}), (13, "RD_AIS_EPFDeviceType", {}),
             (14, "RD_AIS_TransceiverInfo", {})]
AIS_SLOT = [(1, "RD_AIS_MessageID", {}), (2, "RD_AIS_RepeatIndicator", {}),
            (3, "RD_AIS_UserID", dict(c=1)), (4, "RD_AIS_DestinationIndicator", {}),
            (5, "RD_AIS_BinaryDataFlag", {}), (7, "RD_AIS_TransceiverInfo", {}),
            (8, "RD_AIS_DestID1", {})]
M[129811] = AIS_SLOT + [(6, "RD_AIS_SpareBits1", {}), (9, "RD_AIS_BinaryDataFieldSize1", {}),
                        (10, "RD_AIS_BinaryDataField1", {})]
M[129812] = AIS_SLOT + [(9, "RD_AIS_SpareBits1", {}), (10, "RD_AIS_CommStateSelFlag", {}),
                        (11, "RD_AIS_CommunicationState", dict(n=0)),
                        (14, "RD_AIS_BinaryDataFieldSize1", {}),
                        (15, "RD_AIS_BinaryDataField1", {})]

# --- AIS tables (ITU-R M.1371) ---

# AIS range table rows (minimum, maximum, not available).
INT32_MAX = 2 ** 31 - 1
AIS_RANGES = [(-2 ** 31, INT32_MAX, 0), (0, 4094, 4095), (0, 3599, 3600), (0, INT32_MAX, 0),
              (1, INT32_MAX, 0), (0, INT32_MAX, 1), (0, 1536, 1596), (0, 359, 511),
              (1, 999999999, 0), (-54000000, 54000000, 54600000),
              (-108000000, 108000000, 108600000), (0, INT32_MAX, INT32_MAX), (0, 15, 15),
              (-127, 127, -128), (0, 1022, 1023), (0, 63, 60)]

# AIS unit conversions: (numerator, denominator, offset mantissa, offset exponent, quantity).
AIS_CONVERSIONS = [
    (1, 1, 0, 0, 0),            # 0 identity
    (71, 4068, 0, 0, 20),       # 1 degrees to radians
    (463, 900, 0, 0, 11),       # 2 knots to metres per second
    (71, 244080, 0, 0, 21),     # 3 degrees per minute to radians per second
    (60, 1, 0, 0, 23),          # 4 minutes to seconds
    (3048, 10000, 0, 0, 8),     # 5 feet to metres
    (127, 5000, 0, 0, 8),       # 6 inches to metres
    (1852, 1, 0, 0, 8),         # 7 nautical miles to metres
    (1, 1, 0, 0, 8),            # 8 metres
    (1, 60, 0, 0, 2),           # 9 minutes of arc to degrees
    (100, 1, 0, 0, 17),         # 10 hectopascals to pascals
    (1, 1, 0, 0, 11),           # 11 metres per second
    (1, 1, 0, 0, 19),           # 12 percent
    (5, 18, 0, 0, 11),          # 13 kilometres per hour to metres per second
    (3600, 1, 0, 0, 23),        # 14 hours to seconds
    (1, 1, 27315, 254, 7),      # 15 degrees Celsius to Kelvin (273.15)
]

# AIS field table: name -> (bits, conversion, exponent byte, range, unit, range text, signed,
# description). Rows 3, 29 and 59 and the last (variable) row have places the system relies
# on; the rest follow in order of first use in the messages.
AIS_FIELD_SPECS = collections.OrderedDict([
    ("Repeat Indicator", (2, 0, 0, 0, "", "0-3", 0, "Repeat indicator")),
    ("User ID (MMSI)", (30, 0, 0, 8, "", "1-999999999", 0, "Maritime mobile service identity")),
    ("Navigational Status", (4, 0, 0, 12, "", "0-15", 0, "Navigational status")),
    ("Binary data", (0, 0, 0, 0, "", "Variable", 0, "Application binary data, variable length")),
    ("Rate of Turn", (8, 3, 0, 13, "Degrees/min", "-127 to 127 or -128", 1, "Rate of turn indicator")),
    ("SOG", (10, 2, 255, 14, "Knots", "0-1022 or 1023", 0, "Speed over ground in 1/10 knot")),
    ("Position Accuracy", (1, 0, 0, 0, "", "0-1", 0, "Position accuracy flag")),
    ("Latitude", (27, 9, 252, 9, "Minutes", "+/-54000000 or 54600000", 1, "Latitude in 1/10000 minute")),
    ("COG", (12, 1, 255, 2, "Degrees", "0-3599 or 3600", 0, "Course over ground in 1/10 degree")),
    ("True Heading", (9, 1, 0, 7, "Degrees", "0-359 or 511", 0, "True heading")),
    ("Time Stamp", (6, 0, 0, 15, "Seconds", "0-59 or 60", 0, "UTC second of the report")),
    ("Special Manoeuvre Indicator", (2, 0, 0, 0, "", "0-2", 0, "Special manoeuvre indicator")),
    ("Spare (3 bits)", (3, 0, 0, 0, "", "0", 0, "Not used")),
    ("RAIM Flag", (1, 0, 0, 0, "", "0-1", 0, "Receiver autonomous integrity monitoring flag")),
    ("Communication State", (19, 0, 0, 0, "", "", 0, "SOTDMA or ITDMA communication state")),
    ("UTC Date", (23, 0, 0, 0, "", "Year, month, day", 0, "UTC year (14 bits), month (4) and day (5)")),
    ("UTC Time", (17, 0, 0, 0, "", "Hour, minute, second", 0, "UTC hour (5 bits), minute (6) and second (6)")),
    ("Type of EPFD", (4, 0, 0, 12, "", "0-15", 0, "Type of electronic position fixing device")),
    ("Spare (10 bits)", (10, 0, 0, 0, "", "0", 0, "Not used")),
    ("AIS Version", (2, 0, 0, 0, "", "0-3", 0, "AIS version indicator")),
    ("IMO Number", (30, 0, 0, 3, "", "0-999999999", 0, "IMO ship identification number")),
    ("Call Sign", (42, 0, 0, 0, "", "7 six-bit characters", 0, "Call sign")),
    ("Name", (120, 0, 0, 0, "", "20 six-bit characters", 0, "Name")),
    ("Type of Ship and Cargo", (8, 0, 0, 0, "", "0-99", 0, "Type of ship and cargo type")),
    ("Dimension to Bow", (9, 8, 0, 0, "Metres", "0-511", 0, "Distance from the reference point to the bow")),
    ("Dimension to Stern", (9, 8, 0, 0, "Metres", "0-511", 0, "Distance from the reference point to the stern")),
    ("Dimension to Port", (6, 8, 0, 0, "Metres", "0-63", 0, "Distance from the reference point to port")),
    ("Dimension to Starboard", (6, 8, 0, 0, "Metres", "0-63", 0, "Distance from the reference point to starboard")),
    ("ETA Date", (9, 0, 0, 0, "", "Month, day", 0, "Estimated time of arrival: month (4 bits) and day (5)")),
    ("Message ID", (6, 0, 0, 4, "", "1-27", 0, "Identifier of the message")),
    ("ETA Time", (11, 0, 0, 0, "", "Hour, minute", 0, "Estimated time of arrival: hour (5 bits) and minute (6)")),
    ("Maximum Present Static Draught", (8, 8, 255, 0, "Metres", "0-255", 0, "Draught in 1/10 metre")),
    ("Destination", (120, 0, 0, 0, "", "20 six-bit characters", 0, "Destination")),
    ("DTE", (1, 0, 0, 0, "", "0-1", 0, "Data terminal equipment ready")),
    ("Spare (1 bit)", (1, 0, 0, 0, "", "0", 0, "Not used")),
    ("Sequence Number", (2, 0, 0, 0, "", "0-3", 0, "Sequence number of an addressed message")),
    ("Destination ID", (30, 0, 0, 8, "", "1-999999999", 0, "MMSI of the destination")),
    ("Retransmit Flag", (1, 0, 0, 0, "", "0-1", 0, "Retransmit flag")),
    ("Spare (2 bits)", (2, 0, 0, 0, "", "0", 0, "Not used")),
    ("Altitude (GNSS)", (12, 8, 0, 1, "Metres", "0-4094 or 4095", 0, "Altitude of the aircraft")),
    ("Altitude Sensor", (1, 0, 0, 0, "", "0-1", 0, "Altitude sensor: GNSS or barometric")),
    ("Spare (7 bits)", (7, 0, 0, 0, "", "0", 0, "Not used")),
    ("Assigned Mode Flag", (1, 0, 0, 0, "", "0-1", 0, "Autonomous or assigned mode")),
    ("Communication State Selector Flag", (1, 0, 0, 0, "", "0-1", 0, "SOTDMA or ITDMA communication state follows")),
    ("Regional Reserved (8 bits)", (8, 0, 0, 0, "", "0", 0, "Reserved for regional applications")),
    ("Regional Reserved (2 bits)", (2, 0, 0, 0, "", "0", 0, "Reserved for regional applications")),
    ("Class B Unit Flag", (1, 0, 0, 0, "", "0-1", 0, "Class B SOTDMA or carrier sense unit")),
    ("Class B Display Flag", (1, 0, 0, 0, "", "0-1", 0, "Integrated display available")),
    ("Class B DSC Flag", (1, 0, 0, 0, "", "0-1", 0, "DSC function available")),
    ("Class B Band Flag", (1, 0, 0, 0, "", "0-1", 0, "Whole marine band")),
    ("Class B Message 22 Flag", (1, 0, 0, 0, "", "0-1", 0, "Frequency management by message 22")),
    ("Regional Reserved (4 bits)", (4, 0, 0, 0, "", "0", 0, "Reserved for regional applications")),
    ("Spare (4 bits)", (4, 0, 0, 0, "", "0", 0, "Not used")),
    ("Type of Aids-to-Navigation", (5, 0, 0, 0, "", "0-31", 0, "Type of aid to navigation")),
    ("Off-Position Indicator", (1, 0, 0, 0, "", "0-1", 0, "Floating aid off position")),
    ("Virtual AtoN Flag", (1, 0, 0, 0, "", "0-1", 0, "Real or virtual aid to navigation")),
    ("Message 24 Part Number", (2, 0, 0, 0, "", "0-1", 0, "Part A or part B")),
    ("Vendor ID", (42, 0, 0, 0, "", "7 six-bit characters", 0, "Manufacturer, unit model and serial number")),
    ("Spare (6 bits)", (6, 0, 0, 0, "", "0", 0, "Not used")),
    ("Longitude", (28, 9, 252, 10, "Minutes", "+/-108000000 or 108600000", 1, "Longitude in 1/10000 minute")),
    ("Destination Indicator", (1, 0, 0, 0, "", "0-1", 0, "Broadcast or addressed")),
    ("Binary Data Flag", (1, 0, 0, 0, "", "0-1", 0, "Unstructured or application-coded binary data")),
    ("SOG (aircraft)", (10, 2, 0, 14, "Knots", "0-1022 or 1023", 0, "Speed over ground in knots")),
    ("Source ID", (30, 0, 0, 8, "", "1-999999999", 0, "MMSI of the source")),
    ("Aids-to-Navigation Status", (8, 0, 0, 0, "", "0-255", 0, "Status of the aid to navigation")),
    ("Spare (5 bits)", (5, 0, 0, 0, "", "0", 0, "Not used")),
    ("Name Extension", (88, 0, 0, 0, "", "14 six-bit characters", 0, "Name extension of an aid to navigation")),
    ("Position Latency", (1, 0, 0, 0, "", "0-1", 0, "Position latency")),
    ("Safety Related Text", (255, 0, 0, 0, "", "Variable", 0, "Safety related text, six-bit characters")),
])
AIS_FIELD_NAMES = list(AIS_FIELD_SPECS)
assert AIS_FIELD_NAMES.index("Binary data") == 3
assert AIS_FIELD_NAMES.index("Message ID") == 29
assert AIS_FIELD_NAMES.index("Longitude") == 59
assert AIS_FIELD_SPECS[AIS_FIELD_NAMES[-1]][0] == 255

# AIS messages: (message id, name, PGN, priority, requirement, fields). Fields are
# (AIS field name, repository type, position span); the span of a composite field is the
# number of list positions it covers (the date covers day, month and year).
_POS = [("Message ID", "RD_AIS_MessageID"), ("Repeat Indicator", "RD_AIS_RepeatIndicator"),
        ("User ID (MMSI)", "RD_AIS_UserID")]
_DIMS = [("Dimension to Bow", "RD_AIS_Length"), ("Dimension to Stern", "RD_AIS_PositionRefAft"),
         ("Dimension to Port", "RD_AIS_Beam"),
         ("Dimension to Starboard", "RD_AIS_PositionRefStarboard")]
_MSG123 = _POS + [("Navigational Status", "RD_AIS_NavStatus"), ("Rate of Turn", "RD_AIS_RateOfTurn"),
                  ("SOG", "RD_AIS_SOG"), ("Position Accuracy", "RD_AIS_PositionAccuracy"),
                  ("Longitude", "RD_AIS_LongitudeWGS84"), ("Latitude", "RD_AIS_LatitudeWGS84"),
                  ("COG", "RD_AIS_COG"), ("True Heading", "RD_AIS_HeadingTrue"),
                  ("Time Stamp", "RD_AIS_TimeStamp"),
                  ("Special Manoeuvre Indicator", "RD_AIS_SpecialManoeuvre"),
                  ("Spare (3 bits)", "RD_AIS_SpareBits1"), ("RAIM Flag", "RD_AIS_RAIMFlag"),
                  ("Communication State", "RD_AIS_CommunicationState")]
_MSG4 = _POS + [("UTC Date", "RD_AIS_UTC_Date", 3), ("UTC Time", "RD_AIS_UTC_Time", 3),
                ("Position Accuracy", "RD_AIS_PositionAccuracy"),
                ("Longitude", "RD_AIS_LongitudeWGS84"), ("Latitude", "RD_AIS_LatitudeWGS84"),
                ("Type of EPFD", "RD_AIS_EPFDeviceType"), ("Spare (10 bits)", "RD_AIS_SpareBits1"),
                ("RAIM Flag", "RD_AIS_RAIMFlag"), ("Communication State", "RD_AIS_CommunicationState")]
_MSG5 = _POS + [("AIS Version", "RD_AIS_Version"), ("IMO Number", "RD_AIS_IMO_ID"),
                ("Call Sign", "RD_AIS_CallSign"), ("Name", "RD_AIS_Name"),
                ("Type of Ship and Cargo", "RD_AIS_ShipOrCargoType")] + _DIMS + [
                ("Type of EPFD", "RD_AIS_EPFDeviceType"),
                ("ETA Date", "RD_AIS_EstimatedArrivalDate", 2),
                ("ETA Time", "RD_AIS_EstimatedArrivalTime", 2),
                ("Maximum Present Static Draught", "RD_AIS_Draft"),
                ("Destination", "RD_AIS_Destination"), ("DTE", "RD_AIS_DTE"),
                ("Spare (1 bit)", "RD_AIS_SpareBits1")]
_MSG6 = [("Message ID", "RD_AIS_MessageID"), ("Repeat Indicator", "RD_AIS_RepeatIndicator"),
         ("Source ID", "RD_AIS_UserID"), ("Sequence Number", "RD_AIS_SequenceNumber"),
         ("Destination ID", "RD_AIS_DestID1"), ("Retransmit Flag", "RD_AIS_RetransmitFlag"),
         ("Spare (1 bit)", "RD_AIS_SpareBits1"), ("Binary data", "RD_AIS_BinaryDataField1")]
_MSG7 = [("Message ID", "RD_AIS_MessageID"), ("Repeat Indicator", "RD_AIS_RepeatIndicator"),
         ("Source ID", "RD_AIS_UserID"), ("Spare (2 bits)", "RD_AIS_SpareBits1"),
         ("Destination ID", "RD_AIS_DestID1"), ("Sequence Number", "RD_AIS_DestID1_SeqNum"),
         ("Destination ID", "RD_AIS_DestID2"), ("Sequence Number", "RD_AIS_DestID2_SeqNum"),
         ("Destination ID", "RD_AIS_DestID3"), ("Sequence Number", "RD_AIS_DestID3_SeqNum"),
         ("Destination ID", "RD_AIS_DestID4"), ("Sequence Number", "RD_AIS_DestID4_SeqNum")]
_MSG8 = [("Message ID", "RD_AIS_MessageID"), ("Repeat Indicator", "RD_AIS_RepeatIndicator"),
         ("Source ID", "RD_AIS_UserID"), ("Spare (2 bits)", "RD_AIS_SpareBits1"),
         ("Binary data", "RD_AIS_BinaryDataField1")]
_MSG9 = _POS + [("Altitude (GNSS)", "RD_AIS_Altitude"), ("SOG (aircraft)", "RD_AIS_SOG"),
                ("Position Accuracy", "RD_AIS_PositionAccuracy"),
                ("Longitude", "RD_AIS_LongitudeWGS84"), ("Latitude", "RD_AIS_LatitudeWGS84"),
                ("COG", "RD_AIS_COG"), ("Time Stamp", "RD_AIS_TimeStamp"),
                ("Altitude Sensor", "RD_AIS_SpareBits1"), ("Spare (7 bits)", "RD_AIS_SpareBits2"),
                ("DTE", "RD_AIS_DTE"), ("Spare (3 bits)", "RD_AIS_SpareBits3"),
                ("Assigned Mode Flag", "RD_AIS_AssignedModeFlag"), ("RAIM Flag", "RD_AIS_RAIMFlag"),
                ("Communication State Selector Flag", "RD_AIS_CommStateSelFlag"),
                ("Communication State", "RD_AIS_CommunicationState")]
_MSG12 = [("Message ID", "RD_AIS_MessageID"), ("Repeat Indicator", "RD_AIS_RepeatIndicator"),
          ("Source ID", "RD_AIS_UserID"), ("Sequence Number", "RD_AIS_SequenceNumber"),
          ("Destination ID", "RD_AIS_DestID1"), ("Retransmit Flag", "RD_AIS_RetransmitFlag"),
          ("Spare (1 bit)", "RD_AIS_SpareBits1"), ("Safety Related Text", "RD_AIS_SafetyRelatedText")]
_MSG14 = [("Message ID", "RD_AIS_MessageID"), ("Repeat Indicator", "RD_AIS_RepeatIndicator"),
          ("Source ID", "RD_AIS_UserID"), ("Spare (2 bits)", "RD_AIS_SpareBits1"),
          ("Safety Related Text", "RD_AIS_SafetyRelatedText")]
_MSG18 = _POS + [("Regional Reserved (8 bits)", "RD_AIS_SpareBits1"), ("SOG", "RD_AIS_SOG"),
                 ("Position Accuracy", "RD_AIS_PositionAccuracy"),
                 ("Longitude", "RD_AIS_LongitudeWGS84"), ("Latitude", "RD_AIS_LatitudeWGS84"),
                 ("COG", "RD_AIS_COG"), ("True Heading", "RD_AIS_HeadingTrue"),
                 ("Time Stamp", "RD_AIS_TimeStamp"),
                 ("Regional Reserved (2 bits)", "RD_AIS_SpareBits2"),
                 ("Class B Unit Flag", "RD_AIS_ClassBUnitFlag"),
                 ("Class B Display Flag", "RD_AIS_ClassBDisplayFlag"),
                 ("Class B DSC Flag", "RD_AIS_ClassBDSCFlag"),
                 ("Class B Band Flag", "RD_AIS_ClassBBandFlag"),
                 ("Class B Message 22 Flag", "RD_AIS_ClassBMsg22Flag"),
                 ("Assigned Mode Flag", "RD_AIS_ModeFlag"), ("RAIM Flag", "RD_AIS_RAIMFlag"),
                 ("Communication State Selector Flag", "RD_AIS_CommStateSelFlag"),
                 ("Communication State", "RD_AIS_CommunicationState")]
_MSG19 = _POS + [("Regional Reserved (8 bits)", "RD_AIS_SpareBits1"), ("SOG", "RD_AIS_SOG"),
                 ("Position Accuracy", "RD_AIS_PositionAccuracy"),
                 ("Longitude", "RD_AIS_LongitudeWGS84"), ("Latitude", "RD_AIS_LatitudeWGS84"),
                 ("COG", "RD_AIS_COG"), ("True Heading", "RD_AIS_HeadingTrue"),
                 ("Time Stamp", "RD_AIS_TimeStamp"),
                 ("Regional Reserved (4 bits)", "RD_AIS_SpareBits2"), ("Name", "RD_AIS_Name"),
                 ("Type of Ship and Cargo", "RD_AIS_ShipOrCargoType")] + _DIMS + [
                 ("Type of EPFD", "RD_AIS_EPFDeviceType"), ("RAIM Flag", "RD_AIS_RAIMFlag"),
                 ("DTE", "RD_AIS_DTE"), ("Assigned Mode Flag", "RD_AIS_ModeFlag"),
                 ("Spare (4 bits)", "RD_AIS_SpareBits3")]
_MSG21 = _POS + [("Type of Aids-to-Navigation", "RD_AIS_AToNType"), ("Name", "RD_AIS_AToNName"),
                 ("Position Accuracy", "RD_AIS_PositionAccuracy"),
                 ("Longitude", "RD_AIS_LongitudeWGS84"), ("Latitude", "RD_AIS_LatitudeWGS84")] + \
    _DIMS + [("Type of EPFD", "RD_AIS_EPFDeviceType"), ("Time Stamp", "RD_AIS_TimeStamp"),
             ("Off-Position Indicator", "RD_AIS_OffPositionIndicator"),
             ("Aids-to-Navigation Status", "RD_AIS_AtoNStatus"), ("RAIM Flag", "RD_AIS_RAIMFlag"),
             ("Virtual AtoN Flag", "RD_AIS_VirtualAtoNFlag"),
             ("Assigned Mode Flag", "RD_AIS_AssignedModeFlag"),
             ("Spare (1 bit)", "RD_AIS_SpareBits1"), ("Name Extension", "RD_AIS_AToNName")]
_MSG24A = _POS + [("Message 24 Part Number", "RD_AIS_MessagePartNum"), ("Name", "RD_AIS_Name")]
_MSG24B = _POS + [("Message 24 Part Number", "RD_AIS_MessagePartNum"),
                  ("Type of Ship and Cargo", "RD_AIS_ShipOrCargoType"),
                  ("Vendor ID", "RD_AIS_VendorID"), ("Call Sign", "RD_AIS_CallSign")] + _DIMS + [
                  ("Spare (6 bits)", "RD_AIS_SpareBits1")]
_MSG25 = _POS + [("Destination Indicator", "RD_AIS_DestinationIndicator"),
                 ("Binary Data Flag", "RD_AIS_BinaryDataFlag"),
                 ("Destination ID", "RD_AIS_DestID1"), ("Spare (2 bits)", "RD_AIS_SpareBits1"),
                 ("Binary data", "RD_AIS_BinaryDataField1")]
_MSG26 = _MSG25 + [("Spare (4 bits)", "RD_AIS_SpareBits2"),
                   ("Communication State Selector Flag", "RD_AIS_CommStateSelFlag"),
                   ("Communication State", "RD_AIS_CommunicationState")]

AIS_MESSAGES = [
    (1, "(Class A) Position report (Scheduled)", 129038, 1, "Yes", _MSG123, 0),
    (2, "(Class A) Position report (Assigned scheduled)", 129038, 1, "Yes", _MSG123, 0),
    (3, "(Class A) Position report (Interrogated)", 129038, 1, "Yes", _MSG123, 0),
    (4, "Base station report", 129793, 1, "Yes", _MSG4, 1),
    (5, "(Class A) Static and voyage related data", 129794, 4, "Yes", _MSG5, 2),
    (6, "Binary addressed message", 129795, 4, "Yes", _MSG6, 3),
    (7, "Binary acknowledge", 129796, 1, "Yes", _MSG7, 4),
    (8, "Binary broadcast message", 129797, 4, "Yes", _MSG8, 5),
    (9, "Standard SAR aircraft position report", 129798, 1, "Optional", _MSG9, 6),
    (10, "UTC and date inquiry", 129800, 3, "Yes", None, 7),
    (11, "UTC and date response", 129793, 3, "Yes", _MSG4, 1),
    (12, "Addressed safety related message", 129801, 2, "Yes", _MSG12, 8),
    (13, "Safety related acknowledgement", 129796, 1, "Yes", _MSG7, 4),
    (14, "Safety related broadcast message", 129802, 2, "Yes", _MSG14, 9),
    (15, "Interrogation", 129803, 3, "Yes", None, 10),
    (16, "Assignment mode command", 129804, 1, "Optional", None, 11),
    (17, "DGNSS broadcast binary message", 129792, 2, "Optional", None, 12),
    (18, "Standard Class B equipment position report", 129039, 1, "Yes", _MSG18, 13),
    (19, "Extended Class B equipment position report", 129040, 1, "Yes", _MSG19, 14),
    (20, "Data link management message", 129805, 1, "Optional", None, 15),
    (21, "Aids-to-navigation report", 129041, 1, "Yes", _MSG21, 16),
    (22, "Channel management", 129806, 1, "Optional", None, 17),
    (23, "Group assignment command", 129807, 1, "Optional", None, 18),
    (24, "Class B 'CS' Static data Part 'A'", 129809, 1, "Yes", _MSG24A, 19),
    (24, "Class B 'CS' Static data Part 'B'", 129810, 1, "Yes", _MSG24B, 20),
    (25, "Single slot binary message", 129811, 4, "Optional", _MSG25, 21),
    (26, "Multiple slot binary message with communications state", 129812, 4, "Optional", _MSG26, 22),
    (27, "Position report for long-range applications", None, 0, "Optional", None, 0xFF),
]
AIS_SECTIONS = {1: "3.1", 2: "3.1", 3: "3.1", 4: "3.2", 5: "3.3", 6: "3.4", 7: "3.5", 8: "3.6",
                9: "3.7", 10: "3.8", 11: "3.2", 12: "3.9", 13: "3.5", 14: "3.10", 15: "3.11",
                16: "3.12", 17: "3.13", 18: "3.14", 19: "3.15", 20: "3.16", 21: "3.17",
                22: "3.18", 23: "3.19", 24: "3.20", 25: "3.21", 26: "3.22", 27: "3.23"}

# Proprietary rows: (PGN, name, single-frame, range class 1).
PROPRIETARY_ROWS = {
    61184: "Manu. Proprietary Single-Frame addressed",
    65280: "Manu. Proprietary Single-Frame non-addressed",
    126720: "Manu. Proprietary Fast-Packet addressed",
    130816: "Manu. Proprietary Fast-Packet non-addressed",
}

# The device's own PGN table. A gateway or engine monitor keeps settings for 165 PGNs: its
# configuration database has one PGN element per row of that table (less the product's
# excluded rows), and the builders' exclusion lists are row numbers of it. The public data
# defines later PGNs as well, which this program decodes but a device database cannot hold
# (8188 usable bytes). The device table is the PGN table without the PGNs below.
#
# The device rows that the builders' exclusion lists and the PGN lookup name (DEVICE_ROWS_KNOWN)
# pin how many PGNs lie between them; in each gap the PGNs left out are those the public data
# marks as later additions to the standard:
#   127490 127491 127494 127495 128002 128003  electric propulsion and energy storage (edition 3)
#   128538 128768 128769 128776 128777 128778 128780  lift, windlass and linear actuator PGNs,
#       absent from the v1.300 appendix like every other PGN of that gap kept here is present
#   129814 129815 129816  the addressed binary AIS messages that replace 129811 and 129812,
#       which the device table keeps
#   130329 130330 130561-130566  HVAC and the lighting family
#   130568 130575  entertainment status added from the 3.002 field list
#   130579 130586  the replacements of 130580 and 130581, which the device table keeps
# Two gaps still leave a choice, taken here and pinned by nothing the device states:
#   127747-127749 (AC voltage) are left out: the full gateway's defaults switch off the AC
#       power PGNs 127744-127746 and would name the voltage ones beside them if it had them;
#   127751 and 128001 are left out and 127750 kept; 130560 kept over 130329: of the candidates
#       the public data defines these without open field lengths.
DEVICE_TABLE_LEFT_OUT = frozenset([
    127490, 127491, 127494, 127495, 127747, 127748, 127749, 127751, 128001, 128002, 128003,
    128538, 128768, 128769, 128776, 128777, 128778, 128780,
    129814, 129815, 129816,
    130329, 130330, 130561, 130562, 130563, 130564, 130565, 130566, 130568, 130575,
    130579, 130586,
])
DEVICE_PGN_COUNT = 165
# Device row -> PGN where the device states them (the exclusion lists, the lookup's rows).
DEVICE_ROWS_KNOWN = {
    0: 0, 1: 1, 2: 2, 3: 59392, 8: 61184, 9: 61440, 11: 65280, 21: 126992,
    26: 127237, 27: 127245, 28: 127250, 29: 127251, 30: 127252, 31: 127257, 32: 127258,
    34: 127489, 35: 127493, 37: 127497, 38: 127498, 44: 127505, 47: 127508, 62: 128259,
    96: 129792, 100: 129796, 103: 129799, 104: 129800, 120: 130054, 134: 130306,
    138: 130313, 140: 130315, 142: 130320, 143: 130321, 144: 130322, 145: 130323,
    146: 130324, 156: 130577, 157: 130578, 164: 130816,
}

# ----------------------------------------------------------------------------------------------


def period_index(pgn, interval):
    if pgn in PERIOD_OVERRIDES:
        return PERIODS.index(PERIOD_OVERRIDES[pgn])
    if not interval:
        return NON_PERIODIC
    best = min(range(1, 19), key=lambda i: abs(PERIODS[i] - interval))
    return best


def range_class(pgn):
    if pgn in (0, 1):
        return 0
    if pgn == 2:
        return 3
    if pgn == 61440:
        return 2
    if pgn in PROPRIETARY_ROWS:
        return 1
    pf = (pgn >> 8) & 0xFF
    if pf < 240 and (pgn & 0xFF) == 0:
        return 1
    return 0


class Generator:
    def __init__(self, data_dir):
        with open(os.path.join(data_dir, "canboat.json"), encoding="utf-8") as fh:
            self.canboat = json.load(fh)
        with open(os.path.join(data_dir, "nmea2000-appendix-b-v1300.json"), encoding="utf-8") as fh:
            self.appendix = json.load(fh)
        self.lookups = {l["Name"]: l for l in self.canboat["LookupEnumerations"]}
        self.top_of_range = {t["Name"]: t.get("Sentinels") == "TopOfRange"
                             for t in self.canboat["FieldTypes"]}
        self.iso_name = iso_name_layout(self.canboat)
        self.dd = Dictionary(self.appendix)
        self.notes = []

    # -- PGN and field rows --------------------------------------------------------------------

    def build_pgns(self):
        chosen = select_definitions(self.canboat)
        appendix = {p["pgn"]: p for p in self.appendix["pgns"]}
        rows = []
        # Catch-all rows and the two rows the lookup rule needs that have no definition.
        rows.append(self._synthetic(0, "Unknown Single-Frame PGN", 8, False, 64))
        rows.append(self._synthetic(1, "Unknown Fast-Packet PGN", 255, True, None))
        rows.append(self._synthetic(2, "J1939 'Catch All Control'", 8, False, 64))
        rows.append(self._synthetic(61440, "J1939 'Catch All Data'", 8, False, 64))
        for pgn, name in PROPRIETARY_ROWS.items():
            rows.append(self._proprietary(pgn, name))
        for pgn in sorted(chosen):
            rows.append(self._defined(chosen[pgn], appendix.get(pgn)))
        rows.sort(key=lambda r: r["pgn"])
        self.pgn_rows = rows
        self.fields = []
        for i, r in enumerate(rows):
            r["row"] = i
            r["first"] = len(self.fields)
            self.fields.extend(r["fields"])
        self.pgn_index = {r["pgn"]: r["row"] for r in rows}
        self.device_rows = [r["row"] for r in rows if r["pgn"] not in DEVICE_TABLE_LEFT_OUT]
        assert DEVICE_TABLE_LEFT_OUT <= set(self.pgn_index), "a left-out PGN has no row"
        assert len(self.device_rows) == DEVICE_PGN_COUNT, len(self.device_rows)
        for device_row, pgn in DEVICE_ROWS_KNOWN.items():
            assert rows[self.device_rows[device_row]]["pgn"] == pgn, (device_row, pgn)
        # Group functions by function code; the Request is the PGN's own row.
        self.group_functions = []
        for p in group_function_definitions(self.canboat):
            if p["Id"] == "nmeaRequestGroupFunction":
                r = dict(rows[self.pgn_index[126208]])
            else:
                r = self._defined(p, None, overrides=False)
                r["first"] = len(self.fields)
                self.fields.extend(r["fields"])
            r["row"] = self.pgn_index[126208]
            self.group_functions.append(r)
        self.build_bit_names()

    def build_bit_names(self):
        """Bit names of the bit enumerations that fields use, one run of rows per enumeration."""
        enums = {e["Name"]: e for e in self.canboat["LookupBitEnumerations"]}
        self.bit_names = []
        self.bit_name_start = {}
        for f in self.fields:
            name = f.get("bitnames")
            if name is None or name in self.bit_name_start or name not in enums:
                continue
            self.bit_name_start[name] = len(self.bit_names)
            for v in sorted(enums[name]["EnumBitValues"], key=lambda v: v["Bit"]):
                self.bit_names.append((len(self.bit_name_start) - 1, v["Bit"], v["Name"]))

    def _row(self, pgn, name, description, length, fast, fields, priority=6, interval=None,
             placeholder=False, sid=0xFF, instance=0xFF):
        kind = (1 if fast else 0) | (2 if range_class(pgn) == 1 and pgn not in (65280, 130816) else 0)
        if pgn in PROPRIETARY_ROWS:
            kind |= 4
        if placeholder:
            kind |= 8
        return dict(pgn=pgn, name=name, description=description, length=length, fields=fields,
                    period=period_index(pgn, interval), range=range_class(pgn),
                    priority=max(2, min(7, priority)), kind=kind, sid=sid, instance=instance)

    def _raw_field(self, pgn, number, bits, offset, name="Data"):
        e = self.dd.by_sig[("named", 141)]
        return dict(number=number, bits=0xFFFF if bits is None else bits,
                    offset=offset, dd=e, count=0xFF, group=0, typed=0, pgn=pgn, name=name,
                    kind=FIELD_KINDS["BINARY"], top=0, bitnames=None, other=0xFF)

    def _synthetic(self, pgn, name, length, fast, bits):
        return self._row(pgn, name, "", length, fast, [self._raw_field(pgn, 0, bits, 0)],
                         placeholder=True)

    def _proprietary(self, pgn, name):
        single = pgn in (61184, 65280)
        fields = [
            dict(number=0, bits=11, offset=0, dd=self.dd.by_sig[("named", 171)], count=0xFF,
                 group=0, typed=0, pgn=pgn, name="Manufacturer Code",
                 kind=FIELD_KIND_OTHER, top=0, bitnames=None, other=0xFF),
            dict(number=1, bits=2, offset=11, dd=self.dd.by_sig[("named", 1)], count=0xFF,
                 group=0, typed=0, pgn=pgn, name="Reserved",
                 kind=FIELD_KIND_OTHER, top=0, bitnames=None, other=0xFF),
            dict(number=2, bits=3, offset=13, dd=self.dd.by_sig[("named", 168)], count=0xFF,
                 group=0, typed=0, pgn=pgn, name="Industry Code",
                 kind=FIELD_KIND_OTHER, top=0, bitnames=None, other=0xFF),
            self._raw_field(pgn, 3, 48 if single else None, 16),
        ]
        return self._row(pgn, name, "Manufacturer proprietary range", 8 if single else 255,
                         not single, fields)

    def meaningful_top_codes(self, f, e, bits):
        """Which of a bit field's top codes (all ones, all ones - 1) the field gives a meaning:
        those its lookup names (a name that only reserves the code, or calls it an error or
        unavailable, gives none); for a plain number, those its range holds (a sequence number
        of 0-3 in two bits holds both, a status of 0-6 in three bits all ones - 1). A lookup's
        range is only its highest name."""
        if bits in (0, 0xFFFF) or bits < 2 or bits > 56 or e.data_type not in (7, 8):
            return set()
        all_ones = (1 << bits) - 1
        top_codes = {all_ones, all_ones - 1}
        if e.lookup or f.get("LookupEnumeration") or f.get("LookupBitEnumeration"):
            return {value for value, name in self.named_top_codes(e, bits).items()
                    if not NO_MEANING.match(name)}
        highest = f.get("RangeMax")
        if highest is not None and not f.get("Offset") and not f.get("Signed"):
            highest = round(highest / (f.get("Resolution") or 1))
            return {code for code in top_codes if code <= highest}
        return set()

    def named_top_codes(self, e, bits):
        """The top codes (all ones, all ones - 1) of a bit field that its lookup names, with
        their names."""
        all_ones = (1 << bits) - 1
        return {value: name for value, name in self.enum_values(e) if value in (all_ones, all_ones - 1)}

    def _defined(self, p, appendix_pgn, overrides=True):
        pgn = p["PGN"]
        aligned = align_appendix(appendix_pgn, p["Fields"]) if appendix_pgn else {}
        sets = []
        for k in (1, 2):
            start = p.get("RepeatingFieldSet%dStartField" % k)
            if start:
                count_field = p.get("RepeatingFieldSet%dCountField" % k)
                if k == 1 and pgn in REPEAT_COUNT_OVERRIDES:
                    count_field = REPEAT_COUNT_OVERRIDES[pgn]
                sets.append((start, p["RepeatingFieldSet%dSize" % k], count_field))
        fields = []
        variable = False
        sid = 0xFF
        instance = 0xFF
        name_bits = 64 if holds_iso_name(p, self.iso_name) else 0
        for f in p["Fields"]:
            number = f["Order"] - 1
            lookup = FIELD_LOOKUP_OVERRIDES.get((pgn, number)) if overrides else None
            if lookup:
                f = dict(f, FieldType="LOOKUP", LookupEnumeration=lookup)
            e = self.dd.entry_for(pgn, f, aligned.get(f["Order"]))
            bits = f.get("BitLength")
            typed = 1 if f["FieldType"] == "VARIABLE" else 0
            if typed:
                bits = 0
            elif bits is None or f.get("BitLengthVariable"):
                bits = 0xFFFF
                variable = True
            count, group = 0xFF, 0
            for start, size, count_field in sets:
                if f["Order"] == start:
                    group = size
                    count = count_field - 1 if count_field else 0xFF
            offset = f.get("BitOffset")
            name = FIELD_NAME_OVERRIDES.get((pgn, number), f["Name"]) if overrides else f["Name"]
            if f["Name"] == "SID" and sid == 0xFF:
                sid = number
            if "instance" in f["Name"].lower() and instance == 0xFF and f["FieldType"] != "RESERVED":
                instance = number
            ftype = f["FieldType"]
            kind = FIELD_KINDS.get(ftype, FIELD_KIND_OTHER)
            # Top codes: all ones is "not available" from 2 bits on, all ones - 1 "out of
            # range" from 3 bits on, unless the field gives the code a meaning of its own.
            # Signed fields that are read as bit fields have theirs elsewhere, so they are left
            # as read.
            meant = self.meaningful_top_codes(f, e, bits)
            top = TOP_NONE
            if self.top_of_range.get(ftype) and not f.get("Signed") and bits not in (0, 0xFFFF):
                all_ones = (1 << bits) - 1
                if all_ones not in meant:
                    top = TOP_ALL_ONES if all_ones - 1 in meant else TOP_BOTH
                elif all_ones - 1 not in meant and all_ones - 1 in self.named_top_codes(e, bits):
                    # All ones is a value, so the field has no "not available" code and the
                    # code below it is no "out of range" either, unless the lookup itself
                    # reserves it (a switch command's 2). A code the lookup leaves unnamed
                    # reads as the number it is, as its other unnamed codes do (the transport
                    # protocol's 254, below its Abort).
                    top = TOP_BELOW_ALL_ONES
            if offset is not None and offset < name_bits:
                top = TOP_NONE
            other = f.get("LookupIndirectEnumerationFieldOrder")
            fields.append(dict(number=number, bits=bits, offset=0xFFFF if offset is None else offset,
                               dd=e, count=count, group=group, typed=typed, pgn=pgn, name=name,
                               kind=kind, top=top, meant=meant, bitnames=f.get("LookupBitEnumeration"),
                               other=other - 1 if other else 0xFF))
        if sets:
            variable = True
        if p["Type"] == "Single":
            length = 8
        elif variable or p.get("Length") is None:
            length = 255
        else:
            length = p["Length"]
        name = PGN_NAME_OVERRIDES.get(pgn, p["Description"])
        description = (p.get("Explanation") or "").strip()
        return self._row(pgn, name, description, length, p["Type"] != "Single", fields,
                         priority=p.get("Priority") or 6, interval=p.get("TransmissionInterval"),
                         sid=sid, instance=instance)

    # -- Enumerations ---------------------------------------------------------------------------

    def enum_values(self, e):
        """The (value, name) pairs of a dictionary row's lookup, as the enumeration table holds them."""
        if e.lookup == "GENERIC_STATUS_PAIR":
            return [(0, "No,Off,Disabled,Reset,'0'"), (1, "Yes,On,Enabled,Set,'1'"),
                    (2, "Error"), (3, "Unavailable")]
        if e.lookup == "INDUSTRY_CODE":
            return list(enumerate(INDUSTRY_GROUPS))
        lk = self.lookups.get(e.lookup) if e.lookup else None
        if not lk:
            return []
        return [(v["Value"], v["Name"]) for v in lk["EnumValues"] if v["Value"] <= 255]

    def build_enums(self):
        rows = [(0, 255, "DD000_NoModifier", "No modifier")]
        for e in self.dd.entries:
            for value, text in sorted(self.enum_values(e)):
                symbol = "DD%03d_%s_0x%02X" % (e.number, camel(e.name), value)
                rows.append((e.number, value, symbol, text))
        rows.sort(key=lambda r: (r[0], r[1]))
        self.enums = rows

    # -- Registries -----------------------------------------------------------------------------

    def build_registries(self):
        makers = sorted(self.lookups["MANUFACTURER_CODE"]["EnumValues"], key=lambda v: v["Value"])
        self.manufacturers = [(v["Value"], v["Name"]) for v in makers]
        # Device classes: the public names (which carry no editions, so they apply from the
        # first, version index 1); class 25 keeps the names of its three editions.
        classes = []
        for v in sorted(self.lookups["DEVICE_CLASS"]["EnumValues"], key=lambda v: v["Value"]):
            if v["Value"] == 25:
                classes += [("Gateway", 25, 6), ("Internetwork Device", 25, 7),
                            ("Inter/Intranetwork Device", 25, 9)]
            else:
                classes.append((v["Name"], v["Value"], 1))
        self.device_classes = []
        for i, (name, code, version) in enumerate(classes):
            supersedes = i - 1 if code == 25 and version > 6 else i
            self.device_classes.append((name, code, i, supersedes, version))
        functions = [("NMEA 2000 Certification Tool", 10, 120, 9)]
        indirect = self.canboat["LookupIndirectEnumerations"][0]["EnumValues"]
        for v in sorted(indirect, key=lambda v: (v["Value1"], v["Value2"])):
            functions.append((v["Name"], v["Value1"], v["Value2"], 1))
        functions.sort(key=lambda f: (f[1], f[2]))
        self.device_functions = [(n, c, fn, ver, i, i) for i, (n, c, fn, ver) in enumerate(functions)]

    # -- Repository binding --------------------------------------------------------------------

    def field_row(self, pgn, number):
        r = self.pgn_rows[self.pgn_index[pgn]]
        for f in r["fields"]:
            if f["number"] == number:
                return f
        raise KeyError((pgn, number))

    def build_repository_types(self):
        rows = []
        for index, name in enumerate(RD_NAMES):
            source = RD_SOURCE_FIELD.get(name)
            if index >= 121 and index <= 144 or source is None:
                dd = self.dd.by_sig[("named", 0)]
                bits = 8
            else:
                f = self.field_row(*source)
                dd = f["dd"]
                bits = f["bits"]
            dt = dd.data_type
            size = RD_VALUE_SIZES.get(name)
            if size is None:
                size = DATA_TYPES[dt][1] or max(1, (bits + 7) // 8 if bits not in (0, 0xFFFF) else 1)
            flags = 0
            instances = 1
            count_source = 0
            if name in SATELLITE_ARRAYS or name == "RD_GNSSNumSVsInView":
                flags |= 1
            if name in SATELLITE_ARRAYS:
                instances, count_source = 18, RD["RD_GNSSNumSVsInView"]
            if name in REF_STATIONS:
                instances, count_source = 4, RD["RD_GNSS_NumDiffRefStations"]
            if name in ENGINE_TYPES or name in TRANSMISSION_TYPES:
                instances = 3
            if name == "RD_RudderAngle":
                instances = 2
            if index >= 121:
                flags |= 2
            if name in ("RD_EngineDiscreteStatus1", "RD_EngineDiscreteStatus2",
                        "RD_TransmissionDiscreteStatus", "RD_AIS_SpareBits1", "RD_AIS_SpareBits2",
                        "RD_AIS_SpareBits3", "RD_AIS_MessagePartNum"):
                flags |= 4
            storage = instances * size * (2 if flags & 1 else 1)
            rows.append(dict(dd=dd.row, flags=flags, count=count_source, instances=instances,
                             size=size, kind=REFERENCE_KINDS.get(name, 0), index=index, name=name,
                             group=rd_group(name), description=rd_description(name),
                             storage=storage))
        self.repository_types = rows

    def build_repository_map(self):
        rows = []
        for pgn, entries in M.items():
            for number, rd, opt in entries:
                f = self.field_row(pgn, number)
                bitfield = f["dd"].data_type in (7, 8)
                null = opt.get("n", 1 if bitfield and f["bits"] not in (1, 0xFFFF) and not f.get("meant") else 0)
                rows.append((pgn, number, opt.get("r", 0xFF), opt.get("f", 0xFF),
                             opt.get("i", 0xFF), RD[rd], opt.get("c", 0), opt.get("v", 1), null,
                             opt.get("note", "")))
        rows.sort(key=lambda r: (r[0], r[1]))
        keys = [(r[0], r[1]) for r in rows]
        assert len(keys) == len(set(keys)), "a PGN field is bound twice"
        # The repository and the translation engine read a field's codes as they stand.
        for pgn, number, *_ in rows:
            assert range_offset(self.field_row(pgn, number)["dd"]) == 0, (pgn, number)
        # A field that qualifies others (reference or instance) must not carry data itself:
        # the configuration database could not describe it.
        bound = set(keys)
        for r in rows:
            for qualifier in (r[2], r[4]):
                assert qualifier == 0xFF or (r[0], qualifier) not in bound, (r[0], qualifier)
        self.repository_map = rows

    def build_ais(self):
        """Messages of one layout group (1-3, 4 and 11, 7 and 13) share their map rows."""
        field_index = {n: i for i, n in enumerate(AIS_FIELD_NAMES)}
        self.ais_messages = []
        self.ais_map = []
        first_of_group = {}
        for msg_id, name, pgn, priority, requirement, fields, group in AIS_MESSAGES:
            if fields and group not in first_of_group:
                first_of_group[group] = len(self.ais_map)
                position = 0
                for item in fields:
                    ais_name, rd = item[0], item[1]
                    span = item[2] if len(item) > 2 else 1
                    self.ais_map.append((field_index[ais_name], RD[rd], position, group))
                    position += span
            first = first_of_group.get(group, 0) if fields else 0
            pgn_row = self.pgn_index[pgn] if pgn is not None else 0xFF
            self.ais_messages.append((first, len(fields or []), msg_id, pgn_row, group, name,
                                      "!VDM, !VDO",
                                      "ITU-R M.1371 Annex 8, " + AIS_SECTIONS[msg_id], priority,
                                      requirement))

    # -- Output ---------------------------------------------------------------------------------

    def run(self):
        self.build_pgns()
        fillers = self.dd.number_all()
        self.dd.finish()
        self.build_enums()
        self.build_registries()
        self.build_repository_types()
        self.build_repository_map()
        self.build_ais()
        self.filler_count = fillers
        return self.emit()

    def header_comment(self, what):
        return ("// GENERATED FILE - do not edit. Made by tools/generate_n2k_tables.py from\n"
                "// canboat.json (Apache-2.0) and nmea2000-appendix-b-v1300.json of the public NMEA 2000\n"
                "// data, and the binding tables written out in that script. %s\n" % what)

    def emit(self):
        out = {}
        out["N2KTableSizes.h"] = self.emit_sizes()
        out["N2KRepositoryTypes.h"] = self.emit_repository_enum()
        out["N2KStandardTables.cpp"] = self.emit_standard()
        out["N2KBindingTables.cpp"] = self.emit_binding()
        return out

    def emit_sizes(self):
        lines = [self.header_comment("Row counts of the tables."), "#pragma once",
                 "#include <cstdint>", "", "namespace N2KTableSize {"]
        sizes = [("PGNS", len(self.pgn_rows)), ("DEVICE_PGNS", len(self.device_rows)),
                 ("PGN_FIELDS", len(self.fields)),
                 ("DATA_DICTIONARY", len(self.dd.entries)), ("DD_ENUMS", len(self.enums)),
                 ("MANUFACTURERS", len(self.manufacturers)),
                 ("DEVICE_CLASSES", len(self.device_classes)),
                 ("DEVICE_FUNCTIONS", len(self.device_functions)),
                 ("REPOSITORY_TYPES", len(self.repository_types)),
                 ("REPOSITORY_MAP", len(self.repository_map)),
                 ("REFERENCE_VALUES", len(REFERENCE_VALUES)), ("REFERENCE_KINDS", 6),
                 ("AIS_MESSAGES", len(self.ais_messages)), ("AIS_FIELD_MAP", len(self.ais_map)),
                 ("AIS_FIELDS", len(AIS_FIELD_NAMES)), ("AIS_RANGES", len(AIS_RANGES)),
                 ("AIS_CONVERSIONS", len(AIS_CONVERSIONS)),
                 ("GROUP_FUNCTIONS", len(self.group_functions)), ("BIT_NAMES", len(self.bit_names))]
        for name, value in sizes:
            lines.append("inline constexpr std::uint32_t %s = %d;" % (name, value))
        lines += ["}", "",
                  "// The maker's own manufacturer code (the registry row named \"Quorvelin\").",
                  "inline constexpr std::uint16_t N2K_MAKER_MANUFACTURER_CODE = %d;" % self.maker_code(),
                  ""]
        return "\n".join(lines)

    def emit_repository_enum(self):
        lines = [self.header_comment("The repository data type numbers."), "#pragma once",
                 "#include <cstdint>", "",
                 "// Rows of the repository data type table, by their RD_ names.",
                 "enum RepositoryType_e : std::int32_t {"]
        for i, name in enumerate(RD_NAMES):
            lines.append("    %s = %d," % (name, i))
        lines += ["};", ""]
        return "\n".join(lines)

    def maker_code(self):
        codes = [c for c, n in self.manufacturers if n == "Quorvelin"]
        assert len(codes) == 1
        return codes[0]

    def emit_standard(self):
        L = [self.header_comment("The standard's tables."), '#include "standards/tables/LibN2KTables.h"',
             "", "// clang-format off", ""]
        # Field table
        L.append("const LibN2KPGNField_s kN2KPGNFields[%d] = {" % len(self.fields))
        for f in self.fields:
            L.append("    {%d, %d, %d, %d, %d, %d, %d, %d, %d, %s}," % (
                f["number"], f["bits"], f["offset"], f["dd"].row, f["count"], f["group"], f["typed"],
                f["pgn"], f["number"], c_string(f["name"])))
        L += ["};", ""]
        def pgn_row(r):
            return "    {%d, 0x%02X, 0x%02X, %d, %d, %d, %d, %d, &kN2KPGNFields[%d], %d, %s,\n     %s}," % (
                r["pgn"], (r["range"] << 6) | r["period"], (r["priority"] << 4) | r["kind"], r["sid"],
                r["instance"], r["row"], r["length"], len(r["fields"]), r["first"], r["first"],
                c_string(r["name"]), c_string(r["description"]))
        L.append("const LibN2KPGN_s kN2KPGNs[%d] = {" % len(self.pgn_rows))
        for r in self.pgn_rows:
            L.append(pgn_row(r))
        L += ["};", ""]
        L.append("// The device's PGN table: rows of kN2KPGNs, by device row.")
        L.append("const std::uint8_t kN2KDevicePGNRows[%d] = {" % len(self.device_rows))
        for i in range(0, len(self.device_rows), 16):
            L.append("    " + " ".join("%d," % r for r in self.device_rows[i:i + 16]))
        L += ["};", ""]
        L.append("// PGN 126208 by function code.")
        L.append("const LibN2KPGN_s kN2KGroupFunctions[%d] = {" % len(self.group_functions))
        for r in self.group_functions:
            L.append(pgn_row(r))
        L += ["};", ""]
        L.append("// Beside each field of kN2KPGNFields: kind, top codes, first bit name row, the field")
        L.append("// that selects the meaning.")
        L.append("const LibN2KFieldKind_s kN2KFieldKinds[%d] = {" % len(self.fields))
        for f in self.fields:
            start = self.bit_name_start.get(f.get("bitnames"), 0xFFFF)
            L.append("    {%d, %d, %d, %d}," % (f["kind"], f["top"], start, f["other"]))
        L += ["};", ""]
        L.append("const LibN2KBitName_s kN2KBitNames[%d] = {" % len(self.bit_names))
        for setno, bit, name in self.bit_names:
            L.append("    {%d, %d, %s}," % (setno, bit, c_string(name)))
        L += ["};", ""]
        L.append("const LibN2KDD_s kN2KDataDictionary[%d] = {" % len(self.dd.entries))
        for e in self.dd.entries:
            mult = e.mult if e.mult > 0 else 256 + e.mult
            L.append("    {%d, %d, %d, %d, %s, %s, %d, %d,\n     %s, %s, %s, %d, %s, %s, %s, %s, %d}," % (
                mult, e.exp, e.data_type, e.bits, c_string(e.name), c_string(e.description),
                e.number, e.row, c_string(e.unit_name), c_string(e.unit_plural),
                c_string(e.unit_symbol), e.quantity, c_string(e.type_name), c_string(e.range),
                c_string(e.resolution), c_string(e.comment), e.df))
        L += ["};", ""]
        L.append("// By data dictionary row: the counts of its resolution by which its values start.")
        L.append("const std::int32_t kN2KDDOffsets[%d] = {" % len(self.dd.entries))
        offsets = [range_offset(e) for e in self.dd.entries]
        for i in range(0, len(offsets), 16):
            L.append("    " + " ".join("%d," % o for o in offsets[i:i + 16]))
        L += ["};", ""]
        L.append("const LibN2KEnum_s kN2KEnums[%d] = {" % len(self.enums))
        for number, value, symbol, text in self.enums:
            L.append("    {%d, %d, %s, \"Value\", %s}," % (number, value, c_string(symbol), c_string(text)))
        L += ["};", ""]
        L.append("const LibN2KManufacturer_s kN2KManufacturers[%d] = {" % len(self.manufacturers))
        for code, name in self.manufacturers:
            L.append("    {%d, %s}," % (code, c_string(name)))
        L += ["};", ""]
        L.append("const LibN2KDeviceClass_s kN2KDeviceClasses[%d] = {" % len(self.device_classes))
        for name, code, rid, sup, ver in self.device_classes:
            L.append("    {%s, %d, %d, %d, %d}," % (c_string(name), code, rid, sup, ver))
        L += ["};", ""]
        L.append("const LibN2KDeviceFunction_s kN2KDeviceFunctions[%d] = {" % len(self.device_functions))
        for name, code, fn, ver, rid, sup in self.device_functions:
            L.append("    {%s, %d, %d, %d, %d, %d}," % (c_string(name), code, fn, ver, rid, sup))
        L += ["};", ""]
        return "\n".join(L)

    def emit_binding(self):
        L = [self.header_comment("The repository binding and AIS tables."),
             '#include "standards/tables/LibN2KTables.h"', "", "// clang-format off", ""]
        L.append("const LibN2KRepositoryType_s kN2KRepositoryTypes[%d] = {" % len(self.repository_types))
        for r in self.repository_types:
            L.append("    {0x%04X, %d, %d, %d, %d, %d, %s, \"RD_NONE\", %s, %s, \"\", %d}," % (
                (r["dd"] << 6) | r["flags"], r["count"], r["instances"], r["size"], r["kind"],
                r["index"], c_string(r["name"]), c_string(r["group"]), c_string(r["description"]),
                r["storage"]))
        L += ["};", ""]
        L.append("const LibN2KReferenceKind_s kN2KReferenceKinds[6] = {")
        for first, count in reference_kind_ranges():
            L.append("    {%d, %d}," % (first, count))
        L += ["};", ""]
        L.append("const LibN2KReferenceValue_s kN2KReferenceValues[%d] = {" % len(REFERENCE_VALUES))
        for value, kind, name in REFERENCE_VALUES:
            L.append("    {%d, %d, %s, \"\"}," % (value, kind, c_string(name)))
        L += ["};", ""]
        L.append("const std::int32_t kN2KReferenceNumbers[%d] = {" % len(REFERENCE_VALUES))
        L.append("    " + ", ".join(str(v) for v, _, _ in REFERENCE_VALUES) + ",")
        L += ["};", ""]
        L.append("const LibN2KFieldRepoMap_s kN2KFieldRepositoryMap[%d] = {" % len(self.repository_map))
        for pgn, number, ref, fixed, inst, rd, crit, valid, null, note in self.repository_map:
            L.append("    {%d, %d, %d, %d, %d, %d, %d, %d, %d, %s}, // %s" % (
                pgn, number, ref, fixed, inst, rd, crit, valid, null, c_string(note), RD_NAMES[rd]))
        L += ["};", ""]
        L.append("const LibN2KAisMessage_s kN2KAisMessages[%d] = {" % len(self.ais_messages))
        for first, count, mid, pgn_row, group, name, sentences, section, prio, req in self.ais_messages:
            L.append("    {%d, %d, %d, %d, %d, %s, %s, %s, %d, %s, \"\"}," % (
                first, count, mid, pgn_row, group, c_string(name), c_string(sentences),
                c_string(section), prio, c_string(req)))
        L += ["};", ""]
        L.append("const LibN2KAisFieldMap_s kN2KAisFieldMap[%d] = {" % len(self.ais_map))
        for field, rd, position, group in self.ais_map:
            L.append("    {%d, %d, %d, %d, \"\"}, // %s -> %s" % (
                field, rd, position, group, AIS_FIELD_NAMES[field], RD_NAMES[rd]))
        L += ["};", ""]
        L.append("const LibN2KAisField_s kN2KAisFields[%d] = {" % len(AIS_FIELD_NAMES))
        for i, name in enumerate(AIS_FIELD_NAMES):
            bits, conv, exp, rng, unit, rtext, signed, desc = AIS_FIELD_SPECS[name]
            L.append("    {%d, %d, %d, %d, %d, %s, %s, %d, %s, %s}," % (
                bits, conv, exp, rng, i, c_string(unit), c_string(rtext), signed, c_string(name),
                c_string(desc)))
        L += ["};", ""]
        L.append("const LibN2KAisRange_s kN2KAisRanges[%d] = {" % len(AIS_RANGES))
        for lo, hi, na in AIS_RANGES:
            L.append("    {%s, %s, %s}," % (c_int(lo), c_int(hi), c_int(na)))
        L += ["};", ""]
        L.append("const LibN2KAisConversion_s kN2KAisConversions[%d] = {" % len(AIS_CONVERSIONS))
        for num, den, off, offexp, q in AIS_CONVERSIONS:
            L.append("    {%d, %d, %d, %d, %d}," % (num, den, off, offexp, q))
        L += ["};", ""]
        return "\n".join(L)


def c_int(v):
    if v == -2 ** 31:
        return "INT32_MIN"
    if v == 2 ** 31 - 1:
        return "INT32_MAX"
    return str(v)


# Exit code of --check when the data folder is missing.
SKIPPED = 77


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--data", default=DEFAULT_DATA)
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--report", action="store_true", help="print what was derived")
    args = parser.parse_args()
    if args.check and not os.path.isdir(args.data):
        # A checkout without the public data beside it cannot regenerate; the check is skipped
        # (exit code 77, which ctest reports as skipped) rather than failed.
        print("skipped: no public data in %s (give --data DIR)" % args.data)
        return SKIPPED
    gen = Generator(args.data)
    files = gen.run()
    if args.report:
        print("PGN rows %d, fields %d, DD rows %d (%d reserved fillers), enums %d, makers %d, "
              "classes %d, functions %d, map rows %d, AIS map %d" % (
                  len(gen.pgn_rows), len(gen.fields), len(gen.dd.entries), gen.filler_count,
                  len(gen.enums), len(gen.manufacturers), len(gen.device_classes),
                  len(gen.device_functions), len(gen.repository_map), len(gen.ais_map)))
        for note in gen.dd.notes:
            print("note:", note)
    if args.check:
        stale = [n for n, text in files.items()
                 if not os.path.exists(os.path.join(args.out, n))
                 or open(os.path.join(args.out, n), encoding="latin-1").read() != text]
        if stale:
            print("out of date: " + ", ".join(sorted(stale)), file=sys.stderr)
            return 1
        return 0
    os.makedirs(args.out, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(args.out, name), "w", encoding="latin-1", newline="\n") as fh:
            fh.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
