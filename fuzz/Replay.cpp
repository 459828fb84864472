// Runs a fuzz target's entry function on kept inputs, so that the seed
// corpus and every input that once made a target fail are ordinary tests in
// any build, with or without clang and libFuzzer.
//
//   replay_NAME [--timeout=SECONDS] FILE_OR_FOLDER...
//
// A folder stands for its files, in name order. The run fails (non-zero exit)
// on a crash, a sanitizer report, an input that takes longer than the
// fuzzers' time-out, a peak memory over the fuzzers' limit, or when no input
// is found (an emptied corpus would otherwise pass silently).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only the targets that need a set-up (a Qt application) define it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The limits the fuzzers run with (-timeout=10 -rss_limit_mb=500).
constexpr unsigned kDefaultTimeoutSeconds = 10;
constexpr long kRssLimitMb = 500;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

char currentInput[4096] = "";

void timedOut(int) {
  // Only async-signal-safe calls here.
  const char head[] = "replay: time-out on ";
  (void)!write(STDERR_FILENO, head, sizeof head - 1);
  (void)!write(STDERR_FILENO, currentInput, strlen(currentInput));
  (void)!write(STDERR_FILENO, "\n", 1);
  _exit(3);
}

long peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  unsigned timeout = kDefaultTimeoutSeconds;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--timeout=", 0) == 0) {
      timeout = static_cast<unsigned>(std::strtoul(arg.c_str() + 10, nullptr, 10));
      continue;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::directory_iterator(arg, ec))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(arg, ec)) {
      inputs.emplace_back(arg);
    } else {
      std::fprintf(stderr, "replay: no such file or folder: %s\n", arg.c_str());
      return 2;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no input to replay\n");
    return 2;
  }

  // Without AddressSanitizer (which reserves terabytes of address space) a
  // runaway allocation is stopped by the address-space limit instead of
  // taking the machine's memory; the peak check below still applies.
  if (!kAddressSanitizer) {
    const rlim_t cap = rlim_t{3000} * 1024 * 1024;
    rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::signal(SIGALRM, timedOut);

  std::vector<uint8_t> bytes;
  for (const auto& path : inputs) {
    if (!readFile(path, bytes)) {
      std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
      return 2;
    }
    std::snprintf(currentInput, sizeof currentInput, "%s", path.c_str());
    alarm(timeout);
    // An empty input still reaches the target with a valid pointer, as
    // libFuzzer does.
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    alarm(0);
    if (const long mb = peakRssMb(); mb > kRssLimitMb) {
      std::fprintf(stderr, "replay: %s took the peak memory to %ld MB (limit %ld MB)\n",
                   path.c_str(), mb, kRssLimitMb);
      return 4;
    }
  }
  std::printf("replay: %zu inputs, peak memory %ld MB\n", inputs.size(), peakRssMb());
  return 0;
}
