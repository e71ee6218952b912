#pragma once
#include "app/config/documents/DocumentControls.h"

// The document of the engine monitor (base model id 3). A configuration with a custom gauge
// needs firmware 1.010 or later in the device.
class ZAVDocumentControls : public DocumentControls {
public:
    static constexpr std::uint16_t kCustomGaugeFirmware = 1010;
    // Product information as complete as the network makes it.
    static constexpr std::uint8_t kProductInfoKnown = 4;

    ZAVDocumentControls(
        std::string description, std::string name, std::uint64_t deviceId, bool synchronised, int translateType);

    // Refuses, naming each channel, a configuration with a gauge this computer does not have (or
    // has several of, see namesakesText) whose curve it does not hold either: the channel could
    // not be written as it stands; and one with a curve of no points. The custom gauges are read
    // from their folder again first: the check is of the folder as it is at the send.
    bool acceptsDevice(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device) override;

    // What the user is told of the gauges when a file opens: unlistedGaugesText, namesakesText,
    // pointlessGaugesText, curvesBeyondRoomText, then gaugeFilesLeftOutText; empty when all are.
    std::string gaugesText();
    // The channels whose gauge no list holds (a file made on another computer, or a curve a device
    // holds): the channel and the gauge under what is missing; empty when there are none. Where
    // the curves do not fit in the engine monitor, no send is promised.
    std::string unlistedGaugesText(bool fits) const;
    // The channels whose gauge's name, as a configuration keeps it, answers to several gauges
    // and finds none alone (SelectGauge::namesakesOfText), each with them; empty when there are
    // none.
    std::string namesakesText() const;
    // Of the image loaded last: the channels that keep the device's curve under a name that
    // answers to gauges of this computer none of which writes that curve (a custom gauge renamed
    // or changed since it was sent, a custom curve under a catalogue gauge's key or the reverse),
    // each with those gauges; then the others that keep a curve the page cannot read as a
    // gauge's (SelectGauge::curveFault), each with what; then those that keep a curve of no
    // points, which no send writes (SelectGauge::hasNoPoints). Each channel has the line the file
    // saved from the read opens with (unlistedGaugesText); empty when there are none.
    std::string deviceCurvesText() const;
    // The custom gauge files that no list offers, their names not being text (a file copied from
    // a system of another code page), named with those bytes written out; empty when there are
    // none.
    std::string gaugeFilesLeftOutText();
    // The channels whose gauge is one of the lists' whose curve has no points (a custom gauge
    // given none), which no send writes; empty when there are none.
    std::string pointlessGaugesText() const;
    // The channels' curves when the configuration does not fit in the engine monitor's room for
    // it: the room, what the curves take, and each channel with its curve's bytes; empty when it
    // fits. A send is refused with it.
    std::string curvesBeyondRoomText();

    // A device's image whose values the page cannot all show as the device holds them (a
    // parameter, reference, trigger or current feed none of its items names, a number beyond its
    // field's range or decimals) leaves the configuration not synchronised with the device.
    int loadDatabaseImage(const std::vector<std::uint8_t>& bytes) override;
    // Those values of the image loaded last: each control and what the device holds, with what
    // the page shows in its place; empty when there are none.
    std::string unshownValuesText() const;
    // What Load from Device tells of the image loaded: unshownValuesText, deviceCurvesText, then
    // gaugeFilesLeftOutText; empty where none was loaded (a tab made for a send).
    std::string readText();
    // After a send: the page shows what the image sent holds, where a value it kept beside its
    // choices was sent as another (a reference kept from before its parameter is sent as the
    // first of the parameter's).
    void showImageSent();

private:
    // A control as its page labels it, the value the device holds and what the page shows.
    struct Unshown_s {
        std::string control;
        std::string held;
        std::string shown;
    };
    std::vector<Unshown_s> m_unshown;
    // The lines of deviceCurvesText: curves other than those of the gauges their names answer
    // to, curves the page cannot read as a gauge's, and curves of no points.
    std::string m_deviceCurves;
    std::string m_unreadCurves;
    std::string m_pointlessCurves;
    bool m_imageLoaded = false;
};
