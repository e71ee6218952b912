// What a port this user may not open advises, for the accesses a system can give it. The groups
// here cannot all be made on a test machine (a group name holding blanks or ";" needs the
// system's group database changed), so the text is built from the access as the system would
// describe it.
#include "app/routes/runtime/PortOpenFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace port_open_failure_test_cases {

// Describes a port as the system would report it, by default one owned by root that its group may
// open, so a case passes only what differs. The owner's name follows from ownerId: 0 gives "root",
// any other id gives "gateway".
PlatformLib::PortAccess_s access(const std::string& group, gid_t groupId, uid_t ownerId = 0, bool groupMayOpen = true)
{
    PlatformLib::PortAccess_s access;
    access.known = true;
    access.owner = ownerId == 0 ? "root" : "gateway";
    access.ownerId = ownerId;
    access.group = group;
    access.groupId = groupId;
    access.groupMayOpen = groupMayOpen;
    access.kernelName = "ttyUSB0";
    access.serialGroup = "dialout";
    return access;
}

TEST(PortDeniedText, AdvisesAGroupToJoinOnlyAsAShellTakesItAndNeverRoots)
{
    // With no serial group to name, the expected rule shows GROUP="GROUP" for the reader to fill
    // in.
    PlatformLib::PortAccess_s noSerialGroup = access("root", 0);
    noSerialGroup.serialGroup.clear();
    PlatformLib::PortAccess_s inSerialGroup = access("root", 0);
    inSerialGroup.listedInSerialGroup = true;
    // A group name goes into a shell command, so blanks, ";" and quotes must reach usermod as one
    // argument. For it's, the quoting closes, adds an escaped quote and opens again: 'it'\''s'. In
    // the "root alone" row the group is dialout but may not open the port, so joining it is not
    // enough and a udev rule is expected.
    const struct {
        const char* what;
        PlatformLib::PortAccess_s access;
        std::vector<std::string> says;
    } cases[] = {
        { "the serial ports' group", access("dialout", 20), { "(sudo usermod -a -G dialout $USER)" } },
        { "a group name with blanks", access("serial users", 1001),
            { "the group 'serial users'", "(sudo usermod -a -G 'serial users' $USER)" } },
        { "a group name with a command after it", access("x;reboot", 1002),
            { "(sudo usermod -a -G 'x;reboot' $USER)" } },
        { "a group name with a quote", access("it's", 1003), { "(sudo usermod -a -G 'it'\\''s' $USER)" } },
        { "a group name with a line break", access("a\nb", 1004), { "the group 'a\\nb'", "-G 'a\\nb' $USER" } },
        { "root's group", access("root", 0),
            { "The port is reserved to root.",
                "KERNEL==\"ttyUSB0\", GROUP=\"dialout\", MODE=\"0660\" in a file of /etc/udev/rules.d",
                "(sudo usermod -a -G dialout $USER)" } },
        { "root alone", access("dialout", 20, 0, false), { "The port is reserved to root.", "GROUP=\"dialout\"" } },
        { "root's group, this user in the serial ports' group", inSerialGroup,
            { "GROUP=\"dialout\"", "this user is a member of that group." } },
        { "root's group, no serial ports' group here", noSerialGroup,
            { "a group of the users who may open serial ports", "GROUP=\"GROUP\"" } },
        { "another user alone", access("gateway", 1005, 1005, false), { "Only its owner 'gateway' may open it" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = portDeniedText("/dev/ttyUSB0", "USB Serial Port (ttyUSB0)", c.access);
        // A result of 0 from rfind with start 0 means the text begins with this sentence; the
        // advice follows it.
        EXPECT_EQ(text.rfind("'USB Serial Port (ttyUSB0)' (/dev/ttyUSB0) cannot be opened: permission denied.", 0), 0u)
            << text;
        for (const std::string& part : c.says)
            EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\ntold: " << text;
        // Checked for each row, since a port of root's group must lead to a changed device group
        // and not to membership of root.
        EXPECT_EQ(text.find("-G root"), std::string::npos) << text;
        // The group name holding a line break tests this: the break must come out as a backslash
        // and an n.
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
}

} // namespace port_open_failure_test_cases
