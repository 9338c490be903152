// The convolution engine's face towards the processor: installs an impulse response (resampled
// to the convolver's rate, gain-matched, partitioned by measured cost) and convolves blocks.
#ifndef KOVALT_CONVOLVER_H
#define KOVALT_CONVOLVER_H

#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "convolution_stage.h"
#include "partition_planer.h"

namespace kovalt {

class Convolver {
public:
  using Callback = Convolution_stage_base::Callback;
  // Resamples one channel: (M input samples, M, L output samples, L).
  using Resample = std::function<void(const double*, std::uint64_t, double*, std::uint64_t)>;

  Convolver(double sampleRate, int blockSize);

  // The block the stages run on, chosen from the host's maximum block size: hosts announce a
  // bound and then call with any number of samples up to it (often far fewer), or even more.
  // The convolver serves every call without latency whatever its length, so the bound only
  // sets the cost: up to 1024 the engine runs on the bound itself (the host's own block when it
  // calls with whole blocks); above it on a divisor of the bound between 512 and 1024, or 1024,
  // so that a host calling with 1024 or less under a large bound pays what whole blocks of
  // 1024 cost; below 64 on the smallest multiple of the bound from 64 on, which keeps the
  // partition plan (its graph grows with the number of blocks in the response) and the
  // per-block overhead small. 0 for a bound of 0.
  static std::uint64_t engine_block_size(std::uint64_t hostBound);

  // Installs an impulse response recorded at irSampleRate: every channel resampled to the
  // convolver's rate, gain-matched, partitioned by measured cost and convolved on the library's
  // FFT; the first channel's stages are copied until there are numOutputChannels lists. False,
  // with nothing changed, for block size 0; false, with no stages and irLength 0, for a response
  // without channels or with no usable sample rate.
  bool set_ir(const juce::AudioBuffer<float>& ir, double irSampleRate, int numOutputChannels);

  // Installs an impulse response with stages on the adapter FFT, resampling each channel with
  // `resample`. False, with nothing changed, for a block size the adapter does not support;
  // false, with no stages and irLength 0, for a response without channels or with no usable
  // sample rate.
  template <class FFT>
  bool install_ir(const juce::AudioBuffer<float>& ir, double irSampleRate, int numOutputChannels,
                  const Resample& resample);

  void process_block(juce::AudioBuffer<float>& buffer, int numChannels);

  double get_sample_rate() const { return sampleRate; }
  std::uint64_t get_block_size() const { return blockSize; }
  std::uint64_t get_engine_block_size() const { return engineBlock; }
  const Partition_planer::Plan& get_plan() const { return partitionPlan; }
  std::size_t get_num_lists() const { return stages.size(); }

  void set_dynamic_ir_callback(const Callback& callback);

  std::uint64_t irLength = 0;

private:
  using Stage_list = std::vector<std::shared_ptr<Convolution_stage_base>>;

  void clear_ir();

  std::vector<Stage_list> stages;
  double sampleRate;
  std::uint64_t blockSize;  // the host's bound
  std::uint64_t engineBlock;
  Partition_planer::Plan partitionPlan;
  Callback callback;
  // The sum of the stages' outputs for up to one engine block of a call, reused so the render
  // path does not allocate whatever the call's length.
  juce::AudioBuffer<float> output;
};

template <class FFT>
bool Convolver::install_ir(const juce::AudioBuffer<float>& ir, double irSampleRate,
                           int numOutputChannels, const Resample& resample) {
  // A negative block size, taken as unsigned, is no bound at all.
  if (!FFT::is_block_size_supported(blockSize) ||
      blockSize > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    return false;

  const int J = ir.getNumChannels();
  const int M = ir.getNumSamples();
  const double exactLength = static_cast<double>(M) * sampleRate / irSampleRate;
  // A failed load has no channels or no rate; the length would come from a division by zero or
  // a NaN, and converting that to an integer is undefined.
  if (J <= 0 || !(irSampleRate > 0) || !(sampleRate > 0) || !(exactLength >= 0) ||
      !(exactLength < static_cast<double>(std::numeric_limits<int>::max()))) {
    clear_ir();
    return false;
  }
  const int L = static_cast<int>(exactLength);
  const std::uint64_t B = engineBlock;

  juce::AudioBuffer<float> resampled(J, L);
  {
    std::vector<double> in(static_cast<std::size_t>(M)), out(static_cast<std::size_t>(L));
    for (int c = 0; c < J; ++c) {
      const float* x = ir.getReadPointer(c);
      for (int i = 0; i < M; ++i) in[static_cast<std::size_t>(i)] = x[i];
      resample(in.data(), static_cast<std::uint64_t>(M), out.data(), static_cast<std::uint64_t>(L));
      float* y = resampled.getWritePointer(c);
      for (int i = 0; i < L; ++i) y[i] = static_cast<float>(out[static_cast<std::size_t>(i)]);
    }
  }

  // Resampling changes the sum of the taps (the gain at 0 Hz); give each channel back the sum it
  // had at its own rate.
  for (int c = 0; c < J; ++c) {
    float s0 = 0, s1 = 0;
    const float* x = ir.getReadPointer(c);
    for (int i = 0; i < M; ++i) s0 += x[i];
    float* y = resampled.getWritePointer(c);
    for (int i = 0; i < L; ++i) s1 += y[i];
    const float g = s0 / s1;
    std::clog << "IR Gain: " << juce::Decibels::toString(juce::Decibels::gainToDecibels(g, -100.0f)).toStdString()
              << "\n" << std::flush;
    if (s1 != 0 && s0 != 0 && g != 0 && g != 1)
      for (int i = 0; i < L; ++i) y[i] *= g;
  }

  partitionPlan = Partition_planer::plan<FFT>(static_cast<std::uint64_t>(L), B, 32);
  irLength = static_cast<std::uint64_t>(L);
  const double period = static_cast<double>(B) * 1000.0 / sampleRate;
  std::cout << "estimated duration = " << partitionPlan.cost << " ms of " << period << " ms, "
            << partitionPlan.cost * 100.0 / period << "%" << std::endl;

  const auto& runs = partitionPlan.blocks;
  stages.assign(static_cast<std::size_t>(J), Stage_list());
  for (Stage_list& list : stages)
    list.push_back(std::make_shared<Convolution_stage<FFT>>(B * runs[0].size, 0, B));
  std::vector<float> energy(static_cast<std::size_t>(J), 0.0f);

  std::uint64_t pos = 0;
  std::size_t k = stages[0].size();
  std::uint64_t P = B * runs[k - 1].size;
  juce::AudioBuffer<float> partition;
  while (pos < static_cast<std::uint64_t>(L)) {
    partition.setSize(1, static_cast<int>(P));
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(L) - pos, P);
    for (int c = 0; c < J; ++c) {
      partition.clear();
      partition.copyFrom(0, 0, resampled, c, static_cast<int>(pos), static_cast<int>(n));
      stages[static_cast<std::size_t>(c)].back()->add_ir_block(partition, c);
      float squares = 0;
      const float* p = partition.getReadPointer(0);
      for (std::uint64_t i = 0; i < P; ++i) squares += p[i] * p[i];
      energy[static_cast<std::size_t>(c)] += squares;
    }
    pos += P;
    if (pos >= static_cast<std::uint64_t>(L)) break;
    if (stages[0].back()->size() == runs[k - 1].count && k < runs.size()) {
      const std::uint64_t N = B * runs[k].size;
      // The stage's output lines up with the partitions before it when its first boundary
      // comes one block after its first partition's position has been reached.
      const std::uint64_t offset = pos + B - N;
      for (Stage_list& list : stages) list.push_back(std::make_shared<Convolution_stage<FFT>>(N, offset, B));
    }
    k = stages[0].size();
    P = B * runs[k - 1].size;
  }
  for (Stage_list& list : stages)
    if (!list.empty() && list.back()->size() == 0) list.pop_back();

  std::cout << static_cast<unsigned>(J) << " convolvers." << std::endl;
  std::cout << "levels (squared):" << std::endl;
  for (int c = 0; c < J; ++c) std::cout << c << ": " << energy[static_cast<std::size_t>(c)] << std::endl;

  while (stages.size() < static_cast<std::size_t>(std::max(numOutputChannels, 0))) {
    Stage_list copy;
    for (const auto& stage : stages[0])
      copy.push_back(std::make_shared<Convolution_stage<FFT>>(static_cast<const Convolution_stage<FFT>&>(*stage)));
    stages.push_back(std::move(copy));
  }
  if (callback) set_dynamic_ir_callback(callback);

  output.setSize(static_cast<int>(std::max<std::size_t>(stages.size(), 1)), static_cast<int>(B));
  return true;
}

}  // namespace kovalt

#endif
