#include "crash/CaseGuard.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace crash {

namespace {

long StatusField(const char* field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::string key = field;
  while (std::getline(f, line))
    if (line.compare(0, key.size(), key) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}

// Debug code without optimisation runs several times slower, and the
// sanitizers add their own factor; the budgets are for optimised code.
double TimeFactor() { return (kOptimized ? 1.0 : 4.0) * (kSanitized ? 4.0 : 1.0); }

}  // namespace

long PeakResidentKB() { return StatusField("VmHWM:"); }
long ResidentKB() { return StatusField("VmRSS:"); }

bool ResetPeakResident() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

CaseGuard::CaseGuard(std::string name, double seconds, long megabytes)
    : name_(std::move(name)),
      limitSeconds_(seconds * TimeFactor()),
      // The sanitizers' shadow memory and quarantine (freed blocks kept for a
      // while) count as resident too.
      limitKB_((kSanitized ? megabytes * 3 + 512 : megabytes) * 1024) {
  // Where the peak cannot be reset, the growth is measured from the current
  // size, which overstates it (never understates).
  ResetPeakResident();
  baseKB_ = ResidentKB();
  start_ = std::chrono::steady_clock::now();
  watchdog_ = std::thread([this] { Watch(); });
}

CaseGuard::~CaseGuard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
}

void CaseGuard::Watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto deadline = start_ + std::chrono::duration<double>(limitSeconds_);
  if (done_.wait_until(lock, deadline, [this] { return finished_; })) return;
  std::fprintf(stderr, "crash case %s: still running after %.0f s (a hang or far too slow)\n", name_.c_str(),
               limitSeconds_);
  std::fflush(stderr);
  _exit(3);
}

Measured CaseGuard::Finish() {
  Measured m;
  m.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  const long peak = PeakResidentKB();
  m.PeakGrowthKB = peak >= 0 && baseKB_ >= 0 ? peak - baseKB_ : 0;
  if (m.PeakGrowthKB < 0) m.PeakGrowthKB = 0;
  std::printf("crash case %s: %.3f s, peak +%ld MB\n", name_.c_str(), m.Seconds, m.PeakGrowthKB / 1024);
  std::fflush(stdout);
  return m;
}

}  // namespace crash
