// Writes the seed inputs of the fuzz targets whose inputs a short run would not grow to on its
// own: configuration files nested and spread beyond any device's, with texts longer than any,
// and the files the program itself saved (config_file_fuzz), and transfers with flow control from
// the device and from others (kvr_flow_fuzz). Each goes to FOLDER/<target>/<name>; the runs read
// them beside their corpus. SAVED is the folder of configuration files of earlier versions.
//   make_fuzz_seeds FOLDER [SAVED]
#include "app/config/files/ConfigFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (folder / name).c_str());
        std::exit(1);
    }
}

std::string repeated(const std::string& part, std::size_t count)
{
    std::string text;
    text.reserve(part.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

std::string gateway(const std::string& baseModel, const std::string& rows)
{
    return R"({"type": "selected_data", "base_model_id": ")" + baseModel
        + R"(", "translate_type": "2", "serial_baud_rate": " 9600", "p_code": " Permanently enabled",)"
        + R"( "controls_selected_data": [{"table_name": "DBElementN2KPGNsGridTableAdaptor", "rows": [)" + rows
        + "]}]}";
}

// The largest input of a config_file_fuzz run (its -max_len in fuzz/config_file_fuzz.options).
// Every seed fits: a longer one would be cut and read as a truncated file. Each bound of a
// configuration is passed in fewer bytes; a run on inputs several times larger spends its time
// copying and converting them.
constexpr std::size_t kConfigLargestInput = 128 * 1024;

void configFiles(const fs::path& folder, const fs::path& saved)
{
    const auto writeConfig = [&folder](const std::string& name, const std::string& text) {
        const std::string bytes = encodeConfigFile(text);
        if (bytes.size() > kConfigLargestInput) {
            std::fprintf(stderr, "make_fuzz_seeds: %s takes %zu bytes, more than a run reads\n", name.c_str(),
                bytes.size());
            std::exit(1);
        }
        write(folder, name, bytes);
    };
    const std::string row = R"({"pgn": "127250", "is_rx": "true", "is_tx": "false", "tx_rate": "100"})";
    writeConfig("gateway", gateway("1", row + "," + row));
    // Configurations of every kind as the program writes them, real-sized (a gateway's read from
    // the device is the largest, about 45 KB).
    if (!saved.empty())
        for (const auto& entry : fs::recursive_directory_iterator(saved))
            if (entry.is_regular_file() && entry.path().extension() == ".quoc") {
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                write(folder,
                    "saved_" + entry.path().parent_path().filename().string() + "_" + entry.path().filename().string(),
                    bytes);
            }
    writeConfig("engine_monitor",
        R"({"type": "selected_data", "base_model_id": "3", "translate_type": "9",)"
        R"( "controls_selected_data": [{"control_name": "Gauge_1", "cur_selection": "x"}]})");
    for (const char* baseModel : { "-1", "abc", "3.5", "1e9", "65536", "7" })
        writeConfig(std::string("base_model_") + baseModel, gateway(baseModel, row));
    // Nested far deeper than any configuration: the recursive reader must never see them.
    writeConfig("deep_arrays", std::string(20000, '['));
    writeConfig("deep_objects", repeated(R"({"a":)", 4000));
    // Spread just wider than any configuration, in few bytes: members of empty texts (the bound
    // passed at a text), empty rows (passed at an object) and numbers (passed at a number).
    writeConfig("wide_members", "{" + repeated(R"("":"",)", kConfigMaxValues / 2) + R"("":""})");
    writeConfig("wide_rows", gateway("1", repeated("{},", kConfigMaxValues) + "{}"));
    writeConfig("wide_numbers", R"({"base_model_id": "1", "tx_rates": [)" + repeated("0,", kConfigMaxValues) + "0]}");
    writeConfig("long_text",
        R"({"base_model_id": "1", "translate_type": "0", "device_database": ")"
            + std::string(kConfigMaxTextBytes + 1, 'A') + "\"}");
}

// The kvr_flow_fuzz input: file and bus choice, then per message sent a count of frames.
void transfers(const fs::path& folder)
{
    using Bytes = std::vector<unsigned char>;
    const auto save = [&](const std::string& name, const Bytes& bytes) {
        write(folder, name, std::string(bytes.begin(), bytes.end()));
    };
    const Bytes ack { 0x80, 0x01, 0, 0, 0, 0 };
    const Bytes xon { 0x80, 0x10, 0, 0, 0, 0 };
    const Bytes xoffToStart { 0x80, 0x11, 0, 0, 0, 0 };
    const Bytes otherXoff { 0x81, 0x11, 200, 0, 0, 0 };
    for (const unsigned char choice : { 0x02, 0x06 }) {
        const std::string where = choice == 0x06 ? "_on_the_bus" : "_attached";
        save("acknowledged" + where, { choice });
        Bytes xoff { choice, 0 }; // nothing for the start record
        xoff.push_back(1);
        xoff.insert(xoff.end(), ack.begin(), ack.end()); // block 0
        xoff.push_back(2);
        xoff.insert(xoff.end(), otherXoff.begin(), otherXoff.end());
        xoff.insert(xoff.end(), xoffToStart.begin(), xoffToStart.end()); // block 200: back to 0
        xoff.push_back(1);
        xoff.insert(xoff.end(), xon.begin(), xon.end()); // the XOFF acknowledgement
        save("xoff" + where, xoff);
        save("silent" + where, { choice, 0, 0 });
        // A raw message of the link: a reply of another kind, then the device's ACK as it comes.
        save("raw" + where, { choice, 0, 2, 4, 0xA0, 2, 0x11, 0, 3, 0xC1, 1, 0x01 });
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER [SAVED]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    configFiles(folder / "config_file_fuzz", argc == 3 ? fs::path(argv[2]) : fs::path());
    transfers(folder / "kvr_flow_fuzz");
    return 0;
}
