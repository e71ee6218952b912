#pragma once
#include <cstdint>
#include <vector>

#include "common/support/ByteZoz.h"
#include "standards/tables/LibN2KRows.h"

namespace StandardsLib {

// The payload of one NMEA 2000 group-function message (PGN 126208) that commands a device on
// the bus, or reads or writes a field of one of its PGNs. The controllers hold it by shared
// pointer and send the payload to destination as commandPgn() at commandPriority().
//
// Field numbers are 1-based positions in the PGN's field list. A value takes (field width in
// bits + 7) / 8 bytes of the caller's bytes, least significant byte first.
struct GroupFunctionRequest {
    ByteZoz payload {}; // allocated by the builders; freed by releaseRequest
    std::uint32_t destination = 0;
    const LibN2KPGN_s* pgnRow = nullptr; // the addressed PGN (read and write builders)
    std::vector<const LibN2KPGNField_s*> fields; // its field rows in table order (read and write builders)

    GroupFunctionRequest() = default;
    GroupFunctionRequest(const GroupFunctionRequest&) = delete;
    GroupFunctionRequest& operator=(const GroupFunctionRequest&) = delete;
    ~GroupFunctionRequest();
};

constexpr std::uint32_t commandPgn()
{
    return 126208;
}
constexpr std::uint8_t commandPriority()
{
    return 3;
}

// Every builder first releases what the request held. On a failure the request is left
// released: nothing of a refused request can be sent.
//
// Command (function 1): one pair, field f of pgn set to the n value bytes.
int commandField(GroupFunctionRequest& request, std::uint32_t destination, std::uint32_t pgn, std::uint8_t field,
    std::uint8_t valueLength, const std::uint8_t* value, std::uint8_t prioritySetting);
// Command to ISO Address Claim (PGN 60928): Device Instance Lower (field 3) = instance AND 7,
// Device Instance Upper (field 4) = instance >> 3.
int commandDeviceInstance(
    GroupFunctionRequest& request, std::uint32_t destination, std::uint8_t instance, std::uint8_t prioritySetting);
// Read Fields (function 3): field parameterField of the pgn instance whose field selectionField
// holds selectionValue.
// QVN_ERR_GROUP_FUNCTION_FIELD: the PGN is not in the tables, or a field number is 0 or beyond
// its fields. QVN_ERR_BUFFER_DID_NOT_FIT: the values do not fit the 50-byte payload.
int readField(GroupFunctionRequest& request, std::uint32_t destination, std::uint32_t pgn, std::uint8_t uniqueId,
    std::uint8_t selectionField, const std::uint8_t* selectionValue, std::uint8_t parameterField);
// Write Fields (function 5): field writtenField := writtenValue in the pgn instance whose field
// selectionField holds selectionValue. Results as readField.
int writeField(GroupFunctionRequest& request, std::uint32_t destination, std::uint32_t pgn, std::uint8_t uniqueId,
    std::uint8_t selectionField, const std::uint8_t* selectionValue, std::uint8_t writtenField,
    const std::uint8_t* writtenValue);
// Frees the payload and empties the field list; the request may be built again.
void releaseRequest(GroupFunctionRequest& request);

} // namespace StandardsLib
