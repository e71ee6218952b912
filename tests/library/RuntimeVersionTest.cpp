// The runtime library carries the build's version, so the program can show which library it
// runs with.
#include "runtime/library/QuorRuntime.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "model/devices/FileVersion.h"

namespace runtime_version_test_cases {

TEST(RuntimeVersion, TheLoadedLibraryCarriesTheBuildsVersion)
{
    // The library this program was linked with is loaded already; the handle only names it.
    void* library = dlopen("libquor_runtime.so", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    QuorKitLib::FileVersion version;
    EXPECT_TRUE(version.readModule(library));
    dlclose(library);
    EXPECT_EQ(version.fileVersion(), QUOR_FILE_VERSION_TEXT);
    EXPECT_EQ(version.productVersion, QUOR_VERSION);
    EXPECT_EQ(version.internalName, "quor_runtime");
    EXPECT_EQ(version.originalFilename, "libquor_runtime.so");
    EXPECT_EQ(version.fileDescription, "Quorvelin communications runtime library");
}

} // namespace runtime_version_test_cases
