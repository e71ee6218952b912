/*
 * Checks lookups by number, from model ids to product list rows and categories and from several
 * kinds of id to their names, and then the editing and sorting of an interpolation table. Many
 * cases sit at the end of a table and just past it, so a table that is shifted, shortened or
 * extended fails here. The name lookups are also checked against each other: the product list must
 * agree with the model names for ids below 64, and the joined model text is compared with what
 * modelName returns. The tests share no state and can run in any order.
 */
#include "common/models/IdentifierNames.h"
#include "common/models/InterpolationTable.h"
#include "common/models/ModelId.h"

#include <gtest/gtest.h>

#include <map>

namespace model_lookup_test_cases {

using namespace CommonLib;

namespace {

TEST(ModelId, RowAndCategoryOfModelIds)
{
    struct Case {
        std::int32_t id;
        std::size_t row;
        int category;
    };
    // An id from 0 to 64 is expected to be its own row, while 65, 200 and -1 all land on
    // kProductListEndRow. Category 0 covers more than ids outside the list: 0, 60 and 64 have rows
    // of their own and still belong to none of the categories 1 to 9.
    const std::vector<Case> cases = {
        { 7, 7, 1 },
        { 49, 49, 1 },
        { 14, 14, 2 },
        { 36, 36, 2 },
        { 24, 24, 3 },
        { 11, 11, 4 },
        { 58, 58, 4 },
        { 50, 50, 5 },
        { 59, 59, 6 },
        { 61, 61, 7 },
        { 1, 1, 8 },
        { 9, 9, 8 },
        { 13, 13, 9 },
        { 0, 0, 0 },
        { 60, 60, 0 },
        { 64, 64, 0 },
        { 65, kProductListEndRow, 0 },
        { 200, kProductListEndRow, 0 },
        { -1, kProductListEndRow, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ModelId model(c.id);
        EXPECT_EQ(model.row, c.row);
        EXPECT_EQ(model.modelCategory(), c.category);
        // The end row carries the id -1, so 200 reads back as -1 while 24 reads back as 24.
        EXPECT_EQ(productListRow(model.row).id, model.row == kProductListEndRow ? -1 : c.id);
    }
    EXPECT_STREQ(productListRow(kProductListEndRow).name, "LASTUSED");
}

TEST(IdentifierNames, KnownIdsAndTheFirstUnknownOne)
{
    struct Case {
        const char* table;
        // Held as std::string so that the comparison below is of the text and not of pointers.
        std::string name;
        std::string expected;
    };
    // Unknown ids do not all lie past an end. Interface 13 is named, 14 is not and 32 is again,
    // and structure variant 6 is unknown although 532 and 1536 are known. The unknown text for an
    // interface includes the number asked for, unlike the other unknown texts here.
    const std::vector<Case> cases = {
        { "base model 0", baseModelName(0), "Undefined" },
        { "base model 7", baseModelName(7), "PVR-1" },
        { "base model 8", baseModelName(8), "Unknown Base Model ID" },
        { "codec 4", codecName(4), "QVN Codec 4/File" },
        { "codec 5", codecName(5), "Unknown Codec ID" },
        { "processor 0", processorName(0), "PIC 18F1220" },
        { "processor 15", processorName(15), "STM32F417_IGH" },
        { "processor 16", processorName(16), "Unknown Microcontroller Architecture ID" },
        { "model 24", modelName(24), "ZAV-1" },
        { "model 64", modelName(64), "Unknown Model ID" },
        { "variant void", structureVariantName(0x7FFFFFFF), "SV_VOID (Not a valid ID)" },
        { "variant 532", structureVariantName(532), "SV_CanInfo2" },
        { "variant 1536", structureVariantName(1536), "SV_NVS_Blob_Calibration1" },
        { "variant 6", structureVariantName(6), "Unknown Structure Variant ID (only first section currently defined)" },
        { "variant -1", structureVariantName(-1),
            "Unknown Structure Variant ID (only first section currently defined)" },
        { "interface 0", interfaceTypeName(0), "RS232" },
        { "interface 13", interfaceTypeName(13), "WiFi" },
        { "interface 14", interfaceTypeName(14), "Unknown Model Sub ID (14)" },
        { "interface 32", interfaceTypeName(32), "5 Outputs" },
        { "interface 41", interfaceTypeName(41), "12 ISO Outs" },
        { "interface 42", interfaceTypeName(42), "Unknown Model Sub ID (42)" },
        { "interface 67", interfaceTypeName(67), "Pwr, Drop, PWM" },
        { "interface 68", interfaceTypeName(68), "Unknown Model Sub ID (68)" },
        { "interface 102", interfaceTypeName(102), "000 kHz" },
        { "interface 65535", interfaceTypeName(65535), "Unknown Model Sub ID (65535)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, c.expected) << c.table;

    // Every structure variant but the unknown ones has a name of its own.
    EXPECT_STRNE(structureVariantName(768), structureVariantName(6));
}

// The named models are the family products and the IP products (whose names are also their
// web-page folders and platform names); no other id may carry a product code, in the model names
// or in the product list built from them.
TEST(IdentifierNames, OnlyTheNamedModelsCarryAProductNameTheRestAreModelN)
{
    // An id missing from this map must get the plain numbered form, so 25 has to read "Model 25"
    // in both lookups. Giving a model a new name therefore needs an entry here as well.
    const std::map<std::uint16_t, std::string> named = {
        { 0, "Undefined" },
        { 7, "KTR-1" },
        { 11, "RPH-5" },
        { 14, "KBR-1" },
        { 24, "ZAV-1" },
        { 43, "ELT-JIV-1" },
        { 44, "ELT-YOX-1" },
        { 48, "ELT-JIV-2" },
        { 50, "H3Q-1" },
        { 52, "ELT-YOX-2" },
        { 57, "ELT-RPH-1E" },
        { 58, "ELT-RPH-1V8T" },
        { 59, "KVR-1" },
        { 61, "PVR-1" },
    };
    // The loop stops before 64 because the two lookups differ there: modelName has no name for it,
    // while the product list still has a row.
    for (std::uint16_t id = 0; id < 64; ++id) {
        SCOPED_TRACE(id);
        const auto it = named.find(id);
        const std::string expected = it != named.end() ? it->second : "Model " + std::to_string(id);
        EXPECT_EQ(modelName(id), expected);
        EXPECT_EQ(productListRow(id).name, expected);
    }
    EXPECT_STREQ(modelName(64), "Unknown Model ID");
    EXPECT_STREQ(productListRow(64).name, "DEV-UNIT");
    for (std::uint16_t subModel = 35; subModel <= 40; ++subModel)
        EXPECT_EQ(interfaceTypeName(subModel), "Variant " + std::to_string(subModel));
}

TEST(IdentifierNames, ModelListTextJoinsWithSlashesAndFitsTheBuffer)
{
    char text[140];
    // The id 99 has no model, so with a count of 3 it adds the unknown text and is not skipped;
    // with a count of 2 it is not part of the text.
    const std::uint16_t ids[] = { 24, 59, 99 };
    modelListText(text, sizeof text, ids, 2);
    EXPECT_EQ(std::string(text), std::string(modelName(24)) + "/" + modelName(59));
    modelListText(text, sizeof text, ids, 3);
    EXPECT_EQ(std::string(text), std::string(modelName(24)) + "/" + modelName(59) + "/Unknown Model ID");
    // A count of zero must clear the buffer, which still holds the three names from the call
    // before.
    modelListText(text, sizeof text, ids, 0);
    EXPECT_STREQ(text, "");

    char small[6];
    modelListText(small, sizeof small, ids, 3);
    // Six bytes hold five characters and the terminator, so the text is cut to "ZAV-1". The cut
    // falls before the third name, which is why the expected text is built from two.
    EXPECT_EQ(std::string(small), (std::string(modelName(24)) + "/" + modelName(59)).substr(0, 5));
}

TEST(InterpolationTable, EditingAndSortingByOutput)
{
    InterpolationTable table("Oil pressure");
    table.addPoint(1.0, 5.0);
    table.addPoint({ 2.0, 3.0 });
    table.addPoint(3.0, 4.0);
    table.removePoint(3); // one past the end: nothing
    ASSERT_EQ(table.size(), 3u);
    // The second value of a point is the sort key: outputs 5, 3, 4 become 3, 4, 5, which puts the
    // inputs in the order 2, 3, 1. The points were added in rising order of input, so a sort by
    // input would change nothing and fail the checks below.
    table.sort();
    EXPECT_EQ(table.point(0), (InterpolationTable::Point { 2.0, 3.0 }));
    EXPECT_EQ(table.point(1), (InterpolationTable::Point { 3.0, 4.0 }));
    EXPECT_EQ(table.point(2), (InterpolationTable::Point { 1.0, 5.0 }));
    // The later points move down by one, so the point that was at index 1 is now at 0.
    table.removePoint(0);
    EXPECT_EQ(table.point(0), (InterpolationTable::Point { 3.0, 4.0 }));
    table.clear();
    EXPECT_EQ(table.size(), 0u);
}

} // namespace

} // namespace model_lookup_test_cases
