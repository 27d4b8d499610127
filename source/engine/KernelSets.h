#pragma once

/** Which build of the vectorised kernels runs: the engine's clip curve and half-band filters, and
    the render tool's true-peak and loudness meters. Each kernel file compiles two sets, eight-lane
    AVX2 code and the baseline that every x86-64 runs, and takes the automatic one, chosen once
    from what the processor reports, on Linux and Windows alike. The engine's kernels also take a
    set as their last argument, so that a test compares the two. */
namespace kernel_sets
{

enum class KernelSet
{
    baseline, // SSE2, which every x86-64 has
    avx2
};

/** Whether this processor runs AVX2 code: CPUID says it has AVX and AVX2, and XGETBV that the
    operating system saves the YMM registers (without that, AVX code faults). Asked anew each call. */
bool processorRunsAvx2();

/** The choice, which automatic() makes once; KernelSets.cpp says which builds always take the baseline. */
KernelSet chooseAutomatically();

/** The automatic set: the choice made once, then a load and a branch per call. */
inline KernelSet automatic()
{
    static const KernelSet chosen = chooseAutomatically();
    return chosen;
}

} // namespace kernel_sets
