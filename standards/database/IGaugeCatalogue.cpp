/*
 * Holds the one process-wide source from which gauge selectors get their collections, with a mutex
 * around every read and write of it. Readers get a shared pointer, so a source they hold outlives
 * its replacement by a later install. Where none is held, a read puts in a source whose
 * collections are empty.
 */
#include "standards/database/IGaugeCatalogue.h"

#include <mutex>

namespace StandardsLib {

namespace {

class EmptyCatalogue : public IGaugeCatalogue {
public:
    void select(int) override { }
    std::size_t count() const override { return 0; }
    std::string nameAt(std::size_t) const override { return kNoGauge; }
    std::string keyAt(std::size_t) const override { return {}; }
    std::size_t longestNameLength() const override { return 1; }
    std::size_t loadedCount() const override { return 0; }
    std::shared_ptr<IGauge> findByKey(const std::string&) const override { return nullptr; }
};

class EmptySource : public IGaugeCatalogueSource {
public:
    std::unique_ptr<IGaugeCatalogue> makeBuiltIn() const override { return std::make_unique<EmptyCatalogue>(); }
    std::unique_ptr<IGaugeCatalogue> makeCustom() const override { return std::make_unique<EmptyCatalogue>(); }
};

std::mutex sourceLock;
std::shared_ptr<const IGaugeCatalogueSource> installed;

} // namespace

void installGaugeCatalogueSource(std::shared_ptr<const IGaugeCatalogueSource> source)
{
    std::lock_guard<std::mutex> lock(sourceLock);
    installed = std::move(source);
}

std::shared_ptr<const IGaugeCatalogueSource> gaugeCatalogueSource()
{
    std::lock_guard<std::mutex> lock(sourceLock);
    // A null pointer passed to the install function also ends here, so the result is never null.
    if (!installed)
        installed = std::make_shared<EmptySource>();
    return installed;
}

} // namespace StandardsLib
