#pragma once

/** One line of overall progress on stderr, redrawn in place; only when stderr is a terminal. */
class ProgressLine
{
public:
    explicit ProgressLine(int numFiles);

    void show(double fraction, int filesDone);
    /** Clears the line, so that what follows starts on a clean one. */
    void finish();

private:
    bool enabled;
    int numFiles;
    int lastPercent = -1, lastFilesDone = -1;
};
