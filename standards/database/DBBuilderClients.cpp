/*
 * Holds the user interface clients around the gateway's serial port: two small value holders and
 * the transmit load estimate. The estimate reads the baud rate from its selector, takes a
 * serialised image from the builder, loads it into a DBAccess and runs the NMEA simulator over it.
 * Only raw pointers link the clients, so the objects pointed to must outlive them.
 */
#include "standards/database/DBBuilderClients.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

#include "standards/database/DBBuilder.h"
#include "standards/translation/access/DBAccess.h"
#include "standards/translation/harness/NMEASimulator.h"

namespace StandardsLib {

SelectButton::SelectButton(std::string label, int value)
    : label_(std::move(label))
    , value_(value)
{
}

SelectBaudRate::SelectBaudRate(const std::string& label, SelectButton* button)
    : SelectListGeneric(label, 0)
    , button_(button)
{
}

void SelectBaudRate::selectCurrent()
{
    selectByValue(selectedValue(), true);
}

TransmitLoad::TransmitLoad(std::string label, int kind, int minimum, int maximum, SelectBaudRate* baudRate,
    SelectButton* button, DBBuilder* builder)
    : label_(std::move(label))
    , kind_(kind)
    , minimum_(minimum)
    , maximum_(maximum)
    , baudRate_(baudRate)
    , button_(button)
    , builder_(builder)
    , load_(minimum)
{
}

namespace {

// Simulated milliseconds of the estimate: a line carries as many characters in them as its
// baud rate (10 bits a character).
constexpr std::uint32_t kEstimateTicks = 10000;

} // namespace

void TransmitLoad::recompute()
{
    ++recomputeCount_;
    load_ = minimum_;
    double percent = minimum_;
    // Without a selector the baud is 0, and the test below then skips the simulation, which also
    // keeps a zero divisor out of the percentage.
    const int baud = baudRate_ != nullptr ? baudRate_->selectedValue() : 0;
    if (builder_ != nullptr && baud > 0) {
        try {
            std::vector<std::uint8_t> image;
            // A non-zero result means there is no usable image, so percent keeps the minimum.
            if (builder_->serialiseImage(0, image) == 0) {
                DBAccess db;
                db.load(image.data(), image.size());
                NMEASimulator simulator(db);
                // At 4800 baud, 1200 characters written in the run give 1200 x 100 / 4800 = 25
                // percent.
                if (simulator.run(kEstimateTicks) == 0)
                    percent = NMEASimulator::loadPercent(simulator.n183Characters(), static_cast<std::uint32_t>(baud));
            }
        } catch (const std::exception&) {
            // An image that cannot be read has no estimate: the load stays at the minimum.
            percent = minimum_;
        }
    }
    const long rounded = std::lround(percent);
    // Only load_ is clamped; the text below shows percent as computed. With a maximum of 100,
    // 130.4 gives a load of 100 and the text "130.400000".
    load_ = static_cast<int>(rounded < minimum_ ? minimum_ : (rounded > maximum_ ? maximum_ : rounded));
    char text[32];
    std::snprintf(text, sizeof(text), "%f", percent);
    setValueText(text, false);
}

} // namespace StandardsLib
