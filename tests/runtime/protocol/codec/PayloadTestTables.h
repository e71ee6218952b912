#pragma once
#include "BemTestMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Table rows for the payload codecs: one per encoder call or decoder run, so that each row
// shows the bytes and the code the device protocol expects.

struct EncodeCase {
    const char* name;
    std::function<int(ByteZoz*)> encode;
    int expected;
    Bytes written; // empty when the request is refused (the buffer must be left empty)
};

struct DecodeCase {
    const char* name;
    std::function<int(const ByteZoz*)> decode;
    Bytes message;
    int expected;
};

// A decoder run into a fresh, zeroed record.
template <typename Record, int (*Decoder)(const ByteZoz*, Record*)> std::function<int(const ByteZoz*)> into()
{
    return [](const ByteZoz* m) {
        Record record {};
        return Decoder(m, &record);
    };
}

inline void runEncodeCases(const std::vector<EncodeCase>& cases)
{
    for (const EncodeCase& c : cases) {
        bem_test::TestBuffer buffer;
        buffer.zoz.length = 5; // a previous request's bytes must never survive
        EXPECT_EQ(c.encode(buffer.get()), c.expected) << c.name;
        EXPECT_EQ(buffer.bytes(), c.written) << c.name;
    }
}

inline void runDecodeCases(const std::vector<DecodeCase>& cases)
{
    for (const DecodeCase& c : cases) {
        const ByteZoz m = viewOf(c.message);
        EXPECT_EQ(c.decode(&m), c.expected) << c.name;
        // Every decoder must stop at the bytes present: a cut message never reads past its end
        // (the sanitizer build catches a read) and never passes as whole.
        for (std::size_t cut = 0; cut < c.message.size(); ++cut) {
            const Bytes prefix(c.message.begin(), c.message.begin() + static_cast<std::ptrdiff_t>(cut));
            const ByteZoz shorter = viewOf(prefix);
            if (c.expected == 0)
                EXPECT_NE(c.decode(&shorter), 0) << c.name << " cut to " << cut;
            else
                c.decode(&shorter);
        }
    }
}
