#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "DeliveryTargets.h"

namespace
{
struct MarkdownTable
{
    juce::StringArray header;
    std::vector<juce::StringArray> rows;
};

/** A row's cells, trimmed, with the code marks around them taken off. */
juce::StringArray cellsOf(const juce::String& line)
{
    auto cells = juce::StringArray::fromTokens(
        line.trim().trimCharactersAtStart("|").trimCharactersAtEnd("|"), "|", "");
    for (auto& cell : cells)
        cell = cell.trim().trimCharactersAtStart("`").trimCharactersAtEnd("`");
    return cells;
}

/** The table that follows a heading, before the next heading. */
MarkdownTable tableAfter(const juce::String& document, const juce::String& heading)
{
    const auto lines = juce::StringArray::fromLines(document);
    MarkdownTable table;
    const auto headingLine = lines.indexOf(heading);
    if (headingLine < 0)
        return table;
    for (auto i = headingLine + 1; i < lines.size() && !lines[i].startsWith("#"); ++i)
    {
        const auto isRow = lines[i].trim().startsWith("|");
        if (!isRow && table.header.isEmpty())
            continue;
        if (!isRow)
            break;
        if (table.header.isEmpty())
            table.header = cellsOf(lines[i]);
        else if (!lines[i].containsOnly("|-: "))
            table.rows.push_back(cellsOf(lines[i]));
    }
    return table;
}

/** "-14 LUFS" with unit "LUFS" is -14; anything but a number and the unit is nothing. */
std::optional<double> figureIn(const juce::String& cell, const juce::String& unit)
{
    if (!cell.endsWith(" " + unit))
        return std::nullopt;
    const auto number = cell.dropLastCharacters(unit.length() + 1).toStdString();
    char* end = nullptr;
    const auto value = std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size())
        return std::nullopt;
    return value;
}
} // namespace

TEST(DeliveryTargets, TheGuideShowsTheSameTableRowForRow)
{
    const juce::File guide(OSTREL_GUIDE_PATH);
    ASSERT_TRUE(guide.existsAsFile()) << OSTREL_GUIDE_PATH;
    const auto table = tableAfter(guide.loadFileAsString(), "### Delivering to a spec");

    EXPECT_EQ(table.header,
              juce::StringArray({"--deliver", "Target", "Loudness", "True-peak ceiling", "Published in"}));
    const auto& targets = delivery_targets::all();
    ASSERT_EQ(table.rows.size(), targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto& row = table.rows[i];
        const auto& target = targets[i];
        ASSERT_EQ(row.size(), 5) << "row " << i + 1 << ": " << row.joinIntoString(" | ");
        EXPECT_EQ(row[0], juce::String(target.name));
        EXPECT_EQ(row[1], juce::String(target.shownName));
        EXPECT_EQ(figureIn(row[2], "LUFS"), target.integratedLufs) << row[2];
        EXPECT_EQ(figureIn(row[3], "dBTP"), target.ceilingDbtp) << row[3];
        EXPECT_EQ(row[4], juce::String(target.publishedIn));
    }
}

TEST(DeliveryTargets, EachNameIsFoundInAnyCaseAndNothingElseIs)
{
    for (const auto& target : delivery_targets::all())
    {
        const juce::String name(target.name);
        EXPECT_TRUE(name.isNotEmpty() && name.containsOnly("abcdefghijklmnopqrstuvwxyz0123456789-"))
            << "not a command-line name: " << name;
        // Finding itself also shows that no earlier target has the same name.
        EXPECT_EQ(delivery_targets::find(target.name), &target);
        EXPECT_EQ(delivery_targets::find(name.toUpperCase().toStdString()), &target);
        EXPECT_EQ(
            delivery_targets::find((name.substring(0, 1).toUpperCase() + name.substring(1)).toStdString()),
            &target);
    }

    for (const auto& unknown :
         {std::string(), std::string("spot"), std::string("spotify "), std::string(" spotify"),
          std::string("spotifyx"), std::string("apple music"), std::string("apple_music"),
          std::string("spotify\0", 8), std::string("\xff\xfe"), std::string("-14")})
        EXPECT_EQ(delivery_targets::find(unknown), nullptr) << ::testing::PrintToString(unknown);
}

TEST(DeliveryTargets, TheListHasALinePerTargetInAlignedColumns)
{
    const auto lines = juce::StringArray::fromLines(delivery_targets::listText().trimEnd());
    const auto& targets = delivery_targets::all();
    ASSERT_EQ((size_t) lines.size(), targets.size());

    // Where each line's shown name starts: the same column on every line.
    std::vector<int> shownNameColumns;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        EXPECT_TRUE(lines[(int) i].startsWith(juce::String(targets[i].name) + " ")) << lines[(int) i];
        EXPECT_TRUE(lines[(int) i].endsWith(targets[i].publishedIn)) << lines[(int) i];
        shownNameColumns.push_back(lines[(int) i].indexOf(targets[i].shownName));
    }
    EXPECT_GT(shownNameColumns.front(), 0);
    for (size_t i = 1; i < shownNameColumns.size(); ++i)
        EXPECT_EQ(shownNameColumns[i], shownNameColumns.front()) << lines[(int) i];
}
