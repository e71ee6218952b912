/*
 * Checks that the cipher holder leaves bytes alone and returns 0 while it is empty, and passes
 * calls on to a cipher once one is set. The same holder goes from empty to filled and back.
 */
#include "runtime/protocol/encrypt/Encrypt.h"

#include "../framing/FramingTestSupport.h"

#include <gtest/gtest.h>

namespace encrypt_test_cases {

using namespace framing_test;

namespace {

struct XorCipher : QuorKitLib::IEncrypt {
    int resets = 0;
    void reset() override { ++resets; }
    int id() override { return 5; }
    int encrypt(ByteZoz& b) override { return apply(b); }
    int decrypt(ByteZoz& b) override { return apply(b); }
    int apply(ByteZoz& b)
    {
        // Flipping every bit undoes itself, so one routine serves both directions: 01 becomes FE
        // and then 01 again. The return of 3 tells a forwarded call from the empty holder's 0.
        for (std::uint64_t i = 0; i < b.length; ++i)
            b.data[i] ^= 0xFF;
        return 3;
    }
};

} // namespace

TEST(Encrypt, PassesThroughWithoutACipherAndForwardsToOne)
{
    QCCompLib::Encrypt holder;
    XorCipher cipher;
    Bytes bytes = hex("01 02");
    ByteZoz b = view(bytes);

    EXPECT_FALSE(holder.hasCipher());
    EXPECT_EQ(holder.id(), 0);
    EXPECT_EQ(holder.encrypt(b), 0);
    EXPECT_EQ(holder.decrypt(b), 0);
    holder.reset();
    EXPECT_EQ(bytes, hex("01 02"));

    holder.setCipher(&cipher);
    EXPECT_TRUE(holder.hasCipher());
    EXPECT_EQ(holder.id(), 5);
    EXPECT_EQ(holder.encrypt(b), 3);
    EXPECT_EQ(bytes, hex("FE FD"));
    EXPECT_EQ(holder.decrypt(b), 3);
    holder.reset();
    EXPECT_EQ(cipher.resets, 1);

    // Setting null takes the cipher out, and the bytes pass unchanged again.
    holder.setCipher(nullptr);
    EXPECT_FALSE(holder.hasCipher());
    EXPECT_EQ(holder.encrypt(b), 0);
    EXPECT_EQ(bytes, hex("01 02"));
}

} // namespace encrypt_test_cases
