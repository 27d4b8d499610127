# Sanitizer builds compile everything, JUCE included, with the same flags, so that
# instrumented and uninstrumented code never meet in one binary.
if(OSTREL_FUZZ)
    set(OSTREL_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
elseif(OSTREL_SANITIZER STREQUAL "address")
    set(OSTREL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(OSTREL_SANITIZER STREQUAL "thread")
    set(OSTREL_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT OSTREL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "OSTREL_SANITIZER must be '', 'address' or 'thread'")
endif()

if(OSTREL_SANITIZER_FLAGS)
    add_compile_options(${OSTREL_SANITIZER_FLAGS} -g)
    add_link_options(${OSTREL_SANITIZER_FLAGS})
endif()

# In the address and thread sanitizer builds JUCE itself is optimised less (-O1, see
# JuceLibraries.cmake): instrumented at -O3 its large sources take about twice as long to compile,
# the better part of a sanitizer build, and the tests spend little time in them. (Full debug
# information stays: the suppressions name functions that are inlined.)
# Our own code keeps the Release build's -O3, so that it is the code that ships being checked.
if(OSTREL_SANITIZER)
    set(OSTREL_JUCE_OPTIMISATION -O1)
endif()
