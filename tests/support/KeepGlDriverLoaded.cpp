// Under AddressSanitizer, Mesa's GL driver stays loaded until the process ends. The GL dispatcher
// unloads the driver once the last display that used it closes; allocations the driver keeps in its
// own globals then look like leaks to the leak check at exit, from a module it can no longer name.
// Opened once more here with RTLD_NODELETE, the driver stays, and what it holds stays reachable.
#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>

#include <string>

namespace
{
[[gnu::constructor]] void keepGlDriverLoaded()
{
    // Mesa's software rasteriser, which a GL context on an X server without a GPU uses; all of
    // Mesa's drivers are one file under several names.
    for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so"})
        dlopen((std::string(OSTREL_DRI_DRIVER_DIR) + "/" + name).c_str(), RTLD_NOW | RTLD_NODELETE);
}
} // namespace

#endif
