#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/messages/MessageInterfaces.h"
#include "model/messages/N183FieldInfo.h"
#include "model/messages/N183Sentence.h"
#include "standards/tables/CN183Rows.h"

class N183MsgGridAdapter;

// One NMEA 0183 sentence as an object: the sentence as received, split when it is made into
// talker, formatter and data fields, named by the sentence table and with its list of values.
// Field texts point into a working copy cut in place, so they live as long as the message.
// After construction only the grid cache changes; no lock is taken.
class N183Msg : public IGridRender, public RenderBaseProps, public IListRender, public IMessageObject {
public:
    // Accepts 1-399 characters with a text; anything else leaves an empty message.
    explicit N183Msg(const N183SentenceView& view);
    explicit N183Msg(const N183SentenceRecord& record);
    // Copies the sentence and splits it again; the grid cache is not copied.
    N183Msg(const N183Msg& other);
    N183Msg& operator=(const N183Msg&) = delete;
    ~N183Msg() override;

    const N183SentenceRecord* record() const { return &m_sentence; }
    std::uint32_t timestamp() const { return m_sentence.timestamp; }
    std::uint32_t length() const { return m_sentence.length; }
    std::string talker() const { return m_split.talker; }
    std::string formatter() const { return m_split.formatter; }
    const CN183Sentence_s* sentenceDefinition() const { return m_definition; }
    std::uint8_t splitFieldCount() const { return m_split.fieldCount; }
    // The definition's name, or "No name available".
    std::string sentenceName() const;
    std::string lengthText() const;
    std::string fieldText(int i) const;
    // The data fields joined by ",", each cut to its first 100 characters.
    std::string dataText() const;
    const N183FieldInfo* fieldAt(unsigned index) const;

    void buildFieldList();

    // IMessage
    std::string key() override;
    // 157, the length byte and the characters. A sentence longer than one BST message can
    // carry (250 characters) throws QuorErr QVN_ERR_BUFFER_DID_NOT_FIT rather than sending something else.
    std::shared_ptr<QuorZoz> toZoz() override;
    // IMessageObject: the same adapter on every call.
    std::shared_ptr<CommonLib::IGrid> grid() override;

    // IGridRender
    unsigned titleCount() override { return 4; }
    std::string title(unsigned line) override;
    unsigned rowCount() override { return static_cast<unsigned>(m_fields.size()); }
    unsigned columnCount() override { return 4; }
    std::string rowName(unsigned row) override;
    std::string columnTitle(unsigned column) override;
    std::string cellText(unsigned row, const std::string& heading) override;

    // IListRender
    std::string listText(const ListColumn& column) override;

private:
    void take(std::uint32_t timestamp, const char* text, std::uint64_t length);
    void parse();

    N183SentenceRecord m_sentence;
    N183SentenceRecord m_working;
    N183SentenceView m_view;
    const CN183Sentence_s* m_definition = nullptr;
    N183SentenceFields m_split;
    std::vector<N183FieldInfo> m_fields;
    bool m_parsed = false;
    std::shared_ptr<N183MsgGridAdapter> m_grid;
};
