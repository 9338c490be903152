// The convolver against two other partitioned convolutions on the same stereo work: a mono
// response of L samples at the host rate applied to both channels, host blocks of B samples.
// Every iteration is about one second of audio at 48 kHz (whole blocks); the CPU time is the
// whole process's, which takes in the peers' worker threads, and items are stereo frames, so
// the CPU share of real time is 48000 / items_per_second.
// The counters worst_block_us (wall clock) and worst_block_cpu_us (the calling thread's CPU time)
// are the longest single block: what an audio callback must absorb, and what spreading the
// multiply-adds over a partition's period is for.
//
// kovalt_calls and juce_uniform_calls take the host's bound B and call with C samples, or with
// pseudo-random lengths from 1 to B for C = 0, as hosts that split their cycles do; the worst
// counters are then the longest single call.
//
// prepare/rate/block (run with --benchmark_filter=prepare) times installing the longest
// catalogue-sized response (30000 samples at 96 kHz) in a fresh process, as the plug-in's first
// preparation does (the cost cache empty), then once more (cached), and reports the preparation's
// peak memory above what the process held before it.
#include <benchmark/benchmark.h>

#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "convolver.h"

namespace {

constexpr double rate = 48000.0;
constexpr int secondOfAudio = 48000;

std::vector<float> response(int length) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> h(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) h[static_cast<std::size_t>(i)] = d(rng) * std::exp(-5.0f * i / length) * 0.05f;
  return h;
}

juce::AudioBuffer<float> response_buffer(int length) {
  const auto h = response(length);
  juce::AudioBuffer<float> b(1, length);
  b.copyFrom(0, 0, h.data(), length);
  return b;
}

struct Kovalt {
  kovalt::Convolver convolver;
  Kovalt(int B, int L) : convolver(rate, B) {
    std::ostringstream quiet;
    auto* out = std::cout.rdbuf(quiet.rdbuf());
    auto* log = std::clog.rdbuf(quiet.rdbuf());
    convolver.set_ir(response_buffer(L), rate, 2);
    std::cout.rdbuf(out);
    std::clog.rdbuf(log);
  }
  void process(juce::AudioBuffer<float>& block) { convolver.process_block(block, block.getNumChannels()); }
};

// Its partitions past the first run on its own worker threads; process(true) waits for the ones
// due at this block, so the output is complete, as the others' is. It refuses a period that is
// not a power of two (441, 480, 960): it then leaves the blocks as they are, which the impulse
// check reports as a block size not served.
struct Zita {
  Convproc convproc;
  bool accepted = false;
  Zita(int B, int L) {
    auto h = response(L);
    accepted = convproc.configure(2, 2, static_cast<uint32_t>(L), static_cast<uint32_t>(B), static_cast<uint32_t>(B),
                                  Convproc::MAXPART, 0.5f) == 0;
    if (!accepted) return;
    convproc.impdata_create(0, 0, 1, h.data(), 0, L);
    convproc.impdata_create(1, 1, 1, h.data(), 0, L);
    convproc.start_process(0, SCHED_OTHER);
  }
  ~Zita() {
    if (!accepted) return;
    convproc.stop_process();
    while (!convproc.check_stop()) sched_yield();
    convproc.cleanup();
  }
  void process(juce::AudioBuffer<float>& block) {
    if (!accepted) return;
    const int n = block.getNumSamples();
    for (int c = 0; c < 2; ++c) std::copy_n(block.getReadPointer(c), n, convproc.inpdata(static_cast<uint32_t>(c)));
    convproc.process(true);
    for (int c = 0; c < 2; ++c) std::copy_n(convproc.outdata(static_cast<uint32_t>(c)), n, block.getWritePointer(c));
  }
};

// The framework's convolution, uniformly partitioned or with a head of one block and longer tail
// partitions. The response is loaded before prepare(), which then installs it at once.
template <bool nonUniform>
struct Juce {
  std::unique_ptr<juce::dsp::Convolution> convolution;
  Juce(int B, int L)
      : convolution(nonUniform ? std::make_unique<juce::dsp::Convolution>(juce::dsp::Convolution::NonUniform{B})
                               : std::make_unique<juce::dsp::Convolution>()) {
    convolution->loadImpulseResponse(response_buffer(L), rate, juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    convolution->prepare({rate, static_cast<juce::uint32>(B), 2});
  }
  void process(juce::AudioBuffer<float>& block) {
    juce::dsp::AudioBlock<float> audio(block);
    convolution->process(juce::dsp::ProcessContextReplacing<float>(audio));
  }
};

// The calling thread's CPU time: unlike the wall clock, it does not count the time the thread
// was preempted, which on a loaded machine swamps the block times. It does not count other
// threads either (zita-convolver's workers).
double thread_cpu_us() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

template <class Engine>
void convolve(benchmark::State& state) {
  const int B = static_cast<int>(state.range(0));
  const int L = static_cast<int>(state.range(1));
  Engine engine(B, L);
  juce::AudioBuffer<float> block(2, B);

  // A peer that is not running yet would measure as free: an impulse must come out as the
  // response's head, at once. Then enough noise to fill every partition and deferred queue.
  block.clear();
  block.setSample(0, 0, 1.0f);
  block.setSample(1, 0, 1.0f);
  engine.process(block);
  const auto h = response(L);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < std::min(B, L); ++i)
      if (std::abs(block.getSample(c, i) - h[static_cast<std::size_t>(i)]) > 1e-5f) {
        state.SkipWithError("the engine does not convolve (response not installed, or block size not served)");
        return;
      }
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  juce::AudioBuffer<float> input(2, secondOfAudio + B);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < input.getNumSamples(); ++i) input.setSample(c, i, d(rng));
  for (int i = 0; i < L / B + 8; ++i) {
    for (int c = 0; c < 2; ++c) block.copyFrom(c, 0, input, c, 0, B);
    engine.process(block);
  }

  const int blocks = secondOfAudio / B;  // a second, or the whole blocks short of it
  double worst = 0, worstCpu = 0;
  for (auto _ : state) {
    for (int k = 0; k < blocks; ++k) {
      for (int c = 0; c < 2; ++c) block.copyFrom(c, 0, input, c, k * B, B);
      const double cpuStart = thread_cpu_us();
      const auto start = std::chrono::steady_clock::now();
      engine.process(block);
      const auto stop = std::chrono::steady_clock::now();
      worstCpu = std::max(worstCpu, thread_cpu_us() - cpuStart);
      worst = std::max(worst, std::chrono::duration<double, std::micro>(stop - start).count());
    }
    benchmark::DoNotOptimize(block.getReadPointer(0));
  }
  // Frames processed; the CPU share of real time is rate / items_per_second.
  state.SetItemsProcessed(state.iterations() * blocks * B);
  state.counters["worst_block_us"] = worst;
  state.counters["worst_block_cpu_us"] = worstCpu;
  state.counters["block_us"] = B * 1e6 / rate;
}

// Host blocks that are not powers of two (441, 480, 960) beside the powers of two around them:
// a second of audio should cost no more CPU at 441 or 480 than at 512, nor at 960 than at 1024.
void cases(benchmark::internal::Benchmark* b) {
  for (int L : {11025, 13781, 60000})
    for (int B : {64, 128, 256, 441, 480, 512, 960, 1024}) b->Args({B, L});
  b->ArgNames({"B", "L"})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(4);
}

BENCHMARK(convolve<Kovalt>)->Name("kovalt")->Apply(cases);
BENCHMARK(convolve<Zita>)->Name("zita")->Apply(cases);
BENCHMARK(convolve<Juce<false>>)->Name("juce_uniform")->Apply(cases);
BENCHMARK(convolve<Juce<true>>)->Name("juce_nonuniform")->Apply(cases);

// Host calls of C samples (random lengths from 1 to B for C = 0) under a bound of B: about one
// second of audio per iteration, the calls the same in every iteration.
template <class Engine>
void convolve_calls(benchmark::State& state) {
  const int B = static_cast<int>(state.range(0));
  const int C = static_cast<int>(state.range(1));
  const int L = static_cast<int>(state.range(2));
  Engine engine(B, L);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> length(1, B);
  std::vector<int> calls;
  for (int done = 0; done < secondOfAudio;) {
    calls.push_back(std::min(secondOfAudio - done, C > 0 ? C : length(rng)));
    done += calls.back();
  }
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  juce::AudioBuffer<float> input(2, secondOfAudio);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < secondOfAudio; ++i) input.setSample(c, i, d(rng));
  juce::AudioBuffer<float> block(2, std::max(B, C));
  const auto pass = [&](bool timed, double& worst, double& worstCpu) {
    int pos = 0;
    for (const int n : calls) {
      juce::AudioBuffer<float> call(block.getArrayOfWritePointers(), 2, n);
      for (int c = 0; c < 2; ++c) call.copyFrom(c, 0, input, c, pos, n);
      const double cpuStart = timed ? thread_cpu_us() : 0;
      const auto start = std::chrono::steady_clock::now();
      engine.process(call);
      if (timed) {
        worstCpu = std::max(worstCpu, thread_cpu_us() - cpuStart);
        worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      }
      pos += n;
    }
  };
  double worst = 0, worstCpu = 0;
  pass(false, worst, worstCpu);  // every partition and queue filled
  for (auto _ : state) {
    pass(true, worst, worstCpu);
    benchmark::DoNotOptimize(block.getReadPointer(0));
  }
  state.SetItemsProcessed(state.iterations() * secondOfAudio);
  state.counters["calls"] = static_cast<double>(calls.size());
  state.counters["worst_call_us"] = worst;
  state.counters["worst_call_cpu_us"] = worstCpu;
}

void call_cases(benchmark::internal::Benchmark* b) {
  for (int L : {13781, 60000}) {
    // Whole blocks of 1024 (the engine's block under a bound of 8192 too), against calls of 1024
    // under a bound of 8192, whole calls of 8192, and random lengths under either bound.
    for (const auto& [B, C] : std::vector<std::pair<int, int>>{
             {1024, 1024}, {8192, 1024}, {8192, 8192}, {8192, 0}, {1024, 0}, {512, 512}, {512, 0}, {64, 64}, {64, 0},
             {64, 1}})
      b->Args({B, C, L});
  }
  b->ArgNames({"B", "C", "L"})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(4);
}

BENCHMARK(convolve_calls<Kovalt>)->Name("kovalt_calls")->Apply(call_cases);
BENCHMARK(convolve_calls<Juce<false>>)->Name("juce_uniform_calls")->Apply(call_cases);

// Preparation in a fresh process of its own (this program again, with --prepare-child), so that
// its first installation measures every cost as the plug-in's first preparation does.
constexpr int longestResponse = 30000;  // samples at 96 kHz, the catalogue's longest

long resident_kb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE) / 1024;
}

int prepare_child(double rate, int B) {
  const long before = resident_kb();
  double seconds[2];
  for (double& t : seconds) {
    const auto start = std::chrono::steady_clock::now();
    {
      kovalt::Convolver convolver(rate, B);
      std::ostringstream quiet;
      auto* out = std::cout.rdbuf(quiet.rdbuf());
      auto* log = std::clog.rdbuf(quiet.rdbuf());
      const bool installed = convolver.set_ir(response_buffer(longestResponse), 96000.0, 2);
      std::cout.rdbuf(out);
      std::clog.rdbuf(log);
      if (!installed) return 1;
    }
    t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.6f %.6f %ld\n", seconds[0], seconds[1], usage.ru_maxrss - before);
  return 0;
}

void prepare(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  const int B = static_cast<int>(state.range(1));
  double cold = 0, warm = 0, peakKb = 0;
  for (auto _ : state) {
    const std::string rateText = std::to_string(rate), blockText = std::to_string(B);
    char self[] = "/proc/self/exe", flag[] = "--prepare-child";
    char* argv[] = {self, flag, const_cast<char*>(rateText.c_str()), const_cast<char*>(blockText.c_str()), nullptr};
    int fds[2];
    if (pipe(fds) != 0) return state.SkipWithError("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char text[256] = {};
    std::size_t got = 0;
    for (ssize_t r; got + 1 < sizeof text && (r = read(fds[0], text + got, sizeof text - 1 - got)) > 0;)
      got += static_cast<std::size_t>(r);
    close(fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text, "%lf %lf %lf", &cold, &warm, &peakKb) != 3)
      return state.SkipWithError("the preparation did not finish");
    state.SetIterationTime(cold);
  }
  state.counters["cold_ms"] = cold * 1e3;
  state.counters["cached_ms"] = warm * 1e3;
  state.counters["peak_MB"] = peakKb / 1024.0;
}

void prepare_cases(benchmark::internal::Benchmark* b) {
  for (int rate : {44100, 48000, 96000, 192000})
    for (int B : {1, 32, 64, 480, 1024, 8192, 1 << 24}) b->Args({rate, B});
  b->ArgNames({"rate", "block"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(prepare)->Apply(prepare_cases);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--prepare-child") == 0)
    return prepare_child(std::atof(argv[2]), std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
