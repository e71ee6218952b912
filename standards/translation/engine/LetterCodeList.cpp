#include "standards/translation/engine/LetterCodeList.h"

#include <iterator>

namespace {

struct LetterPair {
    std::uint8_t value;
    char letter;
};

struct LetterList {
    const LetterPair* pairs; // pair 0 is the default
    std::uint32_t count;
};

struct TalkerTriple {
    std::uint8_t value;
    char first;
    char second;
};

constexpr LetterPair kDscAck[] = { { 117, 'R' }, { 122, 'B' }, { 127, 'S' } };
constexpr LetterPair kPositionMode[] = { { 15, 'N' }, { 0, 'A' }, { 1, 'D' }, { 2, 'E' }, { 3, 'S' }, { 4, 'M' } };
constexpr LetterPair kHeadingMode[] = { { 15, 'V' }, { 0, 'A' }, { 1, 'D' }, { 2, 'E' }, { 3, 'S' }, { 4, 'M' } };
constexpr LetterPair kGnssStatus[] = { { 15, 'V' }, { 0, 'V' }, { 1, 'A' }, { 2, 'A' }, { 3, 'A' }, { 4, 'A' },
    { 5, 'A' } };
constexpr LetterPair kGnssIntegrity[] = { { 0, 'V' }, { 1, 'S' }, { 2, 'C' }, { 3, 'U' }, { 0, 'V' } };
constexpr LetterPair kGnssPositionMode[] = { { 15, 'N' }, { 0, 'N' }, { 1, 'A' }, { 2, 'D' }, { 3, 'P' }, { 4, 'R' },
    { 5, 'F' }, { 6, 'E' }, { 7, 'M' }, { 8, 'S' } };
constexpr LetterPair kGnssOperatingMode[] = { { 7, '1' }, { 1, '2' }, { 2, '3' }, { 3, '3' } };
constexpr LetterPair kGnssQuality[] = { { 0, 'N' }, { 1, 'A' }, { 2, 'D' }, { 3, 'P' }, { 4, 'R' }, { 5, 'F' },
    { 6, 'E' }, { 7, 'M' }, { 8, 'S' } };
constexpr LetterPair kSteering[] = { { 0, 'V' }, { 1, 'R' }, { 2, 'L' }, { 3, 'V' } };

template <std::uint32_t N> constexpr LetterList list(const LetterPair (&pairs)[N])
{
    return { pairs, N };
}

constexpr LetterList kLists[LCL_LETTER_LIST_COUNT] = { list(kDscAck), list(kPositionMode), list(kHeadingMode),
    list(kGnssStatus), list(kGnssIntegrity), list(kGnssPositionMode), list(kGnssOperatingMode), list(kGnssQuality),
    list(kSteering) };

constexpr TalkerTriple kTimeSource[] = { { 15, 'I', 'I' }, { 0, 'G', 'P' }, { 1, 'G', 'L' }, { 0, 'G', 'N' },
    { 3, 'Z', 'A' }, { 5, 'Z', 'C' }, { 5, 'Z', 'Q' }, { 2, 'Z', 'V' } };
constexpr TalkerTriple kGnssType[] = { { 15, 'I', 'I' }, { 0, 'G', 'P' }, { 1, 'G', 'L' }, { 2, 'G', 'N' } };

} // namespace

std::uint8_t LetterCode_toValue(LetterCodeList_e list, char letter)
{
    if (list >= LCL_LETTER_LIST_COUNT)
        return 0;
    const LetterList& l = kLists[list];
    for (std::uint32_t i = 1; i < l.count; ++i)
        if (l.pairs[i].letter == letter)
            return l.pairs[i].value;
    return l.pairs[0].value;
}

char LetterCode_toLetter(LetterCodeList_e list, std::uint8_t value)
{
    if (list >= LCL_LETTER_LIST_COUNT)
        return 0;
    const LetterList& l = kLists[list];
    for (std::uint32_t i = 1; i < l.count; ++i)
        if (l.pairs[i].value == value)
            return l.pairs[i].letter;
    return l.pairs[0].letter;
}

std::uint8_t TalkerCode_toValue(TalkerCodeList_e list, char first, char second)
{
    const TalkerTriple* triples = list == TCL_TIME_SOURCE ? kTimeSource : kGnssType;
    const std::uint32_t count = list == TCL_TIME_SOURCE ? std::size(kTimeSource) : std::size(kGnssType);
    for (std::uint32_t i = 1; i < count; ++i)
        if (triples[i].first == first && triples[i].second == second)
            return triples[i].value;
    return triples[0].value;
}
