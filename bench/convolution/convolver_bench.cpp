// The convolver against two other partitioned convolutions on the same stereo work: a mono
// response of L samples at the host rate applied to both channels, host blocks of B samples.
// Every iteration is about one second of audio at 48 kHz (whole blocks); the CPU time is the
// whole process's, which takes in the peers' worker threads, and items are stereo frames, so
// the CPU share of real time is 48000 / items_per_second.
// The counters worst_block_us (wall clock) and worst_block_cpu_us (the calling thread's CPU time)
// are the longest single block: what an audio callback must absorb, and what spreading the
// multiply-adds over a partition's period is for.
#include <benchmark/benchmark.h>

#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <sched.h>
#include <time.h>
#include <sstream>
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
// due at this block, so the output is complete, as the others' is.
struct Zita {
  Convproc convproc;
  Zita(int B, int L) {
    auto h = response(L);
    convproc.configure(2, 2, static_cast<uint32_t>(L), static_cast<uint32_t>(B), static_cast<uint32_t>(B),
                       Convproc::MAXPART, 0.5f);
    convproc.impdata_create(0, 0, 1, h.data(), 0, L);
    convproc.impdata_create(1, 1, 1, h.data(), 0, L);
    convproc.start_process(0, SCHED_OTHER);
  }
  ~Zita() {
    convproc.stop_process();
    while (!convproc.check_stop()) sched_yield();
    convproc.cleanup();
  }
  void process(juce::AudioBuffer<float>& block) {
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

void cases(benchmark::internal::Benchmark* b) {
  for (int L : {11025, 13781, 60000})
    for (int B : {64, 128, 256, 512, 1024}) b->Args({B, L});
  b->ArgNames({"B", "L"})->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(4);
}

BENCHMARK(convolve<Kovalt>)->Name("kovalt")->Apply(cases);
BENCHMARK(convolve<Zita>)->Name("zita")->Apply(cases);
BENCHMARK(convolve<Juce<false>>)->Name("juce_uniform")->Apply(cases);
BENCHMARK(convolve<Juce<true>>)->Name("juce_nonuniform")->Apply(cases);

}  // namespace

BENCHMARK_MAIN();
