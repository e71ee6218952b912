// A recorded .ebl log comes from anybody's disk: any bytes must load into a document, and its
// runs must show through every grid an element can have. Each run shows as recorded traffic and
// as the variant its first byte picks, so the fuzzer steers every grid adapter to every payload.
#include "GridWalk.h"
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/protocol/ebl/EBLElement.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

using namespace QuorKitLib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::int32_t kVariants[] = { kVariantNull, kVariantEblElement, kVariantN183, kVariantBemFirst,
        kVariantBemFirst + 1, kVariantBemFirst + 2, kVariantBemFirst + 3, kVariantBemFirst + 4, kVariantBemFirst + 5,
        kVariantBemFirst + 6, kVariantBemFirst + 7, kVariantBemFirst + 8, kVariantBemLast, kVariantN2K,
        kVariantRecorded, kVariantCanFrame95, kVariantHidden };
    EBLDoc doc;
    doc.loadBytes(data, size);
    std::size_t total = 0;
    std::size_t runs = 0;
    for (auto it = doc.begin(); it != doc.end() && runs < 8; ++it, ++runs) {
        const EBLRun run = *it;
        total += walkGrid(run.makeGrid());
        EBLElement element(run.timeStamp(), kVariants[run.byteAt(0) % std::size(kVariants)]);
        element.setData(run.length(), run.data());
        total += walkGrid(element.makeGrid());
    }
    total += (*doc.iteratorAt(doc.size())).length();
    return total == static_cast<std::size_t>(-1);
}
