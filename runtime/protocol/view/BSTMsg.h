#pragma once
#include "model/messages/MessageInterfaces.h"
#include "model/messages/QuorZoz.h"
#include "runtime/protocol/view/BstMessageLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QuorKitLib {

// One BST or BEM message as a titled table of decoded fields, named and walked by the message
// library. The view keeps its own copy of the message; the header, the library record and the
// field list are worked out on first need and kept. One thread at a time.
class BSTMsg final : public IGridRender, public RenderBaseProps, public IListRender {
public:
    enum Form_e { BEM_RESPONSE, BEM_COMMAND, PLAIN_BST };

    // One decoded field. The last entry of a message that ends early stands for the first field
    // that could not be read: its definition is the null field and it carries that field's name.
    struct Field {
        unsigned number; // from 1, the definition's place in the message
        std::size_t offset; // in the payload
        const BstFieldDef* definition;
        unsigned pass; // repeat group pass from 1; 0 outside a group
        unsigned position; // place inside the repeat group from 1; 0 outside a group
        std::string name;
    };

    explicit BSTMsg(const QuorZoz& message);
    ~BSTMsg() = default;
    BSTMsg(const BSTMsg&) = delete;
    BSTMsg& operator=(const BSTMsg&) = delete;

    // IGridRender
    unsigned titleCount() override { return 6; }
    std::string title(unsigned line) override;
    unsigned rowCount() override;
    unsigned columnCount() override { return 3; }
    std::string rowName(unsigned row) override;
    std::string columnTitle(unsigned column) override;
    std::string cellText(unsigned row, const std::string& heading) override;

    // IListRender: column 5 the name, 8 the length, 9 the bytes.
    std::string listText(const ListColumn& column) override;

    Form_e form();
    std::uint32_t messageId();
    std::uint8_t part();
    std::uint16_t modelId();
    std::uint32_t serialId();
    // BEM responses only, else 0.
    std::int32_t errorCode();
    // The buffer's time stamp (milliseconds of the runtime's time base).
    std::uint32_t stamp() const { return m_message.stamp(); }

    // Null without one.
    const BstMessageDef* definition();
    const Field* fieldAt(unsigned row);
    unsigned decodedFieldCount();
    // The text of a decoded field's value.
    std::string fieldText(const Field& field);

    // The byte at the payload offset; 255 beyond the payload.
    std::uint8_t payloadByte(std::size_t offset);
    std::vector<std::uint8_t> payload();
    std::size_t payloadLength();
    const std::uint8_t* bytes() const { return m_message.data(); }
    std::size_t length() const { return static_cast<std::size_t>(m_message.length()); }

    // "BST/BEM Unknown" without definition.
    std::string shortName();
    // "Not found in BST Message Library" without definition.
    std::string longName();
    // Model and serial id of a response, "Application" for a command, "Unknown Model ID" else.
    std::string identityText();
    // "BEM Response 0x%04X::%u" and the like; "0x%04X::%u" without definition.
    std::string messageIdText();

private:
    void parseHeader();
    void decodeFields();

    QuorZoz m_message;
    bool m_headerParsed = false;
    bool m_definitionLooked = false;
    bool m_fieldsDecoded = false;
    Form_e m_form = PLAIN_BST;
    std::uint32_t m_messageId = 0;
    std::uint8_t m_part = 0;
    std::uint16_t m_modelId = 0;
    std::uint32_t m_serialId = 0;
    std::uint32_t m_errorCode = 0;
    std::size_t m_payloadStart = 0;
    std::size_t m_payloadLength = 0;
    const BstMessageDef* m_definition = nullptr;
    std::vector<Field> m_fields;
};

} // namespace QuorKitLib
