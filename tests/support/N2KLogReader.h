#pragma once
// Reads the recorded NMEA 2000 traffic logs of the shared test data into whole messages.
// Test-side only and deliberately small: the real message model comes later.
//
// Forms understood, one frame or message per line:
//   <0x18eeff01> [8] 05 a0 be 1c 00 a0 a0 c0             candump
//   (1502984866.421964) slcan0 09F112CC#FF725AFF7FFF7FFD  candump -l
//   2020-08-22T13:52:36.950Z,2,130306,33,255,8,b7,3a,...  plain text: prio,pgn,src,dst,len,bytes
// CAN frames of fast-packet PGNs are reassembled; plain-text lines are whole messages unless
// asked to treat 8-byte lines of fast-packet PGNs as frames.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "standards/tables/LibN2K.h"

namespace n2klog {

struct Message {
    std::uint32_t pgn = 0;
    std::uint8_t priority = 0;
    std::uint8_t source = 0;
    std::uint8_t destination = 255;
    std::vector<std::uint8_t> data;
};

inline bool isFastPacket(std::uint32_t pgn)
{
    return (LibN2K_pgnKind(*LibN2K_findPGN(pgn)) & N2KKIND_FAST_PACKET) != 0;
}

class Reassembler {
public:
    // Feeds one CAN frame; returns true and fills out when a message is complete.
    bool feed(std::uint32_t canId, const std::vector<std::uint8_t>& bytes, Message& out)
    {
        const std::uint8_t pf = (canId >> 16) & 0xFF;
        const std::uint8_t ps = (canId >> 8) & 0xFF;
        out.priority = (canId >> 26) & 7;
        out.source = canId & 0xFF;
        out.pgn = (((canId >> 24) & 3) << 16) | (pf << 8) | (pf >= 240 ? ps : 0);
        out.destination = pf >= 240 ? 255 : ps;
        if (!isFastPacket(out.pgn)) {
            out.data = bytes;
            return true;
        }
        return feedFastPacket(out, bytes);
    }

    bool feedFastPacket(Message& out, const std::vector<std::uint8_t>& bytes)
    {
        if (bytes.empty())
            return false;
        const std::uint64_t key = (static_cast<std::uint64_t>(out.pgn) << 8) | out.source;
        Partial& p = partial_[key];
        const std::uint8_t counter = bytes[0] & 0x1F;
        std::size_t from = 1;
        if (counter == 0) {
            if (bytes.size() < 2)
                return false;
            p = Partial {};
            p.total = bytes[1];
            p.next = 1;
            p.active = true;
            from = 2;
        } else if (!p.active || counter != p.next) {
            p.active = false; // a lost frame: wait for the next start
            return false;
        } else {
            ++p.next;
        }
        for (std::size_t i = from; i < bytes.size() && p.data.size() < p.total; ++i)
            p.data.push_back(bytes[i]);
        if (p.data.size() < p.total)
            return false;
        out.data = p.data;
        p.active = false;
        return true;
    }

private:
    struct Partial {
        std::size_t total = 0;
        std::uint8_t next = 0;
        bool active = false;
        std::vector<std::uint8_t> data;
    };
    std::map<std::uint64_t, Partial> partial_;
};

inline std::vector<std::uint8_t> hexBytes(const std::string& text)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

inline std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : line) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else if (c != '\r') {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// One line of a log: a CAN frame (candump forms, or an 8-byte plain-text line of a fast-packet
// PGN when such lines are frames) or a whole message (the other plain-text lines).
struct Line {
    enum Kind { WholeMessage, CanFrame, PlainTextFrame };
    Kind kind = WholeMessage;
    std::uint32_t canId = 0; // CAN frames
    Message message; // the bytes; the addresses too, but for CAN frames
};

// Reads every line of a log file as it stands; an unreadable or unknown line is skipped.
inline std::vector<Line> readLines(const std::string& path, bool rawFramesAreFastPackets = false)
{
    std::vector<Line> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#')
            continue;
        Line line;
        if (text[0] == '<') { // <0x18eeff01> [8] 05 a0 ...
            const std::size_t close = text.find('>');
            const std::size_t bracket = text.find(']');
            if (close == std::string::npos || bracket == std::string::npos)
                continue;
            line.kind = Line::CanFrame;
            line.canId = std::strtoul(text.substr(1, close - 1).c_str(), nullptr, 16);
            std::string hex;
            for (char c : text.substr(bracket + 1))
                if (c != ' ')
                    hex += c;
            line.message.data = hexBytes(hex);
        } else if (text[0] == '(') { // (time) iface ID#DATA
            const std::vector<std::string> parts = split(text, ' ');
            if (parts.size() < 3)
                continue;
            const std::size_t hash = parts[2].find('#');
            if (hash == std::string::npos)
                continue;
            line.kind = Line::CanFrame;
            line.canId = std::strtoul(parts[2].substr(0, hash).c_str(), nullptr, 16);
            line.message.data = hexBytes(parts[2].substr(hash + 1));
        } else { // time,prio,pgn,src,dst,len,bytes...
            const std::vector<std::string> parts = split(text, ',');
            if (parts.size() < 6)
                continue;
            Message& m = line.message;
            m.priority = static_cast<std::uint8_t>(std::atoi(parts[1].c_str()));
            m.pgn = static_cast<std::uint32_t>(std::strtoul(parts[2].c_str(), nullptr, 10));
            m.source = static_cast<std::uint8_t>(std::atoi(parts[3].c_str()));
            m.destination = static_cast<std::uint8_t>(std::atoi(parts[4].c_str()));
            const std::size_t length = std::strtoul(parts[5].c_str(), nullptr, 10);
            for (std::size_t i = 6; i < parts.size() && m.data.size() < length; ++i)
                m.data.push_back(static_cast<std::uint8_t>(std::strtoul(parts[i].c_str(), nullptr, 16)));
            if (m.data.size() != length || length == 0)
                continue; // a malformed line
            if (rawFramesAreFastPackets && length == 8 && isFastPacket(m.pgn))
                line.kind = Line::PlainTextFrame;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Feeds one line to the reassembler; true with out filled when it completes a message.
inline bool assemble(Reassembler& reassembler, const Line& line, Message& out)
{
    if (line.kind == Line::WholeMessage) {
        out = line.message;
        return true;
    }
    if (line.kind == Line::CanFrame)
        return reassembler.feed(line.canId, line.message.data, out);
    out.priority = line.message.priority;
    out.pgn = line.message.pgn;
    out.source = line.message.source;
    out.destination = line.message.destination;
    return reassembler.feedFastPacket(out, line.message.data);
}

// Reads every message of a log file; an unreadable or unknown line is skipped.
inline std::vector<Message> readLog(const std::string& path, bool rawFramesAreFastPackets = false)
{
    std::vector<Message> messages;
    Reassembler reassembler;
    Message m;
    for (const Line& line : readLines(path, rawFramesAreFastPackets)) {
        if (assemble(reassembler, line, m))
            messages.push_back(m);
    }
    return messages;
}

} // namespace n2klog
