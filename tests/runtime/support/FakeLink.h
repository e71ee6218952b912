#pragma once
#include "runtime/protocol/encrypt/Encrypt.h"
#include "runtime/protocol/streams/BstStream.h"
#include "runtime/protocol/streams/DeserialiserObserver.h"
#include "runtime/support/FakeDevice.h"

namespace fake_device {

// The host side of a serial BST link with a FakeDevice at the other end: the host's BDTP
// serialiser and deserialiser, the link's stream and its cipher holder. Add front ends to
// `stream`.
struct FakeLink {
    FakeLink()
    {
        hostDeserialiser.addObserver(&feed);
        hostSerialiser.addObserver(&device);
    }
    ~FakeLink() { device.waitIdle(); }

    CommonLib::BDTPSerialiser hostSerialiser;
    CommonLib::BDTPDeserialiser hostDeserialiser;
    QCCompLib::Encrypt encrypt;
    QCCompLib::BstStream stream { &hostSerialiser, &encrypt };
    QCCompLib::DeserialiserObserver feed { &stream };
    FakeDevice device { hostDeserialiser };
};

} // namespace fake_device
