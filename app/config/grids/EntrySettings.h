/*
 * Gives PGN entries and sentence entries the same free functions for receive, transmit and period,
 * so that code written once, such as a template, can serve both. The overload is picked at compile
 * time from the entry's static type. PGN entries go through their accessors, sentence entries
 * straight to their public fields.
 */
#pragma once
#include "standards/database/DBElementN2KPGN.h"
#include "standards/database/DBN183Sentence.h"

#include <cstdint>

namespace QuorKitLib {

// The receive, transmit and period settings of a PGN or sentence entry, under one set of names.
inline std::uint8_t rxOf(const StandardsLib::DBElementN2KPGN& e)
{
    return e.rx();
}
inline std::uint8_t txOf(const StandardsLib::DBElementN2KPGN& e)
{
    return e.tx();
}
inline std::uint32_t periodOf(const StandardsLib::DBElementN2KPGN& e)
{
    return e.getTxPeriod();
}
inline void setRx(StandardsLib::DBElementN2KPGN& e, std::uint8_t v)
{
    e.setRx(v);
}
inline void setTx(StandardsLib::DBElementN2KPGN& e, std::uint8_t v)
{
    e.setTx(v);
}
inline void setPeriod(StandardsLib::DBElementN2KPGN& e, std::uint32_t v)
{
    e.setTxPeriod(v);
}

inline std::uint8_t rxOf(const StandardsLib::DBN183Sentence& e)
{
    return e.rx;
}
inline std::uint8_t txOf(const StandardsLib::DBN183Sentence& e)
{
    return e.tx;
}
// A sentence's rate field is handled as its period: the number passes through as it is, with no
// inversion.
inline std::uint32_t periodOf(const StandardsLib::DBN183Sentence& e)
{
    return e.rate;
}
inline void setRx(StandardsLib::DBN183Sentence& e, std::uint8_t v)
{
    e.rx = v;
}
inline void setTx(StandardsLib::DBN183Sentence& e, std::uint8_t v)
{
    e.tx = v;
}
inline void setPeriod(StandardsLib::DBN183Sentence& e, std::uint32_t v)
{
    e.rate = v;
}

} // namespace QuorKitLib
