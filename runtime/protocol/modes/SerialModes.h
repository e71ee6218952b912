#pragma once
#include "runtime/protocol/modes/Serial.h"

namespace QCCompLib {

class Encrypt;

// Mode 0: the serial BST link to the locally attached gateway.
class BDTPSerial : public Serial {
public:
    explicit BDTPSerial(Encrypt* enc);
    ~BDTPSerial() override = default;
    int getMode() const override { return 0; }
    const char* getName() const override { return "BST"; }
};

// Mode 1: the gateway spoken to in NMEA 0183, BST messages inside the proprietary sentence.
class N183Serial : public Serial {
public:
    explicit N183Serial(Encrypt* enc);
    ~N183Serial() override = default;
    int getMode() const override { return 1; }
    const char* getName() const override { return "NMEA 0183"; }
};

// Mode 2: a device behind the local gateway, reached with BST messages carried in NMEA 2000.
// It shares the gateway's port: the local end point's link already reads it, and the
// connection feeds every end point's link with the same bytes.
class RemoteViaSerial : public Serial {
public:
    RemoteViaSerial(int deviceAddress, Encrypt* enc);
    ~RemoteViaSerial() override = default;
    int openPort(ILinkHost*, const char*, std::uint32_t) override { return 0; }
    int getMode() const override { return 2; }
    const char* getName() const override { return "NMEA 2000"; }
    void attach(ILinkHost* host, const std::string& name) override;
    void detach(ILinkHost* host) override;
    int closePort(ILinkHost*) override { return 0; }
};

} // namespace QCCompLib
