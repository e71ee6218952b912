/*
 * Sets up a progress bar client that has no parent, so revalidating its starting text just resets
 * the status.
 */
#include "standards/database/ui/SelectProgress.h"

namespace QuorKitLib {

SelectProgress::SelectProgress(std::string label, unsigned initial, int minimum, int maximum)
    : label_(std::move(label))
    , minimum_(minimum)
    , maximum_(maximum)
{
    setText(std::to_string(initial), true);
    setVisible(true);
}

} // namespace QuorKitLib
