/*
 * Turns three command line arguments into the bundle's Turtle files. The documents are all built
 * in memory before the first is written. The exit code is 0 on success, 2 for bad arguments and 1
 * at the first file that cannot be written, which leaves the earlier ones in place.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "TurtleDocuments.h"

/** ostrel-lv2-turtle OUTPUT_FOLDER BINARY_NAME MAJOR.MINOR.MICRO: writes the LV2 bundle's Turtle
    files into OUTPUT_FOLDER. */
int main(int argc, char** argv)
{
    lv2_turtle::Version version;
    // The count is tested first, so argv[3] exists when it is read. "1.2" fills only two numbers
    // and is refused.
    if (argc != 4 || std::sscanf(argv[3], "%d.%d.%d", &version.major, &version.minor, &version.micro) != 3)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER BINARY_NAME MAJOR.MINOR.MICRO\n", argv[0]);
        return 2;
    }

    const std::string folder = argv[1];
    const std::string binary = argv[2];
    const std::pair<const char*, std::string> files[] = {
        {"manifest.ttl", lv2_turtle::manifest(binary)},
        {lv2_turtle::pluginFile, lv2_turtle::pluginDescription(version)},
        {lv2_turtle::presetsFile, lv2_turtle::presets()},
        {lv2_turtle::uiFile, lv2_turtle::uiDescription(binary)},
    };

    for (const auto& [name, text] : files)
    {
        const auto path = folder + "/" + name;
        // Binary mode keeps line endings the same on every platform. The folder must exist, as a
        // stream does not create it.
        std::ofstream out(path, std::ios::binary);
        out << text;
        // Flushing brings out errors still hidden by buffering, such as a full disk, and also
        // catches a failed open.
        if (!out.flush())
        {
            std::fprintf(stderr, "ostrel-lv2-turtle: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
