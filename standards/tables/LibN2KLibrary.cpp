/*
 * Offers the PGN table through the ILibN2K interface by forwarding to the free functions, with one
 * stateless object shared by callers.
 */
#include "standards/tables/LibN2KLibrary.h"

#include "standards/tables/LibN2K.h"

namespace StandardsLib {

std::string LibN2K_impl::libraryName() const
{
    return "Quorvelin NMEA 2000 Library";
}

std::uint32_t LibN2K_impl::pgnCount() const
{
    return LibN2K_pgnCount();
}

const LibN2KPGN_s* LibN2K_impl::pgnByNumber(std::uint32_t pgn) const
{
    return LibN2K_findPGN(pgn);
}

const LibN2KPGN_s* LibN2K_impl::pgnByIndex(std::uint32_t index) const
{
    return LibN2K_pgnAt(index < pgnCount() ? index : 0);
}

const LibN2K_impl& LibN2K_instance()
{
    // Built on the first call; C++11 makes this initialisation thread-safe.
    static const LibN2K_impl instance;
    return instance;
}

} // namespace StandardsLib
