#pragma once

/** Marks a function to be compiled twice, for CPUs with AVX2 and for every x86-64; the loader
    picks one when the library loads. Without FMA in either, both round alike. Sanitizer builds
    take the default alone: the loader runs the clones' resolver before the sanitizer's runtime
    is ready. */
#if OSTREL_SINGLE_CLONE
#define OSTREL_CLONES
#else
#define OSTREL_CLONES __attribute__((target_clones("avx2", "default")))
#endif
