#pragma once
#include <cstdint>

// A database keeps only the fields of a PGN that carry data; reserved fields between them are
// left out. Where fields follow each other without bit offsets of their own, the bits of the
// fields left out still lie between them.

// The bits of the PGN's fields numbered from (inclusive) to to (exclusive), as the PGN table
// defines them; kN2KGapUnknown when one of them has no fixed length or the PGN is not defined.
std::uint32_t N2KFieldGap_bits(std::uint32_t pgn, std::uint32_t from, std::uint32_t to);

inline constexpr std::uint32_t kN2KGapUnknown = 0xFFFFFFFF;

// A bit position past any PGN: where nothing can be placed or read.
inline constexpr std::uint64_t kN2KNoPosition = 1ULL << 40;

// Where the field numbered number starts when it follows the field numbered last (-1: none yet),
// which ended at bit end: the fields left out between them are skipped. kN2KNoPosition when
// their length is not known.
std::uint64_t N2KFieldGap_follow(std::uint32_t pgn, std::int32_t last, std::uint32_t number, std::uint64_t end);
