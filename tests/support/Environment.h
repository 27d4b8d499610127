#pragma once

#include <cstdlib>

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

} // namespace testing_support
