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

#include <algorithm>
#include <chrono>
#include <functional>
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

// Two workloads timed against each other in one process, alternately:
// each round times a batch of one side and then a batch of the other
// (which side goes first alternates between rounds), and each round's
// ratio is the quotient of the two sides' times a call.  A slow spell of
// the machine then falls on both sides of a ratio, and the rounds' ratios
// show how far a single figure can move.
struct Side {
    std::function<void()> prepare; // run before every call, untimed; may be empty
    std::function<void()> run;     // the timed call
};

struct Paired {
    double median = 0, low = 0, high = 0; // the rounds' ratios: median, first and third quartiles
    double a_ns = 0, b_ns = 0;            // each side's median time a call over the rounds
    int rounds = 0;
};

// Seconds a call of s, over n calls.
inline double seconds_a_call(const Side &s, int n)
{
    using clock = std::chrono::steady_clock;
    double t = 0;
    for (int i = 0; i < n; ++i) {
        if (s.prepare) s.prepare();
        const clock::time_point t0 = clock::now();
        s.run();
        benchmark::ClobberMemory();
        t += std::chrono::duration<double>(clock::now() - t0).count();
    }
    return t / n;
}

// The ratio of a's time to b's over `rounds` rounds, each side's batch
// about `batch_seconds` long.
inline Paired paired_ratio(const Side &a, const Side &b, int rounds = 41, double batch_seconds = 0.004)
{
    /* warm both sides up and size their batches */
    const double ta = seconds_a_call(a, 3), tb = seconds_a_call(b, 3);
    const int na = std::max(1, (int)(batch_seconds / std::max(ta, 1e-9)));
    const int nb = std::max(1, (int)(batch_seconds / std::max(tb, 1e-9)));
    std::vector<double> r, xs, ys;
    for (int k = 0; k < rounds; ++k) {
        double x, y;
        if (k & 1) {
            y = seconds_a_call(b, nb);
            x = seconds_a_call(a, na);
        } else {
            x = seconds_a_call(a, na);
            y = seconds_a_call(b, nb);
        }
        r.push_back(x / y);
        xs.push_back(x);
        ys.push_back(y);
    }
    auto at = [](std::vector<double> &v, double q) {
        std::sort(v.begin(), v.end());
        return v[(size_t)(q * (double)(v.size() - 1) + 0.5)];
    };
    Paired p;
    p.median = at(r, 0.5);
    p.low = at(r, 0.25);
    p.high = at(r, 0.75);
    p.a_ns = at(xs, 0.5) * 1e9;
    p.b_ns = at(ys, 0.5) * 1e9;
    p.rounds = rounds;
    return p;
}

// "  name  ratio" and "  name/spread  low-high" (the interquartile range of
// the rounds' ratios), the names in a column `width` wide.
inline void print_paired(const char *name, const Paired &p, int width = 20)
{
    const std::string spread = std::string(name) + "/spread";
    printf("  %-*s %6.2f   (median of %d paired rounds)\n", width, name, p.median, p.rounds);
    printf("  %-*s %.2f-%.2f   (interquartile range; a call %.0f ns against %.0f ns)\n", width, spread.c_str(),
           p.low, p.high, p.a_ns, p.b_ns);
}

} // namespace benchmedian

#endif
