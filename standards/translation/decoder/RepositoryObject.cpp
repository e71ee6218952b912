/*
 * Wraps the repository functions in an object, so that callers can work through the IRepository
 * interface. The methods hold no repository data themselves but pass their arguments on to the
 * context, with references, instances and sources narrowed to bytes.
 */
#include "standards/translation/decoder/RepositoryObject.h"

#include <utility>

#include "standards/repository/Repository.h"

namespace QuorKitLib {

namespace {

// Keeps the low eight bits: 256 becomes 0 and -1 becomes 255.
std::uint8_t byteOf(int value)
{
    return static_cast<std::uint8_t>(value);
}

} // namespace

Repository::Repository(std::string name, RepositoryContext* context)
    : m_name(std::move(name))
    , m_context(context)
{
}

Repository::~Repository()
{
    // A borrowed context is left alone. For an owned one, Repos_free has to run while the struct
    // still exists, so the delete comes second.
    if (m_owned && m_context != nullptr) {
        Repos_free(m_context);
        delete m_context;
    }
}

// The caller receives the new object and must delete it, which also frees the context.
Repository* Repository::adopt(std::string name, RepositoryContext* context)
{
    auto* repository = new Repository(std::move(name), context);
    repository->m_owned = true;
    return repository;
}

void Repository::addSlots(int type, int count)
{
    Repos_addSlots(m_context, type, count);
}

void Repository::clearAll()
{
    Repos_clearAll(m_context);
}

int Repository::store(const FieldValue& value, int type, int reference, int instance, int source)
{
    return Repos_store(m_context, static_cast<std::uint32_t>(type), byteOf(reference), byteOf(instance), &value,
        byteOf(source));
}

int Repository::fetch(FieldValue& out, int type, int reference, int instance, bool shadow)
{
    return Repos_fetch(m_context, type, byteOf(reference), byteOf(instance), shadow, &out);
}

void Repository::setInstance(int type, int reference, int instance, int newInstance)
{
    Repos_setInstance(m_context, type, byteOf(reference), byteOf(instance), byteOf(newInstance));
}

void Repository::setBit(int type, int instance, int bit, bool on)
{
    Repos_setBit(m_context, type, byteOf(instance), static_cast<std::uint32_t>(bit), on);
}

std::uint32_t Repository::ageTimes100(int type, int reference, int instance)
{
    return Repos_ageTimes100(m_context, type, byteOf(reference), byteOf(instance));
}

} // namespace QuorKitLib
