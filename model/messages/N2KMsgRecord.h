#pragma once
#include <cstdint>
#include <string>

// The plain NMEA 2000 frame record. It crosses between the deliverables as plain data, so
// the field order and widths are fixed.
struct N2KMsg_s {
    std::uint32_t timestamp; // tick count of the deliverable that made the message
    std::uint32_t PGN;
    std::uint8_t priority;
    std::uint8_t source;
    std::uint8_t destination; // 255 global
    std::uint32_t length; // payload bytes, at most 223
    std::uint8_t data[224]; // bytes from length on have no meaning
};

inline constexpr std::uint32_t kN2KMsgCapacity = 224;
inline constexpr std::uint8_t kN2KGlobalAddress = 255;

// A frame as the payload decoder and the text functions read it. It points into the record
// it was made from and lives no longer than it.
struct N2KMsgView {
    std::uint32_t timestamp;
    std::uint32_t PGN;
    std::uint8_t priority;
    std::uint8_t source;
    std::uint8_t destination;
    std::uint32_t length;
    std::uint32_t capacity;
    const std::uint8_t* data;
};

void N2KMsg_fillDecodeView(const N2KMsg_s* frame, N2KMsgView* view);
// Writes the addresses, PGN, priority and timestamp back; the length and the data only when
// the view's length is below 224, else the length becomes 0 and no data is copied.
void N2KMsg_copyFromDecodeView(const N2KMsgView* view, N2KMsg_s* frame);

// The parts of a frame as text; hex chooses the second form of each.
std::string N2KView_pgnText(const N2KMsgView* view, bool hex); // "%6d" / "0x%05X"
std::string N2KView_sourceText(const N2KMsgView* view, bool hex); // "%u" / "0x%02X"
std::string N2KView_destinationText(const N2KMsgView* view, bool hex);
std::string N2KView_priorityText(const N2KMsgView* view, bool hex);
std::string N2KView_sizeText(const N2KMsgView* view, bool hex);
// Decimal bytes each followed by the separator, or two-digit hex bytes between separators;
// the separator is "," with comma, else " ".
std::string N2KView_dataText(const N2KMsgView* view, bool hex, bool comma);
// "PGN 130306/0x1FD02, Src: 3, Dst: 255, Pri: 2, Size: 2,  Data: 01 FF"
std::string N2KView_oneLineText(const N2KMsgView* view);
