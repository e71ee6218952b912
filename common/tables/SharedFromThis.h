#pragma once
#include <memory>

namespace CommonLib {

// One shared-from-this base for a whole hierarchy. Tables and grids derive from it virtually,
// so a class that is both a table and a grid still has a single weak self-reference and can
// hand itself out as either.
class MultipleInheritableEnableSharedFromThis
    : public std::enable_shared_from_this<MultipleInheritableEnableSharedFromThis> {
public:
    virtual ~MultipleInheritableEnableSharedFromThis() = default;
};

template <class T> class inheritable_enable_shared_from_this : virtual public MultipleInheritableEnableSharedFromThis {
public:
    // Throws std::bad_weak_ptr when the object is not owned by a shared pointer.
    template <class Derived = T> std::shared_ptr<Derived> shared_from_this()
    {
        return std::dynamic_pointer_cast<Derived>(MultipleInheritableEnableSharedFromThis::shared_from_this());
    }

    // Empty when the object is not owned by a shared pointer (for example while it is being
    // constructed or destroyed); callers skip what needed the self-reference.
    template <class Derived = T> std::shared_ptr<Derived> lockedSelf()
    {
        return std::dynamic_pointer_cast<Derived>(weak_from_this().lock());
    }
};

} // namespace CommonLib
