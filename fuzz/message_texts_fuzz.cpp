// Every received NMEA 2000 message and NMEA 0183 sentence is shown as texts, field lists and
// grids: whatever the bytes and the PGN or sentence they claim, decoding and showing them must
// stay inside the message. The first byte picks the kind: a frame record (PGN and addresses
// from the next bytes), a BST message of the NMEA 2000 family, or a sentence.
#include "GridWalk.h"
#include "model/messages/N183Msg.h"
#include "model/messages/N2KMsg.h"
#include "model/messages/QuorZoz.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The texts of a message as the lists, title lines and field tables ask for them.
template <typename Message> std::size_t renderAll(Message& message)
{
    std::size_t total = message.key().size() + walkGrid(message.grid());
    for (unsigned line = 0; line < message.titleCount(); ++line)
        total += message.title(line).size();
    for (std::uint32_t kind = 0; kind < 16; ++kind) {
        ListColumn column;
        column.kind = kind;
        total += message.listText(column).size();
    }
    const unsigned rows = std::min(message.rowCount(), 300u);
    for (unsigned row = 0; row < rows; ++row) {
        total += message.rowName(row).size();
        for (unsigned column = 0; column < message.columnCount(); ++column)
            total += message.cellText(row, message.columnTitle(column)).size();
    }
    return total;
}

std::size_t n2kTexts(N2KMsg& message)
{
    std::size_t total = message.oneLineText().size() + message.name().size() + message.rejectedPgn();
    for (const bool hex : { false, true }) {
        total += message.pgnText(hex).size() + message.sourceText(hex).size() + message.destinationText(hex).size()
            + message.priorityText(hex).size() + message.sizeText(hex).size() + message.dataText(hex, hex).size();
    }
    const unsigned fields = message.fieldCount();
    for (unsigned i = 0; i < fields; ++i) {
        const N2KFieldInfo* field = message.fieldAt(i);
        if (field == nullptr)
            continue;
        total += field->rawText().size() + field->numberText().size() + field->name().size() + field->bitWidth();
        for (const bool user : { false, true })
            total += field->valueText(user).size() + field->unitsText(user).size();
    }
    N2KMsg copy(message);
    return total + renderAll(message) + copy.sameContent(message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t kind = data[0] % 3;
    ++data;
    --size;
    std::size_t total = 0;
    if (kind == 0) {
        if (size < 6)
            return 0;
        N2KMsg_s frame {};
        frame.PGN = data[0] | data[1] << 8 | (data[2] & 0x03) << 16;
        frame.priority = data[3] & 7;
        frame.source = data[4];
        frame.destination = data[5];
        frame.length = static_cast<std::uint32_t>(std::min<std::size_t>(size - 6, 223));
        std::memcpy(frame.data, data + 6, frame.length);
        N2KMsg message(frame);
        total += n2kTexts(message);
    } else if (kind == 1) {
        const QuorZoz bst(data, size, size);
        N2KMsg message(bst);
        total += n2kTexts(message);
    } else {
        std::vector<char> text(data, data + size);
        text.push_back('\0');
        N183SentenceView view { 0, size, text.size(), text.data() };
        N183Msg message(view);
        total += message.sentenceName().size() + message.lengthText().size() + message.dataText().size();
        for (int i = -1; i < message.splitFieldCount() + 1; ++i)
            total += message.fieldText(i).size();
        message.buildFieldList();
        for (unsigned i = 0; i < 100; ++i)
            if (const N183FieldInfo* field = message.fieldAt(i))
                total += field->numberText().size() + field->name().size() + field->valueText().size();
        N183Msg copy(message);
        total += renderAll(message) + renderAll(copy);
    }
    return total == static_cast<std::size_t>(-1);
}
