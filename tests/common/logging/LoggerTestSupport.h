/*
 * Helpers for the logging tests: an observer that tallies the grid notifications it receives, a
 * guard that redirects the platform's export folder for as long as it lives, and a reader for
 * comparing whole files.
 */
#pragma once
#include "common/tables/IGridObserver.h"
#include "platform/folders/Folders.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace LoggingTest {

// Counts grid notifications of a table.
struct CountingObserver : CommonLib::IGridObserver {
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override
    {
        ++changes;
        lastGrid = grid;
    }
    void onShowLastRow() override { ++scrolls; }
    int changes = 0;
    int scrolls = 0;
    std::shared_ptr<CommonLib::IGrid> lastGrid;
};

// Points the export folder at a fresh temporary folder for one test.
class ExportFolder {
public:
    ExportFolder()
        : root(std::filesystem::temp_directory_path() / ("quor-logs-" + std::to_string(::getpid())))
    {
        // The path depends only on the process id, so a second guard in the same process gets the
        // same folder; emptying it first keeps earlier files out of the test.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        PlatformLib::setExportFolder((root / "TestLogs").string());
    }
    ~ExportFolder()
    {
        PlatformLib::setExportFolder("");
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

// Returns the bytes unchanged; a file that cannot be opened gives an empty string, just as an
// empty file does.
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace LoggingTest
