#pragma once

#include <cstring>

#include <lv2/core/lv2.h>

namespace zorozir_lv2
{

/** The data of the host's feature of this URI, or null when the host gave none (or no list). */
template <typename Data>
Data featureData(const LV2_Feature* const* features, const char* uri)
{
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp((*feature)->URI, uri) == 0)
            return static_cast<Data>((*feature)->data);
    return nullptr;
}

} // namespace zorozir_lv2
