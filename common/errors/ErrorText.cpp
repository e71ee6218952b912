/*
 * Picks the text by the exception's dynamic type, so a QuorErr caught as std::exception still
 * yields getMessage().
 */
#include "common/errors/ErrorText.h"

#include "common/errors/QuorErr.h"

namespace CommonLib {

std::string errorText(const std::exception& error)
{
    if (const auto* quorErr = dynamic_cast<const QuorErr*>(&error))
        return quorErr->getMessage();
    return error.what();
}

} // namespace CommonLib
