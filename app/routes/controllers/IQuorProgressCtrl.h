#pragma once
#include <cstdint>

// A dialog's progress bar as controllers and their tasks see it. The route layer only stores and
// hands it on.
class IQuorProgressCtrl {
public:
    virtual ~IQuorProgressCtrl() = default;
    virtual void setProgress(std::uint64_t done, std::uint64_t total) = 0;
};
