#pragma once
// Zip archives written for the tests, as a catalogue or a device's web pages come.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>

namespace MaintenanceTest {

// A zip archive of the given entries (a name ending in '/' is a folder).
inline void writeZip(const std::string& path, const std::map<std::string, std::string>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : entries) {
        if (name.back() == '/') {
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

} // namespace MaintenanceTest
