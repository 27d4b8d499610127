#pragma once

#include <cstdio>
#include <optional>
#include <string>

/** Whole files read at once, and files written through the C library's streams, with their paths
    as the platform takes them (wide on Windows). "-" is standard input or output. */
namespace plain_files
{

/** The whole of a file, or of standard input; nothing when it could not be read, with error set to
    why ("No such file or directory"). */
std::optional<std::string> readAll(const std::string& path, std::string& error);

/** A file created or emptied for writing in binary (fopen's "w" without line-end translation), or
    standard output; nullptr when it could not be, with error set to why. */
std::FILE* openForWriting(const std::string& path, std::string& error);

/** Why the last write to or flush of such a stream failed. */
std::string writeError();

} // namespace plain_files
