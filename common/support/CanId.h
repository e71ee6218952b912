#pragma once
#include <cstdint>

// Field access to the CAN identifier of a raw NMEA 2000 frame as the IP data streams carry
// it: byte 3 an explicit destination, bytes 4-7 the 29-bit identifier least significant byte
// first (source, PDU specific, PDU format, data page and priority), byte 8 frame flags whose
// low two bits 2 say that byte 3 holds the destination. frame must hold at least 9 bytes.

std::uint8_t canIdSource(const std::uint8_t* frame);
std::uint8_t canIdPriority(const std::uint8_t* frame);
// PDU1 (PDU format below 240) PGNs leave the PDU specific byte out: it is the destination.
std::uint32_t canIdPgn(const std::uint8_t* frame);
// 255 for a PDU2 (broadcast) frame unless the flags name a destination.
std::uint8_t canIdDestination(const std::uint8_t* frame);
