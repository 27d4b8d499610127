#pragma once

#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

/** The block lengths a host announces through the options feature. Hosts differ in the integer
    they pass: atom:Int of 4 bytes as the buf-size extension says, or 8 bytes (atom:Long, or an
    atom:Int of 8 bytes as Audacity sends); each is read at its own width. */
struct BlockLengthOptions
{
    int maxBlockLength = 0;     // 0 when the host gave none
    int nominalBlockLength = 0; // 0 when the host gave none

    static BlockLengthOptions read(const LV2_Options_Option* options, const LV2_URID_Map& map);

    /** The block length to prepare the processor for: the maximum, else the nominal length,
        else a common host block; runs longer than this are processed in parts. */
    int blockLengthToPrepare() const;
};
