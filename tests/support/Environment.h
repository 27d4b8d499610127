#pragma once

#include <cstdlib>
#include <string>

namespace testing_support
{

/** Sets one of this process's environment variables, on POSIX systems and on Windows. */
inline void setEnvironmentVariable(const char* name, const char* value)
{
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

/** Removes one of this process's environment variables. */
inline void clearEnvironmentVariable(const char* name)
{
#if defined(_WIN32)
    _putenv_s(name, ""); // an empty value removes it there
#else
    unsetenv(name);
#endif
}

/** A path of the build machine (compiled into a test, or on its command line) as this process
    names it. A Windows test runs under Wine on the build machine, where drive Z: is its root. */
inline std::string buildMachinePath(const char* path)
{
#if defined(_WIN32)
    return path[0] == '/' ? std::string("Z:") + path : std::string(path);
#else
    return path;
#endif
}

} // namespace testing_support
