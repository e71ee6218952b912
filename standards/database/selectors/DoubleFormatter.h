#pragma once
#include <string>

namespace QuorKitLib {

// Keeps a number typed by the user, as the text typed or as a number, within a range and
// printed with a number of decimals. A value brought into the range is remembered as clamped.
class DoubleFormatter {
public:
    // x printed with as many decimals as set ("%.2lf" by default).
    std::string format(double x) const;
    // Holds the text as it is (held as text).
    void setText(const std::string& text);
    // Holds the number, brought into range (held as number); returns it.
    double setValue(double x);
    // Below 10 only; other counts leave the decimals as they were.
    void setDecimals(int decimals);
    // The held value is not tested again.
    void setRange(double minimum, double maximum);
    // Into range: a held text is rewritten with the bound, and the clamped flag set.
    double clamp(double x);
    // The held number, or the held text read as a number (a text without one becomes the text
    // of 0), brought into range.
    double getValue();
    std::string getText() const;
    bool testAndClearClamped();

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    int decimals() const { return decimals_; }

private:
    void reset();

    bool heldAsNumber_ = false;
    bool heldAsText_ = false;
    std::string text_;
    double value_ = 0;
    double minimum_ = -1e9;
    double maximum_ = 1e9;
    int decimals_ = 2;
    bool clamped_ = false;
};

} // namespace QuorKitLib
