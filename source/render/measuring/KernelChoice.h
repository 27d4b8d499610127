#pragma once

#include "CpuFeatures.h"

/** Whether a measuring kernel takes its AVX2 version. Sanitizer and fuzz builds define
    OSTREL_SINGLE_CLONE for the kernel files and take the baseline kernels alone, so that their
    test runs cover the path every x86-64 can run. Internal to each file that includes it, since
    the definition differs between files. */
static inline bool useAvx2Kernels()
{
#if OSTREL_SINGLE_CLONE
    return false;
#else
    return cpuHasAvx2();
#endif
}
