/*
 * Finds the file a loaded module came from, by its dlopen handle or by an address inside it. A
 * null handle stands for the program itself, and an empty string means the path was not found.
 */
#include "platform/files/ModulePath.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace PlatformLib {

namespace {

std::string programPath()
{
    char path[4096];
    // readlink adds no NUL, so the string is built from the returned count.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

std::string modulePath(void* module)
{
    if (module == nullptr)
        return programPath();
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return {};
    // The program's own entry has an empty name.
    return map->l_name != nullptr && map->l_name[0] != '\0' ? std::string(map->l_name) : programPath();
}

std::string modulePathOfAddress(const void* address)
{
    Dl_info info {};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

} // namespace PlatformLib
