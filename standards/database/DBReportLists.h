#pragma once
#include "standards/database/DBImageReader.h"

#include <string>

// The comma-separated lists of a database report, read from the image's NMEA 0183 and NMEA
// 2000 sections and the standards tables: which received entries translate into which
// transmitted ones (definitely or partly), and the details of every entry.

std::string DBReport_sentenceToPgnList(const DBN183View* n183, const DBN2KView* n2k);
std::string DBReport_pgnToFormatterList(const DBN183View* n183, const DBN2KView* n2k);
std::string DBReport_sentenceDetailsList(const DBN183View* n183);
std::string DBReport_pgnDetailsList(const DBN2KView* n2k);

// The report's file name for a database name that a device image or a document supplies: a
// plain name inside the report folder, with path separators, control characters and ".."
// replaced by '_', then the suffix and ".csv".
std::string DBReport_fileName(const std::string& databaseName, const std::string& suffix);
