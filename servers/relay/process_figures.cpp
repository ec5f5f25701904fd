/*
 * Reads the kernel's figures for this process afresh on each call and prints them as Prometheus
 * samples without a node label. Ticks and pages are converted to seconds and bytes on the way. A
 * /proc file that cannot be opened counts as 0, so the other figures still appear.
 */
#include "servers/relay/process_figures.hpp"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace relay {

namespace {

// Fields of /proc/self/stat after the command name (which may hold spaces), 1-based as in
// proc(5) from field 3 on.
std::vector<std::string> statFields() {
  std::ifstream f("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Searched from the end because the command name may itself contain a closing parenthesis.
  const auto close = all.rfind(')');
  // Three empty entries make the index equal the field number. In "42 (relay) S 1" the last
  // parenthesis is at 9, so reading starts at 11: S lands at index 3 and 1 at index 4.
  std::vector<std::string> out(3);
  if (close == std::string::npos) return out;
  std::istringstream rest(all.substr(close + 2));
  for (std::string field; rest >> field;) out.push_back(field);
  return out;
}

double bootTimeSeconds() {
  std::ifstream f("/proc/stat");
  for (std::string key; f >> key;) {
    if (key == "btime") {
      double t = 0;
      f >> t;
      return t;
    }
    f.ignore(1 << 16, '\n');
  }
  return 0;
}

long openDescriptors() {
  long n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n > 0 ? n - 1 : 0;  // not the one opendir holds
}

}  // namespace

std::string processFigures() {
  const auto fields = statFields();
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  const long page = sysconf(_SC_PAGESIZE);
  auto field = [&fields](size_t i) { return i < fields.size() ? std::stod(fields[i]) : 0.0; };
  // At 100 ticks per second, 250 user and 50 system ticks give 3 seconds.
  const double cpu = (field(14) + field(15)) / ticks;  // utime + stime
  // Field 22 counts ticks since boot, so the boot time is added to get a Unix time.
  const double start = bootTimeSeconds() + field(22) / ticks;
  const double virtualBytes = field(23);
  const double residentBytes = field(24) * static_cast<double>(page);
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);

  std::ostringstream o;
  // The default of six digits would print a start time of 1700000123 as 1.7e+09.
  o.precision(15);
  auto metric = [&o](const char* name, const char* type, const char* help, double v) {
    o << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n'
      << name << ' ' << v << '\n';
  };
  metric("process_cpu_seconds_total", "counter", "User and system CPU time spent in seconds.", cpu);
  metric("process_resident_memory_bytes", "gauge", "Resident memory size in bytes.", residentBytes);
  metric("process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.", virtualBytes);
  metric("process_open_fds", "gauge", "Number of open file descriptors.",
         static_cast<double>(openDescriptors()));
  metric("process_max_fds", "gauge", "Maximum number of open file descriptors.",
         static_cast<double>(files.rlim_cur));
  metric("process_start_time_seconds", "gauge",
         "Start time of the process since unix epoch in seconds.", start);
  return o.str();
}

}  // namespace relay
