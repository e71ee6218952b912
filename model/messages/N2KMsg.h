#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/messages/MessageInterfaces.h"
#include "model/messages/N2KFieldInfo.h"
#include "model/messages/N2KMsgRecord.h"
#include "standards/tables/LibN2KRows.h"

class N2KMsgGridAdapter;

// One NMEA 2000 message as an object: the frame record, its field list decoded on first
// demand with the PGN definitions, and its faces for the windows (a grid with title lines, a
// message list row, a table-model grid) and for the wire (its BST form).
//
// The frame never changes after construction except through stampNow, so the decoded field
// list stays valid for the life of the object. No lock is taken: the first decoding call and
// the first grid call fill caches, so a message read from several threads is guarded by its
// owner.
class N2KMsg : public N2KMsg_s, public IGridRender, public RenderBaseProps, public IListRender, public IMessageObject {
public:
    // Accepts length 1-223 with data; anything else leaves an empty message.
    explicit N2KMsg(const N2KMsgView& view);
    // Accepts length 0-223; anything else leaves an empty message.
    explicit N2KMsg(const N2KMsg_s& frame);
    // The frame and the valid flag; the copy decodes again when asked.
    N2KMsg(const N2KMsg& other);
    // A BST message of the NMEA 2000 family; valid() tells whether it could be decoded.
    explicit N2KMsg(const QuorZoz& bst);
    N2KMsg& operator=(const N2KMsg&) = delete;
    ~N2KMsg() override;

    std::uint32_t pgn() const { return PGN; }
    std::uint32_t length() const { return N2KMsg_s::length; }
    const std::uint8_t* data() const { return N2KMsg_s::data; }
    N2KMsgView frame() const;
    std::uint8_t valid() const { return m_valid; }
    void stampNow();

    const LibN2KPGN_s* pgnDefinition();
    unsigned fieldCount();
    N2KFieldInfo* fieldAt(unsigned index);
    // The PGN's name, or "Unknown PGN (%u)".
    std::string name();
    // Same PGN and payload, allowing for differences inside reserved and sequence fields, and
    // for one message carrying one more trailing sequence byte.
    bool sameContent(const N2KMsg& other);
    // The PGN an ISO Acknowledgement refuses; 0 for any other message.
    std::uint32_t rejectedPgn() const;

    std::string oneLineText() const;
    std::string pgnText(bool hex) const;
    std::string sourceText(bool hex) const;
    std::string destinationText(bool hex) const;
    std::string priorityText(bool hex) const;
    std::string sizeText(bool hex) const;
    std::string dataText(bool hex, bool comma) const;

    void decodeFields();

    // IMessage
    std::string key() override;
    std::shared_ptr<QuorZoz> toZoz() override;
    // IMessageObject: the same adapter on every call.
    std::shared_ptr<CommonLib::IGrid> grid() override;

    // IGridRender
    unsigned titleCount() override { return 4; }
    std::string title(unsigned line) override;
    unsigned rowCount() override { return fieldCount(); }
    unsigned columnCount() override { return 4; }
    std::string rowName(unsigned row) override;
    std::string columnTitle(unsigned column) override;
    std::string cellText(unsigned row, const std::string& heading) override;

    // IListRender
    std::string listText(const ListColumn& column) override;

private:
    void ensureDecoded();

    const LibN2KPGN_s* m_pgnDefinition = nullptr;
    std::vector<N2KFieldInfo> m_fields;
    bool m_decoded = false;
    std::shared_ptr<N2KMsgGridAdapter> m_grid;
    std::uint8_t m_valid = 0;
};
