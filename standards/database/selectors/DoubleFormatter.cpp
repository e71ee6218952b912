/*
 * Holds a value either as typed text or as a number, the two flags telling which. Each setter
 * resets the state first; reading a held text parses it and brings it into range, rewriting the
 * text where a bound applies.
 */
#include "standards/database/selectors/DoubleFormatter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace QuorKitLib {

std::string DoubleFormatter::format(double x) const
{
    // The longest double has 309 digits before the point; with sign, point, nine decimals and
    // terminator that makes 321 characters.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals_, x);
    return text;
}

void DoubleFormatter::reset()
{
    heldAsNumber_ = heldAsText_ = clamped_ = false;
    text_.clear();
    value_ = 0;
}

void DoubleFormatter::setText(const std::string& text)
{
    reset();
    text_ = text;
    heldAsText_ = true;
}

double DoubleFormatter::setValue(double x)
{
    // The reset comes before the clamp, so the clamped flag then tells of this number alone.
    reset();
    heldAsNumber_ = true;
    value_ = clamp(x);
    return value_;
}

void DoubleFormatter::setDecimals(int decimals)
{
    if (decimals >= 0 && decimals < 10)
        decimals_ = decimals;
}

void DoubleFormatter::setRange(double minimum, double maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

double DoubleFormatter::clamp(double x)
{
    if (x < minimum_) {
        if (heldAsText_)
            text_ = format(minimum_);
        clamped_ = true;
        x = minimum_;
    }
    if (x > maximum_) {
        if (heldAsText_)
            text_ = format(maximum_);
        clamped_ = true;
        return maximum_;
    }
    return x;
}

double DoubleFormatter::getValue()
{
    if (heldAsNumber_)
        return value_;
    char* end = nullptr;
    double number = std::strtod(text_.c_str(), &end);
    // strtod also takes "nan" and "inf", which are no numbers a user means.
    if (end == text_.c_str() || std::isnan(number)) {
        // The 0 still goes through the range: with 5 to 10 and two decimals, "abc" becomes "0.00"
        // and then "5.00".
        text_ = format(0);
        number = 0;
    }
    return clamp(number);
}

std::string DoubleFormatter::getText() const
{
    return heldAsText_ ? text_ : format(value_);
}

bool DoubleFormatter::testAndClearClamped()
{
    const bool was = clamped_;
    clamped_ = false;
    return was;
}

} // namespace QuorKitLib
