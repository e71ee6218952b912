#pragma once
#include <cstdint>
#include <string>

// What the route handler asks of the controller registered as "Config" to make a configuration
// document for the shell. The configuration controller sits above the route layer, so the
// handler knows it only by this interface.
class IConfigDocumentMaker {
public:
    virtual ~IConfigDocumentMaker() = default;
    // The new document's name; the controller's own failures pass to the caller.
    virtual std::string createDocument(
        const std::string& description, std::uint64_t deviceId, int baseModelId, int translateType, bool synchronised)
        = 0;
};
