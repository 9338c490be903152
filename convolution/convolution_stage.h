// One channel convolved with a run of equal partitions of an impulse response, by uniformly
// partitioned overlap-add in the frequency domain.
#ifndef KOVALT_CONVOLUTION_STAGE_H
#define KOVALT_CONVOLUTION_STAGE_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "scheduler.h"

namespace kovalt {

class Convolution_stage_base {
public:
  // (channel, offset, length) -> fresh impulse-response samples for a partition, or nothing.
  using Callback = std::function<std::vector<float>(std::uint64_t, std::uint64_t, std::uint64_t)>;

  virtual ~Convolution_stage_base() = default;
  virtual void add_ir_block(const juce::AudioBuffer<float>& block, int channel) = 0;
  virtual std::uint64_t size() const = 0;
  virtual std::uint64_t buffer_size() const = 0;
  virtual void process_block(const juce::AudioBuffer<float>& in, int inChannel,
                             juce::AudioBuffer<float>& out, int outChannel) = 0;

  Callback callback;
};

template <class FFT>
class Convolution_stage : public Convolution_stage_base {
public:
  // N: partition length; offset: the first boundary comes after N + offset input samples;
  // B: processing block length. N and offset are multiples of B.
  Convolution_stage(std::uint64_t N, std::uint64_t offset, std::uint64_t B)
      : partitionSize(N),
        offset(offset),
        blockSize(B),
        fft(2 * N),
        // Reads stay below N until the first boundary; afterwards it holds a 2N-sample inverse.
        lastOutput(2 * N),
        overlapTail(N + 2),
        inBlock(1, static_cast<int>(B)),
        outBlock(1, static_cast<int>(B)) {
    reserve_buffers();
  }

  // The copy has its own transform and buffers; its scheduler starts empty.
  Convolution_stage(const Convolution_stage& other)
      : Convolution_stage_base(other),
        inFifo(other.inFifo),
        outFifo(other.outFifo),
        partitionSize(other.partitionSize),
        offset(other.offset),
        blockSize(other.blockSize),
        fft(other.fft),
        inputHistory(other.inputHistory),
        lastOutput(other.lastOutput),
        inputSpectrum(other.inputSpectrum),
        irSpectra(other.irSpectra),
        accumulators(other.accumulators),
        overlapTail(other.overlapTail),
        scheduler(other.scheduler),
        jobsAtBoundary(other.jobsAtBoundary),
        channel(other.channel),
        inBlock(other.inBlock),
        outBlock(other.outBlock) {
    reserve_buffers();
  }
  Convolution_stage& operator=(const Convolution_stage&) = delete;

  void add_ir_block(const juce::AudioBuffer<float>& block, int channel_) override {
    const std::uint64_t n = static_cast<std::uint64_t>(block.getNumSamples());
    std::vector<float> samples(std::max(n, partitionSize), 0.0f);
    std::copy_n(block.getReadPointer(0), n, samples.begin());
    const Spectrum& spectrum = fft.forward(samples);
    irSpectra.emplace_back(spectrum.begin(), spectrum.end());
    accumulators.emplace_back(partitionSize + 2);
    channel = channel_;
    scheduler.reserve(jobs_per_boundary());
  }

  std::uint64_t size() const override { return irSpectra.size(); }
  std::uint64_t buffer_size() const override { return partitionSize; }

  void process_block(const juce::AudioBuffer<float>& in, int inChannel,
                     juce::AudioBuffer<float>& out, int outChannel) override {
    const std::size_t n = static_cast<std::size_t>(in.getNumSamples());
    const float* x = in.getReadPointer(inChannel);
    inFifo.insert(inFifo.end(), x, x + n);

    // Every full block is processed: a call longer than B must not leave input waiting (the
    // queue would grow without end and the output stay silent).
    std::size_t used = 0;
    while (inFifo.size() - used >= blockSize) {
      inBlock.copyFrom(0, 0, inFifo.data() + used, static_cast<int>(blockSize));
      outBlock.clear();
      process_block_internal(inBlock, 0, outBlock, 0);
      const float* y = outBlock.getReadPointer(0);
      outFifo.insert(outFifo.end(), y, y + blockSize);
      used += blockSize;
    }
    inFifo.erase(inFifo.begin(), inFifo.begin() + static_cast<std::ptrdiff_t>(used));

    if (outFifo.size() >= n) {
      out.addFrom(outChannel, 0, outFifo.data(), static_cast<int>(n));
      outFifo.erase(outFifo.begin(), outFifo.begin() + static_cast<std::ptrdiff_t>(n));
    }
  }

  // One block of exactly B samples; `out` has been cleared.
  void process_block_internal(const juce::AudioBuffer<float>& in, int inChannel,
                              juce::AudioBuffer<float>& out, int outChannel) {
    const std::uint64_t b = static_cast<std::uint64_t>(in.getNumSamples());
    const std::uint64_t N = partitionSize;
    const float* x = in.getReadPointer(inChannel);
    inputHistory.insert(inputHistory.end(), x, x + b);
    const std::uint64_t h = inputHistory.size();

    if (h < N + offset) {
      if (scheduler.size() != 0) {
        // The share of the period still ahead once this block and the next are taken: the
        // queue shrinks in step with it and is empty after the last block before a boundary.
        // Jobs exist only after a boundary, when h >= offset.
        const float r = 1.0f - static_cast<float>(h + b - offset) / static_cast<float>(N);
        while (scheduler.size() != 0 &&
               static_cast<float>(scheduler.size()) > static_cast<float>(jobsAtBoundary) * r)
          scheduler.process();
      }
    } else {
      // The adapter's time-domain buffer still holds the previous inverse transform; its second
      // half is what overlaps this period.
      const std::vector<float>& previous = fft.get_time_domain_data();
      std::copy(previous.begin() + static_cast<std::ptrdiff_t>(N),
                previous.begin() + static_cast<std::ptrdiff_t>(2 * N), overlapTail.begin());
      scheduler.process_all();

      const Spectrum& X = fft.forward(inputHistory);
      inputSpectrum.assign(X.begin(), X.end());
      inputHistory.erase(inputHistory.begin(), inputHistory.begin() + static_cast<std::ptrdiff_t>(N));

      const std::uint64_t bins = N + 2;
      const std::uint64_t chunk = job_chunk(b);
      auto spectrum = irSpectra.begin();
      auto accumulator = accumulators.begin();
      for (std::uint64_t j = 0; spectrum != irSpectra.end(); ++j, ++spectrum, ++accumulator) {
        if (callback) {
          std::vector<float> fresh = callback(static_cast<std::uint64_t>(channel), offset + N * j, N);
          if (!fresh.empty()) {
            if (fresh.size() < N) fresh.resize(N, 0.0f);
            const Spectrum& F = fft.forward(fresh);
            spectrum->assign(F.begin(), F.end());
          }
        }
        if (j == 0) {
          FFT::multiply_add(*accumulator, inputSpectrum, *spectrum, 0, bins);
        } else {
          for (std::uint64_t begin = 0; begin < bins; begin += chunk)
            scheduler.push(typename Scheduler<FFT>::Job(*accumulator, inputSpectrum, *spectrum, begin,
                                                         std::min(begin + chunk, bins)));
        }
      }
      jobsAtBoundary = scheduler.size();

      const std::vector<float>& y = fft.backward(accumulators.front());
      lastOutput.assign(y.begin(), y.end());
      FFT::set_zero(accumulators.front());
      // List nodes stay where they are, so the queued jobs' references remain valid.
      if (accumulators.size() > 1)
        accumulators.splice(accumulators.end(), accumulators, accumulators.begin());
    }

    const std::uint64_t now = inputHistory.size();
    if (now < offset) return;
    const std::uint64_t s = now - offset;
    const float gain = fft.get_gain();
    out.addFrom(outChannel, 0, lastOutput.data() + s, static_cast<int>(b), gain);
    out.addFrom(outChannel, 0, overlapTail.data() + s, static_cast<int>(b), gain);
  }

private:
  // Everything the audio thread appends to is sized here, so steady processing allocates
  // nothing (the FIFOs grow once if a host hands over more than B samples per call).
  void reserve_buffers() {
    inFifo.reserve(2 * blockSize);
    outFifo.reserve(2 * blockSize);
    inputHistory.reserve(partitionSize + offset);
    inputSpectrum.reserve(partitionSize + 2);
  }

  // Bins per deferred job, so that the P - 1 deferred products of a boundary make about one job
  // per block of the period; every job but a partition's last is a multiple of 8 bins.
  std::uint64_t job_chunk(std::uint64_t b) const {
    const std::uint64_t N = partitionSize;
    const std::uint64_t P = irSpectra.size();
    const std::uint64_t blocksPerPeriod = std::max<std::uint64_t>(1, N / b);
    std::uint64_t chunk = ((P - 1) * (N + 2) / blocksPerPeriod) & ~std::uint64_t{7};
    // Below 8 (blocks shorter than 8 samples) the rule gives 0, which would never cover a
    // partition; 8 keeps the multiple-of-8 shape.
    if (chunk == 0) chunk = 8;
    return std::min(chunk, N + 2);
  }

  std::uint64_t jobs_per_boundary() const {
    if (irSpectra.size() < 2) return 0;
    const std::uint64_t chunk = job_chunk(blockSize);
    return (irSpectra.size() - 1) * ((partitionSize + 2 + chunk - 1) / chunk);
  }

  std::vector<float> inFifo;
  std::vector<float> outFifo;
  std::uint64_t partitionSize;
  std::uint64_t offset;
  std::uint64_t blockSize;
  FFT fft;
  std::vector<float> inputHistory;
  std::vector<float> lastOutput;
  Spectrum inputSpectrum;
  std::list<Spectrum> irSpectra;
  std::list<Spectrum> accumulators;
  std::vector<float> overlapTail;
  Scheduler<FFT> scheduler;
  std::uint64_t jobsAtBoundary = 0;
  int channel = 0;
  // One-block staging for the re-blocking, sized once.
  juce::AudioBuffer<float> inBlock;
  juce::AudioBuffer<float> outBlock;
};

}  // namespace kovalt

#endif
