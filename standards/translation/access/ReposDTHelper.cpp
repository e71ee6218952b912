/*
 * Turns a repository type's index into its reference kind, and uses that kind to count, print and
 * parse the reference values the tables list for it. Nothing is cached: each call looks the kind
 * up again from the stored index.
 */
#include "standards/translation/access/ReposDTHelper.h"

#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/LibN2KTables.h"

namespace QuorKitLib {

namespace {

constexpr std::uint32_t kHighestKind = 5;

} // namespace

ReposDTHelper::ReposDTHelper(std::int32_t typeIndex)
    : m_type(typeIndex)
{
}

std::uint32_t ReposDTHelper::referenceKind() const
{
    const LibN2KRepositoryType_s* row = LibN2K_repositoryType(m_type);
    return row != nullptr ? row->referenceKind : 0;
}

std::uint32_t ReposDTHelper::referenceChoiceCount() const
{
    const LibN2KReferenceKind_s* range = LibN2K_referenceKindRange(static_cast<int>(referenceKind()));
    return range != nullptr ? range->count : 0;
}

std::string ReposDTHelper::referenceText(std::uint32_t value) const
{
    const LibN2KReferenceValue_s* row = LibN2K_referenceValueRow(static_cast<int>(referenceKind()), value);
    return row != nullptr && row->name != nullptr ? row->name : "";
}

std::optional<std::uint8_t> ReposDTHelper::referenceFromText(const std::string& text) const
{
    const std::uint32_t kind = referenceKind();
    // Kind 0 answers before the text is looked at, so any text gives the null reference.
    if (kind == 0)
        return kNoReference;
    if (kind > kHighestKind)
        return std::nullopt;
    const LibN2KReferenceKind_s* range = LibN2K_referenceKindRange(static_cast<int>(kind));
    if (range == nullptr)
        return std::nullopt;
    for (std::uint32_t i = range->firstRow; i < std::uint32_t { range->firstRow } + range->count; ++i) {
        if (i >= N2KTableSize::REFERENCE_VALUES)
            break;
        const LibN2KReferenceValue_s& row = kN2KReferenceValues[i];
        // The index of the matching name also picks its number, so the two arrays have to keep the
        // same row order.
        if (row.name != nullptr && text == row.name)
            return static_cast<std::uint8_t>(kN2KReferenceNumbers[i]);
    }
    return std::nullopt;
}

} // namespace QuorKitLib
