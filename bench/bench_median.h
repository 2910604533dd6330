// Medians for the ratio programs: the machine is shared, so one run of a
// benchmark can be far off.  Each program runs every benchmark several
// times (5 unless the command line names a repetition count), the
// repetitions of all benchmarks in a random interleaved order (so that a
// busy spell of the machine falls on both sides of a ratio), and its
// ratios use the median time of each.
#ifndef KVZ_BENCH_MEDIAN_H
#define KVZ_BENCH_MEDIAN_H

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace benchmedian {

// argv with the repetition options put in front, unless given.
struct Args {
    std::vector<char *> v;
    int argc;
    Args(int n, char **argv)
    {
        static char reps[] = "--benchmark_repetitions=5", only[] = "--benchmark_report_aggregates_only=true",
                    mixed[] = "--benchmark_enable_random_interleaving=true";
        bool given = false, order = false;
        for (int i = 1; i < n; ++i) {
            given |= strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
            order |= strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
        }
        v.push_back(argv[0]);
        if (!given) {
            v.push_back(reps);
            v.push_back(only);
        }
        if (!order) v.push_back(mixed);
        for (int i = 1; i < n; ++i) v.push_back(argv[i]);
        v.push_back(nullptr);
        argc = (int)v.size() - 1;
    }
    char **argv() { return v.data(); }
};

using Run = benchmark::BenchmarkReporter::Run;

// True for the run whose time stands for its benchmark: the median of
// repetitions, or the only run.
inline bool counts(const Run &r)
{
    return r.run_type == Run::RT_Aggregate ? r.aggregate_name == "median" : r.repetitions <= 1;
}

// The benchmark's name without the aggregate's suffix.
inline std::string name_of(const Run &r) { return r.run_name.str(); }

// Keeps every benchmark's median time per iteration (runs that failed left
// out) for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (!r.error_occurred && counts(r)) ns[name_of(r)] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Time of `a` over time of `b`; false when either is missing.
    bool ratio(const std::string &a, const std::string &b, double *r) const
    {
        auto x = ns.find(a), y = ns.find(b);
        if (x == ns.end() || y == ns.end() || y->second <= 0) return false;
        *r = x->second / y->second;
        return true;
    }
    // "  name  ratio   (a vs b)" for each {name, a, b} both of whose runs ran,
    // the name in a column `width` wide.
    void print_ratios(const char *const (*pairs)[3], int n, int width = 20) const
    {
        for (int i = 0; i < n; ++i) {
            double r;
            if (ratio(pairs[i][1], pairs[i][2], &r))
                printf("  %-*s %6.2f   (%s vs %s)\n", width, pairs[i][0], r, pairs[i][1], pairs[i][2]);
        }
    }
};

} // namespace benchmedian

#endif
