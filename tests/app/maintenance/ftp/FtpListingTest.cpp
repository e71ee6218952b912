/*
 * Checks how the text of a directory listing becomes entries, and which names may serve as a
 * single path segment. Two tests pass text to parseFtpListing, first line by line and then as a
 * whole listing, and compare the name and folder flag of what comes back. The last calls
 * isPlainListedName directly.
 */
#include "app/maintenance/ftp/FtpListing.h"

#include <gtest/gtest.h>

namespace ftp_listing_test_cases {

using BLLayerLib::FtpListEntry_s;
using BLLayerLib::isPlainListedName;
using BLLayerLib::parseFtpListing;

TEST(FtpListingTest, ReadsUnixAndDosLines)
{
    struct Case {
        const char* line;
        const char* name; // nullptr: the line is left out
        bool isDirectory;
    };
    // The line without a group has one column fewer, and "a b.cfg" holds a space, so a name can be
    // found neither by counting fixed columns nor by taking the last word.
    const Case cases[] = {
        { "drwxr-xr-x   2 owner group     4096 Dec 13 14:00 Web", "Web", true },
        { "-rw-r--r--   1 owner group      512 Jan  2  2025 a b.cfg", "a b.cfg", false },
        { "-rw-r--r--   1 owner        512 Jan  2 09:15 no-group.cfg", "no-group.cfg", false },
        { "-rw-r--r-- 1 0 0 7 Feb 29 23:59 log:1.txt", "log:1.txt", false },
        { "12-13-26  02:00PM       <DIR>          css", "css", true },
        { "12-13-26  02:00PM                 1234 index.htm", "index.htm", false },
        { "lrwxrwxrwx   1 owner group 4 Dec 13 14:00 link -> /etc", nullptr, false },
        { "total 12", nullptr, false },
        { "drwxr-xr-x   2 owner group 4096 Dec 13 14:00", nullptr, false },
        { "garbage", nullptr, false },
    };
    for (const auto& c : cases) {
        const auto entries = parseFtpListing(std::string(c.line) + "\r\n");
        if (c.name == nullptr) {
            EXPECT_TRUE(entries.empty()) << c.line;
            continue;
        }
        // Must stop the test here, because the next lines read entries[0].
        ASSERT_EQ(entries.size(), 1u) << c.line;
        EXPECT_EQ(entries[0].name, c.name) << c.line;
        EXPECT_EQ(entries[0].isDirectory, c.isDirectory) << c.line;
    }
}

TEST(FtpListingTest, ReadsEveryLineOfAListingWithOrWithoutCarriageReturns)
{
    // Four lines give two entries: the total and the blank line yield none, and the last line
    // counts although nothing ends it.
    const auto entries = parseFtpListing("total 2\n"
                                         "drwxr-xr-x 2 o g 0 Dec 13 14:00 a\r\n"
                                         "\n"
                                         "-rw-r--r-- 1 o g 1 Dec 13 14:00 b");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_EQ(entries[1].name, "b");
}

TEST(FtpListingTest, OnlyPlainNamesArePathSegments)
{
    for (const char* name : { "index.htm", "a b", "log:1", ".hidden", "..x" })
        EXPECT_TRUE(isPlainListedName(name)) << name;
    // FTP ends a command at CR LF, so the text after it in such a name would reach the server as a
    // command of its own.
    for (const char* name : { "", ".", "..", "../up", "/abs", "a/b", "back\\slash", "line\r\nDELE x", "tab\there" })
        EXPECT_FALSE(isPlainListedName(name)) << name;
}

} // namespace ftp_listing_test_cases
