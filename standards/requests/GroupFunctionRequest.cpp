// Payloads of the NMEA 2000 group-function requests the program sends to devices on the bus.

#include "standards/requests/GroupFunctionRequest.h"

#include "common/errors/QVNErrorCode.h"
#include "standards/tables/LibN2K.h"

namespace StandardsLib {

namespace {

constexpr std::uint8_t kCommand = 1;
constexpr std::uint8_t kReadFields = 3;
constexpr std::uint8_t kWriteFields = 5;
constexpr std::uint32_t kIsoAddressClaim = 60928;
constexpr std::uint8_t kDeviceInstanceLower = 3;
constexpr std::uint8_t kDeviceInstanceUpper = 4;
// Bounds the whole read or write payload. Seven header bytes and two field numbers take 9 of it,
// so the values of one request can fill at most 41 bytes together.
constexpr std::uint64_t kReadWriteCapacity = 50;
constexpr std::uint64_t kCommandOverhead = 7; // code, PGN, priority setting, pair count, field number
// Exact size of the two-pair command: 1 function code, 3 PGN bytes, 1 priority setting, 1 pair
// count and two pairs of 2 bytes each.
constexpr std::uint64_t kDeviceInstanceCapacity = 10;

// Appends the low 24 bits of the PGN, lowest byte first: 60928 is 0x00EE00 and goes out as 00 EE
// 00.
void putPgn(ByteZoz& payload, std::uint32_t pgn)
{
    byteZozPutChar(&payload, static_cast<std::uint8_t>(pgn));
    byteZozPutChar(&payload, static_cast<std::uint8_t>(pgn >> 8));
    byteZozPutChar(&payload, static_cast<std::uint8_t>(pgn >> 16));
}

// Rounds a width in bits up to whole bytes: 3 bits take 1 byte, 17 bits take 3, and a width of 0
// takes none.
std::uint64_t bytesOf(const LibN2KPGNField_s& field)
{
    return (static_cast<std::uint64_t>(field.bitLength) + 7) / 8;
}

// The row of a 1-based field number of the PGN; null for 0 or a number beyond its fields.
const LibN2KPGNField_s* fieldRow(const LibN2KPGN_s& pgn, std::uint8_t number)
{
    if (number == 0 || number > pgn.fieldCount)
        return nullptr;
    // The table lookup counts from 0, hence the minus one. The check for 0 has to come first, as 0
    // - 1u would wrap to a huge index.
    return LibN2K_findPGNField(&pgn, number - 1u);
}

// Loads the PGN's rows into the request; the field rows for the given numbers, or
// QVN_ERR_GROUP_FUNCTION_FIELD.
int loadFields(GroupFunctionRequest& request, std::uint32_t pgn, std::uint8_t selectionField, std::uint8_t otherField,
    const LibN2KPGNField_s*& selection, const LibN2KPGNField_s*& other)
{
    const LibN2KPGN_s* row = LibN2K_findPGN(pgn);
    if (row == nullptr || row->firstField == nullptr)
        return QVN_ERR_GROUP_FUNCTION_FIELD;
    selection = fieldRow(*row, selectionField);
    other = fieldRow(*row, otherField);
    if (selection == nullptr || other == nullptr)
        return QVN_ERR_GROUP_FUNCTION_FIELD;
    // The request is filled only once both field rows are found, so a failed lookup leaves pgnRow
    // null and the list empty.
    request.pgnRow = row;
    request.fields.reserve(row->fieldCount);
    // Stores pointers into the constant tables, not copies, so emptying the list later frees no
    // rows.
    for (std::uint32_t i = 0; i < row->fieldCount; ++i)
        request.fields.push_back(&row->firstField[i]);
    return QVN_SUCCESS;
}

// Starts a read or write payload: function code, PGN, unique id, one selection pair, one field.
int startReadWrite(GroupFunctionRequest& request, std::uint32_t destination, std::uint8_t function, std::uint32_t pgn,
    std::uint8_t uniqueId, std::uint64_t length)
{
    // A value cut at the capacity would change what the device is told; the whole request is
    // refused instead.
    if (length > kReadWriteCapacity)
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    const int result = byteZozAlloc(&request.payload, kReadWriteCapacity);
    if (result != QVN_SUCCESS)
        return result;
    // Set only after the allocation has succeeded. The seven bytes that follow are the part shared
    // by reads and writes; the caller then appends the selection field number and the rest in wire
    // order.
    request.destination = destination;
    byteZozPutChar(&request.payload, function);
    putPgn(request.payload, pgn);
    byteZozPutChar(&request.payload, uniqueId);
    byteZozPutChar(&request.payload, 1); // selection pairs
    byteZozPutChar(&request.payload, 1); // fields read or written
    return QVN_SUCCESS;
}

// Common failure exit of the builders once they have begun to fill the request: it drops the
// partly built state and passes the error code through.
int fail(GroupFunctionRequest& request, int result)
{
    releaseRequest(request);
    return result;
}

} // namespace

// The struct can't be copied, so one object owns the payload and this frees it once; after an
// earlier release there is nothing left to free.
GroupFunctionRequest::~GroupFunctionRequest()
{
    releaseRequest(*this);
}

// The PGN isn't looked up in the tables, so pgnRow stays null, the field list stays empty, and the
// caller answers for the field number and value length. Field 3 of PGN 60928 set to the single
// byte 05 gives 01 00 EE 00, the priority setting, then 01 03 05: 8 bytes.
int commandField(GroupFunctionRequest& request, std::uint32_t destination, std::uint32_t pgn, std::uint8_t field,
    std::uint8_t valueLength, const std::uint8_t* value, std::uint8_t prioritySetting)
{
    // Runs before value is read, so value must not point into this request's own payload.
    releaseRequest(request);
    if (field == 0)
        return QVN_ERR_GROUP_FUNCTION_FIELD; // numbers are 1-based: no PGN has a field 0
    if (valueLength > 0 && value == nullptr)
        return QVN_ERR_NO_OBJECT;
    // The sum is made in 64 bits and is at most 255 + 7 = 262, so it can't wrap.
    const int result = byteZozAlloc(&request.payload, valueLength + kCommandOverhead);
    if (result != QVN_SUCCESS)
        return fail(request, result);
    request.destination = destination;
    byteZozPutChar(&request.payload, kCommand);
    putPgn(request.payload, pgn);
    byteZozPutChar(&request.payload, prioritySetting);
    byteZozPutChar(&request.payload, 1); // one pair
    byteZozPutChar(&request.payload, field);
    byteZozWrite(&request.payload, value, valueLength);
    return QVN_SUCCESS;
}

// Splits the instance into its low 3 and high 5 bits, each sent as a byte of its own. Instance 42
// (binary 101010) gives lower 2 and upper 5, so the pairs read 03 02 04 05.
int commandDeviceInstance(
    GroupFunctionRequest& request, std::uint32_t destination, std::uint8_t instance, std::uint8_t prioritySetting)
{
    releaseRequest(request);
    const int result = byteZozAlloc(&request.payload, kDeviceInstanceCapacity);
    if (result != QVN_SUCCESS)
        return fail(request, result);
    request.destination = destination;
    byteZozPutChar(&request.payload, kCommand);
    putPgn(request.payload, kIsoAddressClaim);
    byteZozPutChar(&request.payload, prioritySetting);
    byteZozPutChar(&request.payload, 2); // two pairs
    byteZozPutChar(&request.payload, kDeviceInstanceLower);
    byteZozPutChar(&request.payload, instance & 0x07);
    byteZozPutChar(&request.payload, kDeviceInstanceUpper);
    byteZozPutChar(&request.payload, (instance >> 3) & 0x1F);
    return QVN_SUCCESS;
}

int readField(GroupFunctionRequest& request, std::uint32_t destination, std::uint32_t pgn, std::uint8_t uniqueId,
    std::uint8_t selectionField, const std::uint8_t* selectionValue, std::uint8_t parameterField)
{
    releaseRequest(request);
    const LibN2KPGNField_s* selection = nullptr;
    const LibN2KPGNField_s* parameter = nullptr;
    // On success this has already filled pgnRow and the field list, which is why the later error
    // paths must also go through fail.
    int result = loadFields(request, pgn, selectionField, parameterField, selection, parameter);
    if (result != QVN_SUCCESS)
        return fail(request, result);
    const std::uint64_t selectionBytes = bytesOf(*selection);
    // A null value is accepted only for a field of zero width, where no bytes would be read from
    // it.
    if (selectionBytes > 0 && selectionValue == nullptr)
        return fail(request, QVN_ERR_NO_OBJECT);
    // The 8 is the seven-byte header plus the selection field number; the final 1 is the parameter
    // field number. An 8-bit selection field gives 8 + 1 + 1 = 10 bytes.
    result = startReadWrite(request, destination, kReadFields, pgn, uniqueId, 8 + selectionBytes + 1);
    if (result != QVN_SUCCESS)
        return fail(request, result);
    byteZozPutChar(&request.payload, selectionField);
    byteZozWrite(&request.payload, selectionValue, selectionBytes);
    byteZozPutChar(&request.payload, parameterField);
    return QVN_SUCCESS;
}

int writeField(GroupFunctionRequest& request, std::uint32_t destination, std::uint32_t pgn, std::uint8_t uniqueId,
    std::uint8_t selectionField, const std::uint8_t* selectionValue, std::uint8_t writtenField,
    const std::uint8_t* writtenValue)
{
    releaseRequest(request);
    const LibN2KPGNField_s* selection = nullptr;
    const LibN2KPGNField_s* written = nullptr;
    int result = loadFields(request, pgn, selectionField, writtenField, selection, written);
    if (result != QVN_SUCCESS)
        return fail(request, result);
    const std::uint64_t selectionBytes = bytesOf(*selection);
    const std::uint64_t writtenBytes = bytesOf(*written);
    if ((selectionBytes > 0 && selectionValue == nullptr) || (writtenBytes > 0 && writtenValue == nullptr))
        return fail(request, QVN_ERR_NO_OBJECT);
    // Counts as readField does, plus the written value: a 4-byte selection and a 2-byte value make
    // 8 + 4 + 1 + 2 = 15 bytes.
    result = startReadWrite(request, destination, kWriteFields, pgn, uniqueId, 8 + selectionBytes + 1 + writtenBytes);
    if (result != QVN_SUCCESS)
        return fail(request, result);
    byteZozPutChar(&request.payload, selectionField);
    byteZozWrite(&request.payload, selectionValue, selectionBytes);
    byteZozPutChar(&request.payload, writtenField);
    byteZozWrite(&request.payload, writtenValue, writtenBytes);
    return QVN_SUCCESS;
}

// A nonzero capacity marks a payload that is still owned. Resetting it to an empty ByteZoz lets a
// second call, or the destructor, skip the free. The destination keeps its old value; a successful
// build overwrites it.
void releaseRequest(GroupFunctionRequest& request)
{
    if (request.payload.capacity != 0)
        byteZozFree(&request.payload);
    request.payload = ByteZoz {};
    request.pgnRow = nullptr;
    request.fields.clear();
}

} // namespace StandardsLib
