#pragma once

#include <string>
#include <utility>
#include <vector>

/** The text a file carries about its content (title, artist, album, ...), each field under
    libsndfile's number for it (SF_STR_TITLE, SF_STR_ARTIST, ...), in the order found. */
struct AudioMetadata
{
    std::vector<std::pair<int, std::string>> fields;
};
