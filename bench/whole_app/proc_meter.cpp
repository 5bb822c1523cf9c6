// vorka-proc-meter: the CPU and memory of a process, or of a process and all its
// descendants, over a window of time, read from /proc.
//
//   vorka-proc-meter --pid PID [--tree] [--seconds 10]
//
// Prints one line:
//   cpu=<% of one core> pss_mb=<PSS at the end> processes=<N> start_ms=<T0> end_ms=<T1>
// where T0 and T1 are CLOCK_MONOTONIC milliseconds (the clock the app's timing log uses).
// CPU is utime+stime of every thread of the processes; a process that appears during the
// window counts from zero, one that ends during it is left out.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct ProcStat {
    int parent = 0;
    unsigned long long ticks = 0;  // utime + stime
};

bool readStat(int pid, ProcStat& stat)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return false;
    // The command name is in parentheses and may hold spaces: read after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    // Fields from 3 (state) on; ppid is 4, utime 14, stime 15.
    for (int index = 3; index <= 15 && rest >> field; ++index) {
        if (index == 4)
            stat.parent = std::atoi(field.c_str());
        else if (index == 14 || index == 15)
            stat.ticks += std::strtoull(field.c_str(), nullptr, 10);
    }
    return true;
}

std::map<int, ProcStat> allProcesses()
{
    std::map<int, ProcStat> processes;
    DIR* proc = opendir("/proc");
    if (!proc)
        return processes;
    while (dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        ProcStat stat;
        if (pid > 0 && readStat(pid, stat))
            processes[pid] = stat;
    }
    closedir(proc);
    return processes;
}

// The root and, with `tree`, all its descendants: pid -> CPU ticks.
std::map<int, unsigned long long> sample(int root, bool tree)
{
    std::map<int, unsigned long long> ticks;
    if (!tree) {
        ProcStat stat;
        if (readStat(root, stat))
            ticks[root] = stat.ticks;
        return ticks;
    }
    const auto processes = allProcesses();
    std::set<int> members {root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, stat] : processes)
            if (members.count(stat.parent) && members.insert(pid).second)
                grew = true;
    }
    for (int pid : members)
        if (auto found = processes.find(pid); found != processes.end())
            ticks[pid] = found->second.ticks;
    return ticks;
}

// Proportional set size in kB from smaps_rollup.
long long pssKb(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long long value = 0;
    while (file >> key) {
        if (key == "Pss:") {
            file >> value;
            return value;
        }
        file.ignore(4096, '\n');
    }
    return 0;
}

double monotonicMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int usage()
{
    std::fprintf(stderr, "usage: vorka-proc-meter --pid PID [--tree] [--seconds N]\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    int pid = 0;
    bool tree = false;
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--pid") && i + 1 < argc)
            pid = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--tree"))
            tree = true;
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else
            return usage();
    }
    if (pid <= 0 || seconds <= 0)
        return usage();

    const auto before = sample(pid, tree);
    if (before.empty()) {
        std::fprintf(stderr, "vorka-proc-meter: no process %d\n", pid);
        return 1;
    }
    const double start = monotonicMs();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto after = sample(pid, tree);
    const double end = monotonicMs();

    unsigned long long ticks = 0;
    long long pss = 0;
    for (const auto& [member, total] : after) {
        const auto earlier = before.find(member);
        ticks += total - (earlier == before.end() ? 0 : earlier->second);
        pss += pssKb(member);
    }
    const double cpuSeconds = double(ticks) / double(sysconf(_SC_CLK_TCK));
    std::printf("cpu=%.1f pss_mb=%.1f processes=%zu start_ms=%.1f end_ms=%.1f\n",
        100.0 * cpuSeconds * 1000.0 / (end - start), double(pss) / 1024.0, after.size(), start, end);
    return 0;
}
