#pragma once
#include <cstdint>
#include <random>
#include <vector>

struct RepositoryContext;

namespace StandardsLib {

// Fills a repository with plausible values for every quantity a gateway translates, so that
// the translation can be run without any device. Each entry has a start value and a range;
// draws give every entry a new value inside its range from a generator seeded once, so a run
// is reproducible from its seed.
class RepositorySimulator {
public:
    struct Entry {
        std::uint32_t type; // repository data type
        double value;
        double minimum;
        double maximum;
        std::uint8_t reference;
        std::uint8_t instance;
    };

    static constexpr std::uint32_t kDefaultSeed = 5489;

    explicit RepositorySimulator(RepositoryContext* repos, std::uint32_t seed = kDefaultSeed);
    virtual ~RepositorySimulator();
    RepositorySimulator(const RepositorySimulator&) = delete;
    RepositorySimulator& operator=(const RepositorySimulator&) = delete;

    // Every entry's current value into the repository (group number 0), in table order.
    void store();
    // A new current value for every entry, each its own draw.
    void draw();
    void add(std::uint32_t type, double value, double minimum, double maximum, std::uint8_t reference,
        std::uint8_t instance);
    const std::vector<Entry>& entries() const { return entries_; }

private:
    // A whole number 0 to 1000000, each equally likely.
    std::uint32_t drawMillionths();

    RepositoryContext* repos_;
    std::mt19937 generator_;
    std::vector<Entry> entries_;
};

} // namespace StandardsLib
