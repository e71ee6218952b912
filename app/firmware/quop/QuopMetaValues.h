#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {

// Conversions of the meta header's element values. Each reads a number at the start of the
// text and ignores what follows it, as the header's writers have always been read. A number
// that does not fit the field it is for is refused with CommonLib::QuorErr
// QVN_ERR_QUOP_META_VALUE (where "MetaQuop::parse", the text naming the element and value),
// never cut down to its low bits.

// Leading white space, an optional sign, decimal digits. No digits gives 0. Outside [min, max]:
// QVN_ERR_QUOP_META_VALUE.
std::int64_t quopDecimalPrefix(
    const std::string& element, const std::string& value, std::int64_t min, std::int64_t max);

// True when the text holds a decimal number after leading white space and an optional sign.
bool quopHasDecimal(const std::string& value);

// A repeatable id (model_id, sub_model_id): leading white space, an optional sign, decimal
// digits, 0 to 65535. No digits or any other value: QVN_ERR_QUOP_META_VALUE.
std::uint16_t quopId16(const std::string& element, const std::string& value);

// Hexadecimal after leading white space and an optional 0x or 0X; absent gives 0xFFFFFFFF.
// Beyond 32 bits: QVN_ERR_QUOP_META_VALUE.
std::uint32_t quopHex32(const std::string& element, const std::string& value);

// A decimal number with an optional fraction, at the start of the text; 0 when there is none.
// Not finite: QVN_ERR_QUOP_META_VALUE.
double quopDecimalDouble(const std::string& element, const std::string& value);

// A version such as "1.030" in thousandths (1030), read from its digits, so no thousandth is
// lost to binary rounding; digits beyond the thousandths are dropped. White space around the
// number is ignored; a text without a leading number gives 0. Beyond the range of int:
// QVN_ERR_QUOP_META_VALUE.
int quopVersionThousandths(const std::string& value);

} // namespace QuorKitLib
