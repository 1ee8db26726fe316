#pragma once

// Memory of a process and the processes it started (a web engine's helpers, and the sandbox's processes
// around them), from /proc: resident (RSS) and proportional (PSS, shared pages split among their users)
// set sizes in MB; the processor time of one of them; the web engine's processes. Shared by the web
// benchmarks, their floor program and the engine tests.

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace processtree {

struct Memory {
    double rssMb { 0 };
    double pssMb { 0 };
    int processes { 0 };
};

// Every process below `root`.
inline std::vector<pid_t> descendants(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            auto close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            parents.emplace_back(pid, parent);
        }
        closedir(proc);
    }
    std::vector<pid_t> found { root };
    for (size_t i = 0; i < found.size(); ++i) {
        for (auto& [pid, parent] : parents) {
            if (parent == found[i])
                found.push_back(pid);
        }
    }
    found.erase(found.begin());
    return found;
}

// One process (all zero when it has gone).
inline Memory of(pid_t pid)
{
    Memory memory;
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    double kb = 0;
    std::string line;
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        if (!(fields >> key >> kb))
            continue;
        if (key == "Rss:")
            memory.rssMb = kb / 1024;
        else if (key == "Pss:")
            memory.pssMb = kb / 1024;
    }
    memory.processes = memory.rssMb > 0 ? 1 : 0;
    return memory;
}

// The processes below `root`, summed.
inline Memory below(pid_t root)
{
    Memory sum;
    for (pid_t pid : descendants(root)) {
        auto one = of(pid);
        sum.rssMb += one.rssMb;
        sum.pssMb += one.pssMb;
        sum.processes += one.processes;
    }
    return sum;
}

// The engine's web processes below `root` (the kernel keeps the first 15 characters of a process's name).
inline std::vector<pid_t> webProcesses(pid_t root)
{
    std::vector<pid_t> found;
    for (pid_t pid : descendants(root)) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("WebKitWebProces", 0) == 0)
            found.push_back(pid);
    }
    return found;
}

// The processor time a process has used so far, in user and system mode, in seconds (0 when it has gone).
inline double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    // After the name come the state (field 3) and ten more fields, then utime and stime (14 and 15).
    std::istringstream rest(line.substr(close + 2));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        rest >> skipped;
    unsigned long long user = 0;
    unsigned long long system = 0;
    rest >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}
