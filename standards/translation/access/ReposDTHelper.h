#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace QuorKitLib {

// The reference values one repository data type can carry (such as "True" and "Magnetic"),
// and their texts, for selectors that list and parse them.
class ReposDTHelper {
public:
    explicit ReposDTHelper(std::int32_t typeIndex);
    virtual ~ReposDTHelper() = default;

    // 0-5; 0 for an index without a row.
    std::uint32_t referenceKind() const;
    std::uint32_t referenceChoiceCount() const;
    // Empty when the kind has no such value.
    std::string referenceText(std::uint32_t value) const;
    // The value whose text equals the given text exactly; kind 0 gives 255, the null
    // reference. Nothing when no value matches, so that no match is not read as value 0.
    std::optional<std::uint8_t> referenceFromText(const std::string& text) const;

private:
    std::int32_t m_type;
};

} // namespace QuorKitLib
