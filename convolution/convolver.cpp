#include "convolver.h"

#include <algorithm>
#include <memory>

#include "fft_processor_zari.h"
#include "resampler.h"

namespace kovalt {

Convolver::Convolver(double sampleRate_, int blockSize_)
    : sampleRate(sampleRate_),
      blockSize(static_cast<std::uint64_t>(static_cast<std::int64_t>(blockSize_))),
      engineBlock(engine_block_size(blockSize)) {}

std::uint64_t Convolver::engine_block_size(std::uint64_t hostBound) {
  constexpr std::uint64_t smallest = 64, largest = 1024;
  if (hostBound == 0) return 0;
  if (hostBound < smallest) return hostBound * ((smallest + hostBound - 1) / hostBound);
  if (hostBound <= largest) return hostBound;
  // A divisor keeps the host's whole blocks whole blocks of the engine.
  for (std::uint64_t d = largest; d >= largest / 2; --d)
    if (hostBound % d == 0) return d;
  return largest;
}

bool Convolver::set_ir(const juce::AudioBuffer<float>& ir, double irSampleRate, int numOutputChannels) {
  // Longest input the resampler takes per step; oneshot feeds it the channel in such pieces.
  constexpr int maxInput = 256;
  // One resampler for every channel: oneshot leaves it ready for the next. It is made on the
  // first channel, when the rates are known to be usable.
  std::unique_ptr<resampler::Resampler> resampler;
  const double rate = sampleRate;
  return install_ir<Fft_processor_zari>(
      ir, irSampleRate, numOutputChannels,
      [&](const double* in, std::uint64_t M, double* out, std::uint64_t L) {
        if (!resampler) resampler = std::make_unique<resampler::Resampler>(irSampleRate, rate, maxInput);
        resampler->oneshot(maxInput, in, M, out, L);
      });
}

void Convolver::clear_ir() {
  stages.clear();
  partitionPlan = Partition_planer::Plan();
  irLength = 0;
}

void Convolver::set_dynamic_ir_callback(const Callback& callback_) {
  callback = callback_;
  for (Stage_list& list : stages)
    for (auto& stage : list) stage->callback = callback;
}

void Convolver::process_block(juce::AudioBuffer<float>& buffer, int numChannels) {
  if (stages.empty()) {
    buffer.clear();
    return;
  }
  const int cb = buffer.getNumChannels();
  const int ns = buffer.getNumSamples();
  if (cb == 0) return;  // the channel mapping divides by the channel count

  // Calls of any length, in pieces of at most one engine block (the output buffer's size).
  const int piece = std::max(1, static_cast<int>(engineBlock));
  const std::uint64_t K = stages.size();
  for (int start = 0; start < ns; start += piece) {
    const int n = std::min(piece, ns - start);
    output.setSize(cb, n, false, false, true);
    for (int ch = 0; ch < cb; ++ch) juce::FloatVectorOperations::clear(output.getWritePointer(ch), n);
    const juce::AudioBuffer<float> in(buffer.getArrayOfWritePointers(), cb, start, n);
    for (std::uint64_t c = 0; c < K; ++c) {
      const std::uint64_t q = c * static_cast<std::uint64_t>(static_cast<std::int64_t>(numChannels)) / K;
      int inChannel = static_cast<int>(static_cast<std::uint32_t>(q)) % cb;
      if (inChannel < 0) inChannel += cb;
      const int outChannel = static_cast<int>(c % static_cast<std::uint64_t>(cb));
      for (auto& stage : stages[c]) stage->process_block(in, inChannel, output, outChannel);
    }
    for (int ch = 0; ch < cb; ++ch) buffer.copyFrom(ch, start, output, ch, 0, n);
  }
}

}  // namespace kovalt
