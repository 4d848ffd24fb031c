#pragma once
// Runs one hostile case under a time limit and measures the memory it takes.
//
// The time limit is a watchdog thread: a case that runs past it ends the
// whole test program at once with the case's name, so a hang fails the test
// instead of stalling CI. Memory is the growth of the process's peak resident
// size (VmHWM, reset before the case where the kernel allows it).
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace crash {

// Sanitizer builds are slower and keep freed memory in quarantine; their
// limits are wider.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

#ifdef __OPTIMIZE__
constexpr bool kOptimized = true;
#else
constexpr bool kOptimized = false;
#endif

// The peak resident size of the process in kilobytes (-1 when unknown).
long PeakResidentKB();
// The current resident size in kilobytes (-1 when unknown).
long ResidentKB();
// Sets the peak back to the current size; false where the kernel refuses.
bool ResetPeakResident();

struct Measured {
  double Seconds = 0;
  long PeakGrowthKB = 0;  // growth of the peak resident size during the case
};

class CaseGuard {
 public:
  // seconds and megabytes are the budget of an optimised build; sanitizer and
  // debug builds scale them.
  CaseGuard(std::string name, double seconds, long megabytes);
  ~CaseGuard();
  CaseGuard(const CaseGuard&) = delete;
  CaseGuard& operator=(const CaseGuard&) = delete;

  // Stops the clock and the watchdog; prints one line with the figures.
  Measured Finish();
  long LimitKB() const { return limitKB_; }
  double LimitSeconds() const { return limitSeconds_; }

 private:
  void Watch();

  std::string name_;
  double limitSeconds_;
  long limitKB_;
  long baseKB_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watchdog_;
};

}  // namespace crash
