#include "KernelSets.h"

#include <cpuid.h>

namespace kernel_sets
{

bool processorRunsAvx2()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
        return false;
    if ((ecx & bit_AVX) == 0 || (ecx & bit_OSXSAVE) == 0)
        return false;

    // XCR0: bit 1 for the XMM registers' state, bit 2 for the upper halves of the YMM registers.
    unsigned int xcr0 = 0, xcr0High = 0;
    __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    constexpr unsigned int xmmAndYmmState = 0x6;
    if ((xcr0 & xmmAndYmmState) != xmmAndYmmState)
        return false;

    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0)
        return false;
    return (ebx & bit_AVX2) != 0;
}

KernelSet chooseAutomatically()
{
    // Sanitizer and fuzz builds run the baseline: then the plain build's suites on an AVX2 machine
    // cover the AVX2 set from end to end, and these runs the set every other machine takes. The
    // kernels' own tests compare the two sets directly in every build.
#if OSTREL_AUTOMATIC_KERNELS_BASELINE
    return KernelSet::baseline;
#else
    return processorRunsAvx2() ? KernelSet::avx2 : KernelSet::baseline;
#endif
}

} // namespace kernel_sets
