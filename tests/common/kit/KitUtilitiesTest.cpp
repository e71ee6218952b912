/*
 * Pins down small lookup and text rules of the kit with tables of inputs and expected results:
 * database kinds by product category, host names by device model, link-local addresses,
 * programming file extensions and the documents folder. The tests are independent, and the last
 * one changes an environment variable and puts it back.
 */
#include "common/kit/IpDevices.h"
#include "common/kit/PersonalFolder.h"
#include "common/kit/ProductDatabase.h"
#include "common/kit/ProgrammingFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace kit_utilities_test_cases {

using namespace QuorKitLib;

namespace {

TEST(ProductDatabase, KindsByProductFamily)
{
    struct Case {
        int category;
        int index;
        int type;
        int translate;
    };
    // The index and the kinds are looked up separately: categories 0, 2, 4 and 9 have no database
    // kind but still answer index 1.
    const std::vector<Case> cases = {
        { 1, 0, 0x10001, 0x100001 },
        { 3, 9, 0x10003, 0x100002 },
        { 6, 1, 0x10001, 0x100001 },
        { 7, 1, 0x10001, 0x100001 },
        { 0, 1, kNoDatabaseKind, kNoDatabaseKind },
        { 2, 1, kNoDatabaseKind, kNoDatabaseKind },
        { 4, 1, kNoDatabaseKind, kNoDatabaseKind },
        { 9, 1, kNoDatabaseKind, kNoDatabaseKind },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(productDatabaseIndex(c.category), c.index);
        EXPECT_EQ(productDatabaseType(c.category), c.type);
        EXPECT_EQ(productTranslateType(c.category), c.translate);
    }
}

TEST(IpDevices, HostNamesByModel)
{
    struct Case {
        std::uint32_t serial;
        int model;
        const char* expected;
    };
    // Several models can share a prefix, as 43 and 48 do, and a model without one gives an empty
    // name. The largest 32-bit serial must print unsigned, not as -1.
    const std::vector<Case> cases = {
        { 12345, 50, "h3q-12345" },
        { 12345, 7, "" },
        { 1, 11, "rph-1" },
        { 2, 43, "eltjiv-2" },
        { 2, 48, "eltjiv-2" },
        { 3, 44, "eltyox-3" },
        { 3, 52, "eltyox-3" },
        { 4, 57, "eltrph-4" },
        { 4, 58, "eltrph-4" },
        { 5, 61, "pvr-5" },
        { 4294967295u, 50, "h3q-4294967295" },
        { 0, 24, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ipDeviceHostName(c.serial, c.model), c.expected) << c.model << " " << c.serial;
}

TEST(IpDevices, LinkLocalMeans169Dot254Only)
{
    // Address texts resolve without any look-up leaving the machine.
    EXPECT_TRUE(isLinkLocalHost("169.254.10.20"));
    // The first two numbers must both match; this address and the next each get only the first
    // right.
    EXPECT_FALSE(isLinkLocalHost("169.1.2.3"));
    EXPECT_FALSE(isLinkLocalHost("169.255.0.1"));
    EXPECT_FALSE(isLinkLocalHost("127.0.0.1"));
    EXPECT_FALSE(isLinkLocalHost(""));
}

TEST(ProgrammingFiles, ExtensionFromTheLastDotExactly)
{
    struct Case {
        const char* path;
        bool expected;
    };
    // The comparison is case-sensitive and starts at the last dot of the whole path, so
    // "dir.quop/firmware" yields ".quop/firmware" and fails.
    const std::vector<Case> cases = {
        { "fw.quop", true },
        { "fw.quoe", true },
        { "a.b.hxe", true },
        { "dir/fw.hxex", true },
        { "FW.QUOP", false },
        { "firmware", false },
        { "fw.quop.bak", false },
        { "fw.hx", false },
        { "dir.quop/firmware", false },
        { "", false },
        { ".hxe", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasProgrammingFileExtension(c.path), c.expected) << '"' << c.path << '"';
}

TEST(PersonalFolder, DocumentsFolderWithoutTrailingSeparator)
{
    const char* saved = std::getenv("XDG_DOCUMENTS_DIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DOCUMENTS_DIR", "/tmp/quor-docs/", 1);
    const std::string folder = getPersonalFolderPath();
    // A variable that was unset is removed again rather than left as an empty text.
    if (saved)
        ::setenv("XDG_DOCUMENTS_DIR", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(folder, "/tmp/quor-docs");
}

} // namespace

} // namespace kit_utilities_test_cases
