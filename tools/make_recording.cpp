// Turns a canboat "plain" NMEA 2000 capture (timestamp,prio,pgn,src,dst,len,hex bytes...) into
// an .ebl recording of what a gateway sends over its serial link: each message as a BST 0x93
// message in a BDTP frame, logged with the library's own log writer, the runtime clock set
// from the capture's time stamps so the time elements follow the real traffic.
//
//   make_recording INPUT.raw OUTPUT_WITHOUT_EXTENSION
//   make_recording --candump INPUT.txt OUTPUT_WITHOUT_EXTENSION
//
// A candump capture without time stamps has its frames reassembled into messages, which are
// then spaced a nominal 10 ms apart (the capture does not say how far apart they were).
//
// Single frames of fast-packet PGNs are left out: a gateway delivers those PGNs assembled, and
// a capture that mixes both forms also holds the assembled messages.

#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/core/ebl/EblFile.h"
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KRows.h"
#include "support/N2KLogReader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CaptureLine {
    std::uint64_t ms = 0; // since midnight of the capture's day
    unsigned priority = 0, pgn = 0, source = 0, destination = 0;
    std::vector<std::uint8_t> data;
};

bool parseLine(const std::string& line, CaptureLine& out)
{
    if (line.empty() || line[0] == '#')
        return false;
    std::vector<std::string> parts;
    std::stringstream stream(line);
    for (std::string part; std::getline(stream, part, ',');)
        parts.push_back(part);
    if (parts.size() < 6)
        return false;
    unsigned h = 0, m = 0, msec = 0;
    double seconds = 0;
    // 2020-08-22T13:53:02.698Z
    if (std::sscanf(parts[0].c_str(), "%*d-%*d-%*dT%u:%u:%lfZ", &h, &m, &seconds) != 3)
        return false;
    msec = static_cast<unsigned>(seconds * 1000.0 + 0.5);
    out.ms = (h * 60ull + m) * 60000ull + msec;
    out.priority = std::stoul(parts[1]);
    out.pgn = std::stoul(parts[2]);
    out.source = std::stoul(parts[3]);
    out.destination = std::stoul(parts[4]);
    const unsigned length = std::stoul(parts[5]);
    if (length == 0 || parts.size() != 6 + length)
        return false;
    out.data.clear();
    for (unsigned i = 0; i < length; ++i)
        out.data.push_back(static_cast<std::uint8_t>(std::stoul(parts[6 + i], nullptr, 16)));
    return true;
}

bool isFastPacketFrame(const CaptureLine& line)
{
    const LibN2KPGN_s* pgn = LibN2K_findPGN(line.pgn);
    return line.data.size() <= 8 && pgn && (pgn->priorityAndKind & N2KKIND_FAST_PACKET);
}

// 0x93: id, store length, priority, PGN (24 bits), destination, source, time (32), length, data.
std::vector<std::uint8_t> message93(const CaptureLine& line, std::uint32_t time)
{
    std::vector<std::uint8_t> m { 0x93, static_cast<std::uint8_t>(11 + line.data.size()),
        static_cast<std::uint8_t>(line.priority), static_cast<std::uint8_t>(line.pgn),
        static_cast<std::uint8_t>(line.pgn >> 8), static_cast<std::uint8_t>(line.pgn >> 16),
        static_cast<std::uint8_t>(line.destination), static_cast<std::uint8_t>(line.source),
        static_cast<std::uint8_t>(time), static_cast<std::uint8_t>(time >> 8), static_cast<std::uint8_t>(time >> 16),
        static_cast<std::uint8_t>(time >> 24), static_cast<std::uint8_t>(line.data.size()) };
    m.insert(m.end(), line.data.begin(), line.data.end());
    return m;
}

} // namespace

constexpr std::uint64_t kNominalSpacingMs = 10;

std::vector<CaptureLine> readCandump(const char* path)
{
    std::vector<CaptureLine> lines;
    std::uint64_t ms = 0;
    for (const n2klog::Message& message : n2klog::readLog(path)) {
        CaptureLine line;
        line.ms = ms;
        line.priority = message.priority;
        line.pgn = message.pgn;
        line.source = message.source;
        line.destination = message.destination;
        line.data = message.data;
        lines.push_back(std::move(line));
        ms += kNominalSpacingMs;
    }
    return lines;
}

int main(int argc, char** argv)
{
    const bool candump = argc == 4 && std::string(argv[1]) == "--candump";
    if (argc != 3 && !candump) {
        std::cerr << "usage: make_recording [--candump] INPUT OUTPUT_WITHOUT_EXTENSION\n";
        return 2;
    }
    if (candump) {
        ++argv;
        --argc;
    }
    std::ifstream input(argv[1]);
    if (!input) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<CaptureLine> lines;
    unsigned skipped = 0, fastFrames = 0;
    if (candump)
        lines = readCandump(argv[1]);
    for (std::string text; !candump && std::getline(input, text);) {
        CaptureLine line;
        if (!parseLine(text, line)) {
            skipped += !text.empty() && text[0] != '#';
            continue;
        }
        if (isFastPacketFrame(line)) {
            ++fastFrames;
            continue;
        }
        lines.push_back(std::move(line));
    }
    if (lines.empty()) {
        std::cerr << "no messages in " << argv[1] << "\n";
        return 1;
    }

    // The log's time elements are the capture's times: the recording runs on simulated time,
    // starting at tick 1000, as a runtime that has been up for a second would.
    const TickSimulation captureTime;
    QCCompLib::EblFile log("EblRxRecording");
    const std::uint64_t start = lines.front().ms;
    QCCompLib::setSystemTicks(1000);
    if (const int rc = log.open(argv[2]); rc != 0) {
        std::cerr << "cannot open " << argv[2] << ".ebl: " << rc << "\n";
        return 1;
    }
    CommonLib::BdtpEncoder encoder;
    for (const CaptureLine& line : lines) {
        const std::uint32_t tick = static_cast<std::uint32_t>(1000 + line.ms - start);
        QCCompLib::setSystemTicks(tick);
        const std::vector<std::uint8_t> message = message93(line, tick);
        if (encoder.stage(message.data(), message.size()) != 0 || encoder.pump() != 0) {
            std::cerr << "cannot frame PGN " << line.pgn << "\n";
            return 1;
        }
        for (std::size_t i = 0; i < encoder.outputLength(); ++i)
            log.writeByte(encoder.output()[i]);
    }
    log.close();
    std::cout << lines.size() << " messages, " << fastFrames << " fast-packet frames left out, " << skipped
              << " malformed lines skipped, " << log.bytesWritten() << " bytes, " << log.timeElementCount()
              << " time elements\n";
    return log.bytesLost() == 0 ? 0 : 1;
}
