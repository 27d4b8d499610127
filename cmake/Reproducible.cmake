# The same commit builds the same bytes wherever it is checked out: no path of the build machine
# goes into what the compiler writes (__FILE__, debug information). Of two maps that match, GCC
# takes the later one, so a build folder inside the source folder becomes build/.
add_compile_options(
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
