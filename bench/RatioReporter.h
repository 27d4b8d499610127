#pragma once

#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

/** Prints Google Benchmark's usual table, then ratios of the benchmarks' median CPU times
    measured in the same run, so that the figures mean the same on a busy machine. The machine's
    load average at the end is printed with them (the library prints it at the start), since other
    work may share the cores. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    static constexpr double noTarget = std::numeric_limits<double>::quiet_NaN();

    struct Ratio
    {
        std::string numerator, denominator, label;
        double target; // noTarget: printed for information
        bool higherIsBetter;
        double fixedDenominator = 0.0; // when set, in the benchmarks' time unit, used instead of a benchmark
    };

    /** Colours only on a terminal: in a log the colour codes would start the ratio lines. */
    explicit RatioReporter(std::vector<Ratio> ratiosToPrint)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
        , ratios(std::move(ratiosToPrint))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& ratio : ratios)
        {
            const bool measured = times.count(ratio.numerator) > 0 &&
                                  (ratio.fixedDenominator > 0.0 || times.count(ratio.denominator) > 0);
            if (!measured)
                continue; // filtered out on the command line
            const auto denominator =
                ratio.fixedDenominator > 0.0 ? ratio.fixedDenominator : times[ratio.denominator];
            const auto value = times[ratio.numerator] / denominator;
            if (ratio.target != ratio.target)
            {
                std::printf("ratio %-70s %6.3f\n", ratio.label.c_str(), value);
                continue;
            }
            const bool met = ratio.higherIsBetter ? value >= ratio.target : value <= ratio.target;
            std::printf("ratio %-70s %6.3f  (target %s %.2f: %s)\n", ratio.label.c_str(), value,
                        ratio.higherIsBetter ? ">=" : "<=", ratio.target, met ? "met" : "MISSED");
        }
        std::printf("load average at end: %s\n", loadAverage().c_str());
    }

private:
    static std::string loadAverage()
    {
        std::ifstream file("/proc/loadavg");
        std::string one, five, fifteen;
        file >> one >> five >> fifteen;
        return one + " (1 min), " + five + " (5 min), " + fifteen + " (15 min)";
    }

    std::vector<Ratio> ratios;
    std::map<std::string, double> times;
};

/** Google Benchmark's initialisation, with the repetitions interleaved at random unless the
    command line says otherwise (a later flag wins). Returns the arguments Google Benchmark left,
    the program's name first. */
inline std::vector<char*> initialiseInterleaved(int argc, char** argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + 1, interleave);
    auto count = (int) arguments.size();
    benchmark::Initialize(&count, arguments.data());
    arguments.resize((size_t) count);
    return arguments;
}
