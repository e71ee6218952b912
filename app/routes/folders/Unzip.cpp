/*
 * Reduces the extractor's result to a bool: true for Unpacked and nothing else.
 */
#include "app/routes/folders/Unzip.h"

#include "platform/zip/ZipExtract.h"

bool unzipWithShell(const std::string& zipPath, const std::string& destinationFolder)
{
    return PlatformLib::extractZip(zipPath, destinationFolder) == PlatformLib::ZipExtractResult_e::Unpacked;
}
