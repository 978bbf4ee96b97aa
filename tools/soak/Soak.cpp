// The soak: many whole simulated races, cycling through every level and mode, in J long-lived
// worker processes; each worker's resident memory after every race goes to a CSV file (race,
// worker, level, mode, rss_kib, result) and, as one line per worker, to an SVG plot. Built with
// the sanitizers (RIDGELINE_COMPILER=clang RIDGELINE_SANITIZE=1 scripts/test), a leak, an
// overflow or undefined behaviour ends the worker with a report and fails the soak.
//
//   ridgeline-soak --races N [--jobs J] [--csv FILE] [--svg FILE]
//
// Race k runs level 1 + k % 30 in mode 1 + (k / 30) % 3 (race, time, score) with car 1 and seed
// k + 1. Exit code 0 when every race ran (won, lost or out of time) and every worker ended cleanly.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Simulator.h"
#include "engine/core/Log.h"

namespace {

// Takes the second field of statm, the resident size in pages; the first is read just to step past
// it. Pages become KiB through the system page size, so 500 pages of 4096 bytes give 2000. If the
// file can't be read the result is 0.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The first matching flag wins, so a failed race is reported as failed whatever else is set. The
// words must stay free of commas and whitespace and within 31 characters, because main reads them
// back with %31s and counts them by name.
const char* Outcome(const app::RaceResult& r) {
    if (r.failed) return "failed";
    if (r.win) return "win";
    if (r.death) return "death";
    if (r.timedOut) return "timeout";
    return r.place > 0 ? "finished" : "ended";
}

// One worker: races [from, to), a CSV line each.
int Work(int worker, long from, long to, const std::string& csv) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    std::FILE* out = std::fopen(csv.c_str(), "w");
    if (!out) return 2;
    int failed = 0;
    for (long k = from; k < to; ++k) {
        app::SimOptions o;
        // Level turns fastest and mode steps on after 30 races, so 90 consecutive races cover each
        // pair once. Race 31 gets level 2 in mode 2; race 95 gets level 6 in mode 1.
        o.level = int(1 + k % 30);
        o.mode = int(1 + (k / 30) % 3);
        o.car = 1;
        // The seed depends on the race number alone, so changing the number of workers leaves each
        // race's settings as they were.
        app::RaceResult r = app::SimulateRace(o, unsigned(k + 1));
        if (r.failed) {
            ++failed;
            std::fprintf(stderr, "ridgeline-soak: race %ld (level %d, mode %d) failed: %s\n", k, o.level, o.mode,
                         r.error.c_str());
        }
        std::fprintf(out, "%ld,%d,%d,%d,%ld,%s\n", k, worker, o.level, o.mode, ResidentKiB(), Outcome(r));
        // Flushing after each race keeps the finished lines in the file if a later race kills the
        // process; main still merges them.
        std::fflush(out);
    }
    bool written = std::fclose(out) == 0;
    // A file error (2) outranks a failed race (1). Losing or running out of time is no failure
    // here.
    return !written ? 2 : failed ? 1 : 0;
}

// The part of a CSV line that the plot and the summary need; rss is in KiB.
struct Row {
    long race = 0;
    int worker = 0;
    long rss = 0;
};

bool WriteSvg(const std::string& path, const std::vector<Row>& rows, int jobs) {
    // Starting at 1 keeps the division by maxRace valid when there are no rows or race 0 is the
    // sole one.
    long maxRss = 1, maxRace = 1;
    for (auto& r : rows) {
        maxRss = std::max(maxRss, r.rss);
        maxRace = std::max(maxRace, r.race);
    }
    // The axis ends 15% above the highest reading but never below 64 MiB: a 100 MiB peak gives
    // 115.
    const double mib = double(maxRss) / 1024, top = std::max(64.0, mib * 1.15);
    const int w = 720, h = 360, left = 60, bottom = 40, right = 20, topPad = 30;
    auto x = [&](long race) { return left + double(race) / double(maxRace) * (w - left - right); };
    // SVG y grows downwards, so 0 MiB maps to 320 and the top of the scale to 30.
    auto y = [&](long rss) { return h - bottom - (double(rss) / 1024 / top) * (h - bottom - topPad); };
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << left << "\" y=\"18\">Resident memory of each soak worker after every race (MiB)</text>\n"
      << "<line x1=\"" << left << "\" y1=\"" << h - bottom << "\" x2=\"" << w - right << "\" y2=\"" << h - bottom << "\" stroke=\"black\"/>\n"
      << "<line x1=\"" << left << "\" y1=\"" << topPad << "\" x2=\"" << left << "\" y2=\"" << h - bottom << "\" stroke=\"black\"/>\n";
    // Five grid lines at quarters of the scale; labels are cut to whole MiB, so 28.75 shows as 28.
    for (int t = 0; t <= 4; ++t) {
        double v = top * t / 4;
        double ty = h - bottom - (v / top) * (h - bottom - topPad);
        s << "<text x=\"" << left - 8 << "\" y=\"" << ty + 4 << "\" text-anchor=\"end\">" << int(v) << "</text>\n";
        s << "<line x1=\"" << left << "\" y1=\"" << ty << "\" x2=\"" << w - right << "\" y2=\"" << ty << "\" stroke=\"#ddd\"/>\n";
    }
    s << "<text x=\"" << (w + left) / 2 << "\" y=\"" << h - 8 << "\" text-anchor=\"middle\">race (0 to " << maxRace << ")</text>\n";
    const char* colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b", "#e377c2"};
    for (int j = 0; j < jobs; ++j) {
        s << "<polyline fill=\"none\" stroke-width=\"1.5\" stroke=\"" << colours[j % 8] << "\" points=\"";
        // Points join in row order, which main keeps ascending by race within a worker.
        for (auto& r : rows)
            if (r.worker == j) s << x(r.race) << "," << y(r.rss) << " ";
        s << "\"/>\n";
    }
    s << "</svg>\n";
    std::ofstream out(path);
    out << s.str();
    // Closing first pushes out buffered data, so a late write error shows in the returned state.
    out.close();
    return bool(out);
}

int Usage() {
    std::fprintf(stderr, "usage: ridgeline-soak --races N [--jobs J] [--csv FILE] [--svg FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long races = 0;
    int jobs = 1;
    std::string csv = "soak.csv", svg;
    // Options come in name and value pairs, so with the program name argc must be odd.
    if (argc % 2 == 0) return Usage();
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        // The whole value must be digits strtol accepts: "12x" stops early, an empty value yields
        // 0, and an overflowing one exceeds the limit. A rejected number falls through to Usage
        // below.
        bool number = end && *end == 0 && n > 0 && n <= 10000000;
        if (a == "--races" && number) races = n;
        else if (a == "--jobs" && number && n <= 64) jobs = int(n);
        else if (a == "--csv") csv = v;
        else if (a == "--svg") svg = v;
        else return Usage();
    }
    if (races <= 0) return Usage();
    // With no more workers than races, each worker's range holds at least one race.
    jobs = int(std::min<long>(jobs, races));
    // Empties the stdio buffers before forking, so no child inherits a copy of pending output.
    std::fflush(nullptr);
    std::vector<pid_t> pids;
    for (int j = 0; j < jobs; ++j) {
        pid_t pid = fork();
        // Neighbouring ranges share a bound, so no race is skipped or repeated: 10 races over 3
        // workers split as 0-2, 3-5 and 6-9. The child leaves through _exit so it never runs on
        // into the parent's code or its exit handlers.
        if (pid == 0) _exit(Work(j, races * j / jobs, races * (j + 1) / jobs, csv + "." + std::to_string(j)));
        if (pid < 0) return 2;
        pids.push_back(pid);
    }
    int bad = 0;
    // All workers must have ended before their part files are read below. Waiting in start order
    // is fine, since the status of one that ended earlier is kept until asked for.
    for (int j = 0; j < jobs; ++j) {
        int status = 0;
        waitpid(pids[size_t(j)], &status, 0);
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            ++bad;
            std::fprintf(stderr, "ridgeline-soak: worker %d %s %d\n", j, WIFSIGNALED(status) ? "killed by signal" : "exited with",
                         WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        }
    }
    std::vector<Row> rows;
    std::ofstream merged(csv);
    merged << "race,worker,level,mode,rss_kib,result\n";
    std::map<std::string, int> outcomes;
    // Ranges ascend with the worker number, so joining the parts in this order leaves the CSV
    // sorted by race without a sort.
    for (int j = 0; j < jobs; ++j) {
        std::ifstream part(csv + "." + std::to_string(j));
        for (std::string line; std::getline(part, line);) {
            merged << line << '\n';
            Row r;
            int level = 0, mode = 0;
            char result[32] = {};
            // Only a line with all six fields counts as a race that ran; one cut short is still
            // copied to the CSV but adds no row.
            if (std::sscanf(line.c_str(), "%ld,%d,%d,%d,%ld,%31s", &r.race, &r.worker, &level, &mode, &r.rss, result) == 6) {
                rows.push_back(r);
                ++outcomes[result];
            }
        }
        std::remove((csv + "." + std::to_string(j)).c_str());
    }
    merged.close();
    if (!svg.empty() && !WriteSvg(svg, rows, jobs)) ++bad;
    std::printf("%zu of %ld races ran:", rows.size(), races);
    for (auto& [k, n] : outcomes) std::printf(" %s %d", k.c_str(), n);
    std::printf("\n");
    for (int j = 0; j < jobs; ++j) {
        long first = 0, last = 0, peak = 0;
        for (auto& r : rows)
            if (r.worker == j) {
                // Zero doubles as "not set yet", so first takes the worker's first non-zero
                // reading.
                if (!first) first = r.rss;
                last = r.rss;
                peak = std::max(peak, r.rss);
            }
        std::printf("worker %d: resident %ld MiB after its first race, %ld MiB after its last, peak %ld MiB\n", j,
                    first / 1024, last / 1024, peak / 1024);
    }
    // The row count catches races lost when a worker died early; bad also covers an SVG that could
    // not be written.
    return bad == 0 && long(rows.size()) == races && outcomes.count("failed") == 0 ? 0 : 1;
}
