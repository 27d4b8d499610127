#pragma once

/** Whether the CPU runs AVX2 instructions; asked once. */
inline bool cpuHasAvx2()
{
    static const bool supported = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}
