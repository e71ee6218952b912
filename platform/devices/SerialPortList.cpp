/*
 * Lists the tty devices that have a parent device and puts them in a readable order. The scan
 * yields device paths; each is opened, filtered and turned into a plain record of strings, so
 * nothing in the result refers to the device manager's objects. The records then go through
 * portOrder, which sorts with naturalLess and removes repeats. The text for display is built
 * separately, from a record alone.
 */
#include "platform/devices/SerialPortList.h"

#include <algorithm>
#include <cctype>
#include <libudev.h>
#include <memory>

namespace PlatformLib {

namespace {

// The three closers let unique_ptr drop its reference on every way out, including the early
// returns and continues. They are not called for null.
struct UdevCloser {
    void operator()(udev* context) const { udev_unref(context); }
};
struct EnumerateCloser {
    void operator()(udev_enumerate* list) const { udev_enumerate_unref(list); }
};
struct DeviceCloser {
    void operator()(udev_device* device) const { udev_device_unref(device); }
};

// A property that is not set becomes an empty string, which the callers take as unknown.
std::string property(udev_device* device, const char* name)
{
    const char* value = udev_device_get_property_value(device, name);
    return value ? std::string(value) : std::string();
}

// The device's own texts use '_' for blanks (ID_MODEL=FT232R_USB_UART).
std::string blanksFromUnderscores(std::string text)
{
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// The database text is used as it stands; underscores are replaced only in the device's own text.
std::string firstOf(udev_device* device, const char* fromDatabase, const char* fromDevice)
{
    std::string value = property(device, fromDatabase);
    return value.empty() ? blanksFromUnderscores(property(device, fromDevice)) : value;
}

// Compares names with runs of digits taken as numbers.
bool naturalLess(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
                ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
                ++endB;
            // Without leading zeros, the longer run is the larger number.
            std::size_t startA = i;
            std::size_t startB = j;
            // Stopping one short of the end keeps the last digit, so "000" becomes "0" and not an
            // empty run.
            while (startA + 1 < endA && a[startA] == '0')
                ++startA;
            while (startB + 1 < endB && b[startB] == '0')
                ++startB;
            // Compared as text, not converted, so a digit run of any length cannot overflow. For
            // ttyS2 and ttyS10 the runs are "2" and "10", and the shorter one sorts first.
            const std::string_view numberA(a.data() + startA, endA - startA);
            const std::string_view numberB(b.data() + startB, endB - startB);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (numberA != numberB)
                return numberA < numberB;
            // Equal numbers may differ in leading zeros, as in 2 and 02, so each side moves on by
            // its own run length.
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name has run out: the one with less left sorts first, so "tty" comes before "tty1". Two
    // names used up together rank equal.
    return a.size() - i < b.size() - j;
}

} // namespace

void portOrder(std::vector<SerialPortInfo>& ports)
{
    // The stable sort keeps equal names in their given order, so that unique leaves the first of
    // them.
    std::stable_sort(ports.begin(), ports.end(),
        [](const SerialPortInfo& a, const SerialPortInfo& b) { return naturalLess(a.name, b.name); });
    ports.erase(std::unique(ports.begin(), ports.end(),
                    [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.name == b.name; }),
        ports.end());
}

std::string friendlyPortName(const SerialPortInfo& port)
{
    std::string text;
    // Empty parts leave no double blank: no vendor, model "Adapter" and serial "A1" on
    // /dev/ttyUSB0 give "Adapter A1 (/dev/ttyUSB0)".
    for (const std::string* part : { &port.vendor, &port.model, &port.serial }) {
        if (part->empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += *part;
    }
    if (text.empty())
        return {};
    return text + " (" + port.name + ")";
}

// An empty list means the scan worked and found no ports; no value means the scan itself failed.
std::optional<std::vector<SerialPortInfo>> listSerialPorts()
{
    // Declared before the list and the devices, so it is released after them.
    std::unique_ptr<udev, UdevCloser> context(udev_new());
    if (!context)
        return std::nullopt;
    std::unique_ptr<udev_enumerate, EnumerateCloser> list(udev_enumerate_new(context.get()));
    if (!list || udev_enumerate_add_match_subsystem(list.get(), "tty") < 0
        || udev_enumerate_scan_devices(list.get()) < 0)
        return std::nullopt;

    std::vector<SerialPortInfo> ports;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(list.get()))
    {
        std::unique_ptr<udev_device, DeviceCloser> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        // A device may have gone since the scan; it is left out and the rest are still listed.
        if (!device)
            continue;
        const char* node = udev_device_get_devnode(device.get());
        // The parent belongs to the device and is released with it.
        if (!node || !udev_device_get_parent(device.get()))
            continue;
        SerialPortInfo port;
        port.name = node;
        port.vendor = firstOf(device.get(), "ID_VENDOR_FROM_DATABASE", "ID_VENDOR");
        port.model = firstOf(device.get(), "ID_MODEL_FROM_DATABASE", "ID_MODEL");
        port.serial = property(device.get(), "ID_SERIAL_SHORT");
        ports.push_back(std::move(port));
    }
    portOrder(ports);
    return ports;
}

} // namespace PlatformLib
