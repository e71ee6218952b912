// Writes programming files that the simulated gateway's bootloader (gateway_simulator
// --bootloader) accepts, into a catalogue folder:
//   make_firmware_files FOLDER
// gives FOLDER/gateway-1.500.quop and FOLDER/gateway-2.010.quop, KTR-1 (model 7) main
// applications made by the program's own writers. Copy them into the program's shared "quop"
// folder (~/.local/share/Quorvelin/Shared/quop/ by default) and start the program.
#include "app/firmware/quop/QuopFixture.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_firmware_files FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto header = quopfixture::Header().withModels("<model_id>7</model_id>");
    for (const std::uint16_t version : { 1500, 2010 }) {
        char name[32];
        std::snprintf(name, sizeof name, "gateway-%u.%03u.quop", version / 1000u, version % 1000u);
        const std::string path = (folder / name).string();
        quopfixture::writeProductFirmware(path, version, header);
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr, "make_firmware_files: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
