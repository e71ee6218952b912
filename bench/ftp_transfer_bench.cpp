// The FTP client against a real FTP server on loopback (the tests' device stand-in): a web tree
// of 200 files, 2 MiB in all, uploaded and downloaded back (files/s and bytes/s), and the
// recursive listing of a tree of 1,000 entries, whose target is under 1 s.
#include "app/maintenance/ftp/FTPClient.h"
#include "app/maintenance/support/LocalPeer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr int kWebFiles = 200;
constexpr std::size_t kWebBytes = 2 * 1024 * 1024;

// The member order matters: the peer is built from the folder's path, so the folder must come
// first. Destruction runs in reverse, so the peer goes before its folder.
struct Device {
    Device()
        : peer(ftpDevicePeer(root.path()))
    {
    }
    ScratchFolder root;
    LocalPeer peer;
};

void BM_WebTreeUploadAndDownload(benchmark::State& state)
{
    Device device;
    ScratchFolder local;
    // Integer division gives 10,485 bytes a file, 2,097,000 in all, slightly under 2 MiB; the byte
    // rate therefore uses the content's real size.
    const std::string content(kWebBytes / kWebFiles, 'w');
    std::vector<std::string> names;
    for (int i = 0; i < kWebFiles; ++i) {
        // Spreads the files over ten folders of 20; file 37 becomes Web/pages7/page37.htm. The
        // same relative name serves the upload source, the remote path and the download target.
        names.push_back("Web/pages" + std::to_string(i % 10) + "/page" + std::to_string(i) + ".htm");
        local.write("up/" + names.back(), content);
    }
    BLLayerLib::FTPClient ftp;
    if (device.peer.port() == 0 || ftp.connect("127.0.0.1", "", "", "bench", 10000, device.peer.port()) != 0) {
        state.SkipWithError("no FTP server");
        return;
    }
    for (auto _ : state) {
        // Parents come before children, and all folders before the first upload. These calls count
        // towards the measured time.
        ftp.createDirectory("/Web");
        for (int folder = 0; folder < 10; ++folder)
            ftp.createDirectory("/Web/pages" + std::to_string(folder));
        for (const auto& name : names) {
            if (ftp.putFile(local.file("up/" + name), "/" + name) != 0)
                state.SkipWithError("upload failed");
        }
        for (const auto& name : names) {
            // Does nothing when the folder is already there, as it is for later files of the same
            // folder and in later iterations.
            fs::create_directories(fs::path(local.file("down/" + name)).parent_path());
            if (ftp.getFile("/" + name, local.file("down/" + name), false) != 0)
                state.SkipWithError("download failed");
        }
        // The remote clean-up stays out of the measured time, and the next iteration creates its
        // folders again.
        state.PauseTiming();
        ftp.removeDirectory("/Web");
        state.ResumeTiming();
    }
    // Each file counts twice, once up and once down: 400 items per iteration.
    state.SetItemsProcessed(state.iterations() * kWebFiles * 2);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(content.size())
        * kWebFiles * 2);
}
// Rates use wall time because the client spends part of a transfer waiting for the server, which
// its own CPU time would not show.
BENCHMARK(BM_WebTreeUploadAndDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListThousandEntryTree(benchmark::State& state)
{
    Device device;
    // 40 folders of 24 files: 1,000 entries.
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 24; ++file)
            device.root.write("cfg" + std::to_string(folder) + "/f" + std::to_string(file) + ".cfg", "x");
    BLLayerLib::FTPClient ftp;
    if (device.peer.port() == 0 || ftp.connect("127.0.0.1", "", "", "bench", 10000, device.peer.port()) != 0) {
        state.SkipWithError("no FTP server");
        return;
    }
    for (auto _ : state) {
        // New sets for each listing, so entries left from an earlier one cannot bring an
        // incomplete result up to 1,000.
        std::set<std::string> dirs, files;
        if (ftp.listTree("/", dirs, files) != 0 || dirs.size() + files.size() != 1000)
            state.SkipWithError("listing incomplete");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ListThousandEntryTree)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
