#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace CommonLib {

// Display names of the identifiers devices report. Each gives a fixed "Unknown ..." text for an
// id it does not know.
const char* baseModelName(std::uint16_t baseModelId);
const char* codecName(std::uint16_t codecId);
// By microcontroller architecture id.
const char* processorName(std::uint16_t architectureId);
const char* modelName(std::uint16_t modelId);
const char* structureVariantName(int variantId);
// By sub-model id. Unknown ids give "Unknown Model Sub ID (<id>)".
std::string interfaceTypeName(std::uint16_t subModelId);

// The model names of count ids joined with "/", written into out (outSize bytes, always
// terminated, cut to fit). count 0 gives the empty text.
void modelListText(char* out, std::size_t outSize, const std::uint16_t* modelIds, std::size_t count);

} // namespace CommonLib
