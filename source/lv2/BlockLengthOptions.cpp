/*
 * Reads the block lengths a host announces and settles on one to prepare for. read asks the host's
 * map for the numbers of the URIs it needs, then walks the options array; a length that is absent
 * or has an unexpected type or size ends up as 0, which blockLengthToPrepare takes as not given.
 */
#include "BlockLengthOptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

namespace
{
int readInteger(const LV2_Options_Option& option, LV2_URID intType, LV2_URID longType)
{
    if (option.value == nullptr || (option.type != intType && option.type != longType))
        return 0;

    if (option.size == sizeof(int32_t))
    {
        int32_t value;
        // Copying the bytes asks no alignment of the host's pointer.
        std::memcpy(&value, option.value, sizeof value);
        return std::max(0, (int) value);
    }
    if (option.size == sizeof(int64_t))
    {
        int64_t value;
        std::memcpy(&value, option.value, sizeof value);
        // Clamped before the cast, as 2^32 + 512 would otherwise narrow to 512.
        return (int) std::clamp<int64_t>(value, 0, INT32_MAX);
    }
    return 0;
}
} // namespace

BlockLengthOptions BlockLengthOptions::read(const LV2_Options_Option* options, const LV2_URID_Map& map)
{
    BlockLengthOptions result;
    if (options == nullptr)
        return result;

    const auto intType = map.map(map.handle, LV2_ATOM__Int);
    const auto longType = map.map(map.handle, LV2_ATOM__Long);
    const auto maxKey = map.map(map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto nominalKey = map.map(map.handle, LV2_BUF_SIZE__nominalBlockLength);

    // Only an entry with both key and value zero ends the array.
    for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
    {
        if (option->context != LV2_OPTIONS_INSTANCE)
            continue;
        if (option->key == maxKey)
            result.maxBlockLength = readInteger(*option, intType, longType);
        else if (option->key == nominalKey)
            result.nominalBlockLength = readInteger(*option, intType, longType);
    }
    return result;
}

int BlockLengthOptions::blockLengthToPrepare() const
{
    // Larger maxima cost memory for nothing: longer runs are cut into parts anyway.
    constexpr int largestPrepared = 8192;
    constexpr int withoutOptions = 4096;
    // A nominal 512 without a maximum gives 512, a maximum of 16384 gives 8192, and neither gives
    // 4096.
    const auto announced = maxBlockLength > 0 ? maxBlockLength : nominalBlockLength;
    return announced > 0 ? std::min(announced, largestPrepared) : withoutOptions;
}
