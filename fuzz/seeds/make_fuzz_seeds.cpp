// Writes the seed inputs of the fuzz targets whose inputs a short run would not grow to on its
// own: configuration files nested and spread beyond any device's, with texts longer than any,
// and the files the program itself saved (config_file_fuzz), transfers with flow control from
// the device and from others (kvr_flow_fuzz), and the texts of every kind read as JSON behind
// byte order marks, whole and broken, and nested past their limits (<kind>_json_guard_fuzz). Each goes to FOLDER/<target>/<name>; the runs read
// them beside their corpus. SAVED is the folder of configuration files of earlier versions.
//   make_fuzz_seeds FOLDER [SAVED]
#include "app/config/files/ConfigFile.h"
#include "app/firmware/catalogue/FileMappings.h"
#include "app/gauges/custom/GaugeFile.h"
#include "app/maintenance/webapi/JsonRpcReply.h"
#include "app/routes/settings/SettingsFile.h"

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

// The inputs of the targets that try a check against the JSON reader (<kind>_json_guard_fuzz):
// texts of the kind as the program writes or takes them, behind every start the reader treats
// apart (a byte order mark, whole or broken, which the reader steps over as three bytes after a
// first 0xEF; a first 0xEF before a quote or brackets; blanks), and nesting at, one past and far
// past the check's limit behind each of them.
void jsonGuardTexts(const fs::path& folder, const std::vector<std::string>& documents, int maxDepth)
{
    const char* const starts[] = { "", "\xEF", "\xEF\xBB", "\xEF\xBB\xBF", "\xEF\"x", "\xEF[[", " \t\r\n",
        "\xEF\xBB\xBF " };
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    int n = 0;
    for (const char* start : starts) {
        for (const std::string& document : documents)
            write(folder, "text_" + std::to_string(n++), start + document);
        for (const int depth : { maxDepth, maxDepth + 1, maxDepth + 100 })
            write(folder, "nested_" + std::to_string(n++), start + nested(depth));
        write(folder, "open_" + std::to_string(n++), start + std::string(static_cast<std::size_t>(maxDepth) + 100, '['));
    }
}

// The texts of configuration files as the program saved them, from the folder of earlier
// versions' files.
std::vector<std::string> savedConfigTexts(const fs::path& saved)
{
    std::vector<std::string> texts;
    if (saved.empty())
        return texts;
    for (const auto& entry : fs::recursive_directory_iterator(saved))
        if (entry.is_regular_file() && entry.path().extension() == ".quoc") {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string text;
            if (decodeConfigFile(bytes, text) == 0)
                texts.push_back(text);
        }
    return texts;
}

void jsonGuardInputs(const fs::path& folder, const fs::path& saved)
{
    jsonGuardTexts(folder / "settings_json_guard_fuzz",
        { R"({"app_settings": {"com_port": "\/dev\/ttyUSB0", "baud_rate": "115200", "unlock_advanced": "false"},)"
          R"( "workspace": {"perspective": "layout2|name=a"}, "list_views": {"devices": {"default": {"columns":)"
          R"( [{"name": "Name", "width": "120"}]}}}})" },
        SettingsFile::maxNesting);
    jsonGuardTexts(folder / "custom_gauge_json_guard_fuzz",
        { "{\r\n    \"file type\": \"Custom Gauge\",\r\n    \"rdt description\": \"Engine Tilt\\/Trim\",\r\n"
          "    \"rdt\": \"38\",\r\n    \"points\": [\r\n        {\r\n            \"in\": \"0.5\",\r\n"
          "            \"out\": \"0\"\r\n        },\r\n        {\r\n            \"in\": 4.5,\r\n"
          "            \"out\": 1e6\r\n        }\r\n    ]\r\n}\r\n",
            R"({"rdt": "45", "points": ""})",
            // Members given twice, behind members named "" and escaped.
            R"({"rdt": "45", "points": [{"": 0, "in": "3", "in": "77", "out": "0"}, {"in": "4", "out": "9"}]})",
            R"({"file type": "a", "": 0, "file type": {"": 1, "": 2}, "rdt": "45",)"
            R"( "points": {"": {"in": 1, "out": 2}, "": {"in": 3, "out": 4}}})" },
        QuorKitLib::gaugeFileJsonLimits().maxDepth);
    std::vector<std::string> configs = savedConfigTexts(saved);
    configs.push_back(R"({"type": "selected_data", "base_model_id": "3", "translate_type": "9",)"
                      R"( "controls_selected_data": [{"control_name": "Gauge_1", "cur_selection": "x"}]})");
    // Objects whose members are all named "", where a list and an entry belong, and a member given
    // twice behind one named "".
    configs.push_back(R"({"type": "selected_data", "base_model_id": "3", "translate_type": "9",)"
                      R"( "controls_selected_data": {"": {"": 0, "control_name": "Gauge_1", "cur_selection": "x",)"
                      R"( "cur_selection": "y"}, "": {"": "z"}}})");
    jsonGuardTexts(folder / "config_file_json_guard_fuzz", configs, kConfigMaxNesting);
    jsonGuardTexts(folder / "json_rpc_reply_json_guard_fuzz",
        { R"({"jsonrpc": "2.0", "result": {"restart": "ok", "list": [1, 2.5, true, null]}, "id": "1"})",
            R"({"jsonrpc": "2.0", "error": {"code": -32601, "message": "no such method"}, "id": "1"})" },
        BLLayerLib::jsonRpcReplyLimits().maxDepth);
    jsonGuardTexts(folder / "file_mappings_json_guard_fuzz",
        { R"({"Files_mapping": [{"product_firmware_file": "x.quop", "web_file": "x.zip"},)"
          R"( {"product_firmware_file": "gw.quop", "web_file": "gw.zip"}]})" },
        QuorKitLib::fileMappingsJsonLimits().maxDepth);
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
    jsonGuardInputs(folder, argc == 3 ? fs::path(argv[2]) : fs::path());
    return 0;
}
