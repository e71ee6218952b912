#pragma once
#include <string>
#include <vector>

namespace QuorKitLib {

class NMEAname;
class NMEAProductInfo;

// The texts with which the renderers and the property tables show a NAME and product
// information: per row a main text (the field as shown) and a detail text (its raw code).
// Both are empty for a NAME not yet decoded and for rows beyond the last.

const std::vector<std::string>& nameRowNames();
std::string nameMainText(const NMEAname& name, unsigned row);
std::string nameDetailText(const NMEAname& name, unsigned row);

// Row 1 is named by the caller ("Product ID" or "Product Code").
std::vector<std::string> productRowNames(const char* productCodeRow);
// levelNotAvailableText: an unset certification level reads "Not Available" instead of 255.
std::string productMainText(const NMEAProductInfo& info, unsigned row, bool levelNotAvailableText);
std::string productDetailText(const NMEAProductInfo& info, unsigned row);

} // namespace QuorKitLib
