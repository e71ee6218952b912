/*
 * Checks the selectors that offer a list of values, and how a gateway's settings follow one
 * another. A SelectButton holds the number of a base configuration and passes a change on to the
 * baud-rate and P-code selectors added as its reflectors. These take either the values of that
 * base or, for base 0, what the device was recorded as holding. The last test uses a whole
 * builder, where the baud rate also feeds the estimated transmit load.
 */
#include "standards/database/DBBuilder.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/selectors/SelectButton.h"
#include "standards/database/selectors/SelectListGeneric.h"
#include "standards/database/selectors/TransmitLoad.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace list_selectors_test_cases {

using namespace QuorKitLib;

namespace {

TEST(SelectListGeneric, TheTextPicksTheItemAndAValuePicksTheText)
{
    SelectListGeneric feed("Current Feed", 14);
    EXPECT_EQ(feed.name(), "Current Feed_14");
    EXPECT_EQ(feed.label(), "Current Feed");
    // The length is 1 while there are no items; below it is 4, from "Auto".
    EXPECT_EQ(feed.maxTextLength(), 1u);
    feed.addItem("Auto", 3);
    feed.addItem("Off", 0);
    EXPECT_EQ(feed.getText(), "Auto") << "the first item stays chosen";
    EXPECT_EQ(feed.getValue(), 3);
    feed.setValue(0, true);
    EXPECT_EQ(feed.getText(), "Off");
    feed.setValue(9, true);
    EXPECT_EQ(feed.getText(), "Off") << "no item of that value";
    EXPECT_EQ(feed.itemText(2), "");
    EXPECT_EQ(feed.maxTextLength(), 4u);
    // Text that matches no item is still shown as typed, and the value then reads 0, the same
    // number that "Off" has.
    feed.setText("Sideways", true);
    EXPECT_EQ(feed.getText(), "Sideways");
    EXPECT_EQ(feed.getValue(), 0);
    EXPECT_EQ(SelectListGeneric("Trigger", 7).name(), "Trigger_7");
}

TEST(SelectButton, ItsValueIsTheLeadingNumberOfItsText)
{
    SelectButton button("Choose a new base configuration", 1);
    EXPECT_EQ(button.getText(), "1");
    EXPECT_EQ(button.getValue(), 1);
    EXPECT_EQ(button.kind(), 5);
    EXPECT_FALSE(button.hasLabel());
    EXPECT_EQ(button.maxTextLength(), 31u);
    // Digits are read up to the first other character, so "7x" gives 7, and text with no leading
    // number gives 0.
    button.setText("7x", true);
    EXPECT_EQ(button.getValue(), 7);
    button.setText("xyz", true);
    EXPECT_EQ(button.getValue(), 0);
}

// The baud-rate and P-code selectors of a gateway over their base-configuration button.
struct SerialSettings {
    SerialSettings()
    {
        for (const int rate : { 4800, 9600, 19200, 38400, 57600, 115200, 230400 })
            baud.addItem(" " + std::to_string(rate), rate);
        pCodes.addItem(" Permanently disabled", 0);
        pCodes.addItem(" Permanently enabled", 1);
        pCodes.addItem(" Temporarily active for Toolkit", 2);
        // Without these two calls a new base number would not reach the selectors.
        button.addReflector(&baud);
        button.addReflector(&pCodes);
    }
    // Declared first because the two selectors below take its address when they are built.
    SelectButton button { "Choose a new base configuration", 1 };
    SelectBaudRate baud { "Serial Baud Rate", &button };
    SelectPCodes pCodes { "QVN P-Codes", &button };
};

TEST(SelectBaudRate, FollowsTheBaseConfigurationOrTheDevicesValue)
{
    struct Case {
        const char* base;
        int baudCurrent; // -1: nothing read from the device
        int pCodeCurrent;
        int baud;
        int pCode;
    };
    // Bases 5 and 7 give 38400 with P-codes enabled; 3, 9 and -2 give 4800 with them disabled.
    // Base 0 takes the device's values where they are known.
    const Case cases[] = {
        { "5", -1, -1, 38400, 1 }, { "7", -1, -1, 38400, 1 }, { "3", -1, -1, 4800, 0 }, { "9", -1, -1, 4800, 0 },
        { "-2", -1, -1, 4800, 0 }, { "0", -1, -1, 230400, 2 }, // nothing known: as they were
        { "0", 19200, 2, 19200, 2 }, { "0", 57600, 0, 57600, 0 }, // a device's 0 (P-codes disabled) is a value too
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a value recorded from one device does not carry over to the
        // next.
        SerialSettings settings;
        // None of the numbered bases gives 230400 or 2, so a selector that failed to follow the
        // button would show up.
        settings.baud.setValue(230400, false);
        settings.pCodes.setValue(2, false);
        if (c.baudCurrent >= 0) {
            settings.baud.setCurrent(c.baudCurrent);
            settings.pCodes.setCurrent(c.pCodeCurrent);
        }
        settings.button.setText(c.base, true);
        EXPECT_EQ(settings.baud.getValue(), c.baud) << c.base << " " << c.baudCurrent;
        EXPECT_EQ(settings.pCodes.getValue(), c.pCode) << c.base << " " << c.pCodeCurrent;
    }
}

TEST(SelectBaudRate, SelectCurrentShowsWhatTheDeviceHolds)
{
    SerialSettings settings;
    settings.baud.setValue(9600, false);
    settings.baud.selectCurrent();
    EXPECT_EQ(settings.baud.getValue(), 9600) << "nothing known yet";
    // setCurrent only records the device's value; selectCurrent is the step that shows it.
    settings.baud.setCurrent(115200);
    EXPECT_EQ(settings.baud.getValue(), 9600) << "recording the value changes nothing";
    settings.baud.selectCurrent();
    EXPECT_EQ(settings.baud.getValue(), 115200);
}

TEST(TransmitLoad, ABaudTextThatIsNoPositiveNumberIsRefusedAndTheBaudRateStays)
{
    StandardsLib::DBBuilderTranslate builder(StandardsLib::DBTT_KTR_STANDARD);
    TransmitLoad& load = *builder.transmitLoad();
    SelectBaudRate& baud = builder.baudRateSelector();
    baud.setValue(9600, true);
    // Taken with 9600 in force, so an equal text after each refusal shows that the load still
    // rests on that rate.
    const std::string estimate = load.getText();
    // The throw alone is not enough: after it, both the baud text, with its leading space, and the
    // estimate must be as before.
    for (const char* text : { "0", " 0", "-4800", "abc" }) {
        EXPECT_THROW(baud.setText(text, true), std::invalid_argument) << text;
        EXPECT_EQ(baud.getText(), " 9600") << text;
        EXPECT_EQ(load.getText(), estimate) << text;
    }
    EXPECT_EQ(load.kind(), 4);
    EXPECT_EQ(load.name(), "Estimated NMEA 0183 Transmit Load");
}

} // namespace

} // namespace list_selectors_test_cases
