#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

/** Prints Google Benchmark's usual table, then ratios of the benchmarks' median CPU times
    measured in the same run, so that the figures mean the same on a busy machine. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Ratio
    {
        std::string numerator, denominator, label;
        double target;
        bool higherIsBetter;
        double fixedDenominator = 0.0; // when set, in the benchmarks' time unit, used instead of a benchmark
    };

    explicit RatioReporter(std::vector<Ratio> ratiosToPrint)
        : ratios(std::move(ratiosToPrint))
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
            const auto denominator =
                ratio.fixedDenominator > 0.0 ? ratio.fixedDenominator : times[ratio.denominator];
            const auto value = times[ratio.numerator] / denominator;
            const bool met = ratio.higherIsBetter ? value >= ratio.target : value <= ratio.target;
            std::printf("ratio %-58s %6.3f  (target %s %.2f: %s)\n", ratio.label.c_str(), value,
                        ratio.higherIsBetter ? ">=" : "<=", ratio.target, met ? "met" : "MISSED");
        }
    }

private:
    std::vector<Ratio> ratios;
    std::map<std::string, double> times;
};
