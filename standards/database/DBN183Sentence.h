#pragma once
#include "standards/database/DBComposite.h"
#include "standards/tables/CN183Rows.h"

#include <array>

namespace StandardsLib {

class DBN183Field;

// One NMEA 0183 sentence of the "N183s" component: whether the gateway receives ("Rx") or
// produces ("Tx") it, its talker and rate, and its data-carrying fields as children.
class DBN183Sentence : public DBComposite {
public:
    // row: the sentence table row; its qualifying fields are taken at once.
    DBN183Sentence(std::uint32_t row, std::string name, DBComposite* parent);
    ~DBN183Sentence() override;

    bool isEnabled() const override { return rx != 0 || tx != 0; }
    int writeEntry(DBMemImage& image, std::uint32_t key) override;
    void describe(QuorKitLib::TreeNode& node) const override;

    std::string getFormatter() const;
    std::string getSentenceName() const;
    // The 20 bytes of the sentence entry; stores the group number. std::out_of_range
    // "Assert_Range: Overflowing range" when a value does not fit.
    void fillRecord(std::uint8_t record[20]);
    // Position among the fields of the first one numbering the repeats; 0xFF none.
    std::uint8_t tupleFieldIndex() const;
    // 0 single sentence, 1 multi-part, 3 multi-part with a sequential message id.
    std::uint8_t multiPartCode() const;

    const CN183Sentence_s* row() const { return row_; }
    std::uint32_t formatterCode() const { return formatterCode_; }

    std::uint8_t tx = 0;
    std::uint8_t rx = 0;
    std::array<char, 2> talker {};
    std::uint32_t rate = 1000;
    std::uint8_t groupId = 0xFF;
    std::uint8_t totalField = 0xFF;
    std::uint8_t numberField = 0xFF;
    std::uint8_t sequenceField = 0xFF;
    std::shared_ptr<DBN183Field> tupleStart;
    std::uint8_t tupleSize = 0;
    std::uint8_t tupleMax = 0xFF;
    std::uint32_t tupleRepository = 0;
    std::uint8_t rxEdited = 0, txEdited = 0, rateEdited = 0;
    std::uint8_t rxDiffers = 0, txDiffers = 0, rateDiffers = 0;

private:
    void takeField(std::uint32_t fieldRow);

    const CN183Sentence_s* row_ = nullptr;
    std::uint32_t formatterCode_ = 0;
};

// The "N183s" component of a gateway database: the sentences the gateway can translate.
class DBN183Sentences : public DBComposite {
public:
    DBN183Sentences(std::int32_t index, std::string name, DBComposite* parent);
    ~DBN183Sentences() override;

    // Title "NMEA 0183 Sentences " and the component name, flagged as a heading.
    void describe(QuorKitLib::TreeNode& node) const override;
    // The entry of that sentence table row, added when it has a field; null otherwise.
    std::shared_ptr<DBN183Sentence> createEntry(std::uint32_t row);
    // Entries of every table row, rx and tx off.
    void populate();
    void disableAll();
    // The entry of that formatter code (the talker byte ignored), or null.
    DBN183Sentence* findByFormatterCode(std::uint32_t code) const;
};

} // namespace StandardsLib
