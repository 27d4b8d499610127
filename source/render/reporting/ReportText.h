#pragma once

#include <vector>

#include "AlbumReport.h"
#include "FileReport.h"

/** The report as people read it on a terminal. */
namespace report_text
{

/** Every figure of one render, a line each. */
juce::String describeFile(const FileReport& report);

/** One row per file and a closing count, for a batch. */
juce::String summaryTable(const std::vector<FileReport>& reports);

/** The album's shared levels and its figures, under the batch's table. */
juce::String describeAlbum(const AlbumReport& album);

/** A level with two decimals and its unit, or "-inf" and the unit for silence. */
juce::String level(double value, const char* unit);

} // namespace report_text
