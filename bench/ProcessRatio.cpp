// Two commands timed as whole processes, in turn (A B A B ...), so that a drift of the
// machine's speed moves both: the median wall time and peak memory of each and the median of
// the pairwise ratios A/B.
//   process_ratio RUNS A... --vs B...
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;
};

Run Start(const std::vector<char*>& argv) {
  Run run;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The command's output is not what is measured.
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty()      ? 0
         : v.size() % 2 ? v[v.size() / 2]
                        : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
  std::vector<char*> a, b;
  bool second = false;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--vs") {
      second = true;
      continue;
    }
    (second ? b : a).push_back(argv[i]);
  }
  if (runs < 1 || a.empty() || b.empty()) {
    std::fprintf(stderr, "usage: process_ratio RUNS A... --vs B...\n");
    return 2;
  }
  a.push_back(nullptr);
  b.push_back(nullptr);
  Start(a);  // one of each to warm the caches
  Start(b);
  std::vector<double> ta, tb, ma, mb, ratio;
  for (int k = 0; k < runs; ++k) {
    const Run x = Start(a), y = Start(b);
    if (!x.ok || !y.ok) {
      std::fprintf(stderr, "process_ratio: %s failed\n", x.ok ? "B" : "A");
      return 1;
    }
    ta.push_back(x.seconds);
    tb.push_back(y.seconds);
    ma.push_back(x.peakMiB);
    mb.push_back(y.peakMiB);
    ratio.push_back(x.seconds / y.seconds);
  }
  std::printf("A %.3f s %.1f MiB | B %.3f s %.1f MiB | A/B %.2f (medians of %d)\n", Median(ta),
              Median(ma), Median(tb), Median(mb), Median(ratio), runs);
  return 0;
}
