/*
 * Moves a frame between its fixed record and the view that the decoder and the text functions
 * read, and turns a view into text. Filling a view copies the header values but only borrows the
 * payload, while copying back writes payload bytes into the record. The text functions that print
 * payload bytes get their count from readableLength, so a view with an overlong length is not read
 * beyond its capacity.
 */
#include "model/messages/N2KMsgRecord.h"

#include "common/format/SafeFormat.h"
#include "standards/tables/ValueText.h"

#include <cstring>

void N2KMsg_fillDecodeView(const N2KMsg_s* frame, N2KMsgView* view)
{
    view->timestamp = frame->timestamp;
    view->PGN = frame->PGN;
    view->priority = frame->priority;
    view->source = frame->source;
    view->destination = frame->destination;
    view->length = frame->length;
    view->capacity = kN2KMsgCapacity;
    // Only the pointer is taken, so the frame must outlive the view, and later changes to its
    // bytes show through while the copied length stays as it was.
    view->data = frame->data;
}

void N2KMsg_copyFromDecodeView(const N2KMsgView* view, N2KMsg_s* frame)
{
    frame->timestamp = view->timestamp;
    frame->PGN = view->PGN;
    frame->priority = view->priority;
    frame->source = view->source;
    frame->destination = view->destination;
    // The comparison is strict: a length of 223 is kept and copied, whereas 224 goes to the else
    // branch and leaves an empty frame.
    if (view->length < kN2KMsgCapacity) {
        frame->length = view->length;
        if (view->length > 0 && view->data != nullptr)
            std::memcpy(frame->data, view->data, view->length);
    } else {
        frame->length = 0;
    }
}

namespace {

// The payload bytes a view can be read for: never beyond its record.
std::uint32_t readableLength(const N2KMsgView* view)
{
    // No data counts as no bytes, whatever the length says. Otherwise the smaller number wins:
    // length 300 with capacity 224 gives 224.
    if (view->data == nullptr)
        return 0;
    return view->length < view->capacity ? view->length : view->capacity;
}

} // namespace

std::string N2KView_pgnText(const N2KMsgView* view, bool hex)
{
    // Decimal text is padded on the left to six places, so 59904 has one leading space; in hex it
    // is "0x0EA00".
    return hex ? formatString("0x%05X", view->PGN) : formatString("%6d", static_cast<int>(view->PGN));
}

std::string N2KView_sourceText(const N2KMsgView* view, bool hex)
{
    return formatString(hex ? "0x%02X" : "%u", static_cast<unsigned>(view->source));
}

std::string N2KView_destinationText(const N2KMsgView* view, bool hex)
{
    return formatString(hex ? "0x%02X" : "%u", static_cast<unsigned>(view->destination));
}

std::string N2KView_priorityText(const N2KMsgView* view, bool hex)
{
    return formatString(hex ? "0x%02X" : "%u", static_cast<unsigned>(view->priority));
}

std::string N2KView_sizeText(const N2KMsgView* view, bool hex)
{
    // This is the length as stored, not capped as the data text is, so the two can differ for an
    // overlong view.
    return formatString(hex ? "0x%02X" : "%u", static_cast<unsigned>(view->length));
}

std::string N2KView_dataText(const N2KMsgView* view, bool hex, bool comma)
{
    const char* separator = comma ? "," : " ";
    if (hex)
        return Repos_bytesToHexText(view->data, readableLength(view), "", separator);
    return Repos_bytesToDecimalText(view->data, readableLength(view), "", separator);
}

std::string N2KView_oneLineText(const N2KMsgView* view)
{
    std::string text
        = formatString("PGN %6d/0x%05X, Src: %u, Dst: %u, Pri: %u, Size: %u,  Data: ", static_cast<int>(view->PGN),
            view->PGN, static_cast<unsigned>(view->source), static_cast<unsigned>(view->destination),
            static_cast<unsigned>(view->priority), static_cast<unsigned>(view->length));
    text += Repos_bytesToHexText(view->data, readableLength(view), "", " ");
    return text;
}
