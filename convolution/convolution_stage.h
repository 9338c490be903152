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
  Convolution_stage(std::uint64_t N, std::uint64_t offset_, std::uint64_t B)
      : partitionSize(N),
        offset(offset_),
        blockSize(B),
        fft(2 * N),
        // Reads stay below N until the first boundary; afterwards it holds a 2N-sample inverse,
        // whose second half overlaps the next period.
        lastOutput(2 * N),
        overlapTail(N + 2),
        segment(N),
        previewSpectrum(N + 2) {
    reserve_buffers();
  }

  // The copy has its own transform and buffers; its scheduler starts empty.
  Convolution_stage(const Convolution_stage& other)
      : Convolution_stage_base(other),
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
        filled(other.filled),
        boundaryAtBlockEnd(other.boundaryAtBlockEnd),
        segment(other.segment),
        previewSpectrum(other.previewSpectrum) {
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

  // Any number of samples per call, with no added latency: the output for input time t is
  // added in the call that brings input sample t. The work runs in blocks of B; a call may end
  // anywhere inside one.
  void process_block(const juce::AudioBuffer<float>& in, int inChannel,
                     juce::AudioBuffer<float>& out, int outChannel) override {
    const std::uint64_t n = static_cast<std::uint64_t>(in.getNumSamples());
    if (n == 0) return;
    const float* x = in.getReadPointer(inChannel);
    float* y = out.getWritePointer(outChannel);
    for (std::uint64_t done = 0; done < n;) {
      if (filled == 0) begin_block();
      const std::uint64_t k = std::min(n - done, blockSize - filled);
      inputHistory.insert(inputHistory.end(), x + done, x + done + k);
      const std::uint64_t from = filled;
      filled += k;
      if (boundaryAtBlockEnd && filled < blockSize) {
        add_preview(y + done, from, k);
      } else {
        if (boundaryAtBlockEnd) {
          boundary();
          boundaryAtBlockEnd = false;
        }
        add_output(y + done, from, k);
      }
      if (filled == blockSize) filled = 0;
      done += k;
    }
  }

private:
  // Everything that comes before the block's input, once per block of B: a share of the
  // deferred jobs, or the boundary that falls in this block. A boundary transforms the first N
  // samples of the history; when they are all there already (offset >= B: the stage's
  // partitions lie at least N into the response) it runs now and the block's output is known
  // before its input arrives. Otherwise (offset 0) the boundary needs the whole block: until it
  // is complete, its outputs come from previews.
  void begin_block() {
    const std::uint64_t N = partitionSize;
    const std::uint64_t b = blockSize;
    const std::uint64_t h = inputHistory.size() + b;  // the history once this block is in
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
      return;
    }
    // Every accumulator complete, and the partitions as the boundary will use them, before
    // anything of this block is output.
    scheduler.process_all();
    refresh_partitions();
    if (inputHistory.size() >= N)
      boundary();
    else
      boundaryAtBlockEnd = true;
  }

  // Fresh impulse-response samples from the callback, if one is set, for every partition.
  void refresh_partitions() {
    if (!callback) return;
    const std::uint64_t N = partitionSize;
    std::uint64_t j = 0;
    for (Spectrum& spectrum : irSpectra) {
      std::vector<float> fresh = callback(static_cast<std::uint64_t>(channel), offset + N * j++, N);
      if (fresh.empty()) continue;
      if (fresh.size() < N) fresh.resize(N, 0.0f);
      const Spectrum& F = fft.forward(fresh);
      spectrum.assign(F.begin(), F.end());
    }
  }

  // A partition boundary: the first N samples of the history are transformed and leave it.
  void boundary() {
    const std::uint64_t N = partitionSize;
    // The previous inverse's second half overlaps the period that starts here.
    std::copy(lastOutput.begin() + static_cast<std::ptrdiff_t>(N),
              lastOutput.begin() + static_cast<std::ptrdiff_t>(2 * N), overlapTail.begin());
    scheduler.process_all();

    const Spectrum& X = fft.forward(inputHistory);
    inputSpectrum.assign(X.begin(), X.end());
    inputHistory.erase(inputHistory.begin(), inputHistory.begin() + static_cast<std::ptrdiff_t>(N));

    const std::uint64_t bins = N + 2;
    const std::uint64_t chunk = job_chunk(blockSize);
    auto spectrum = irSpectra.begin();
    auto accumulator = accumulators.begin();
    for (std::uint64_t j = 0; spectrum != irSpectra.end(); ++j, ++spectrum, ++accumulator) {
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

  // Adds the block's outputs from..from+k-1 when they are known before the block is complete.
  void add_output(float* y, std::uint64_t from, std::uint64_t k) const {
    // The history's length once the block is complete and its boundary, if any, has run.
    const std::uint64_t now = inputHistory.size() + (blockSize - filled);
    if (now < offset) return;
    const std::uint64_t s = now - offset + from;
    const float gain = fft.get_gain();
    for (std::uint64_t i = 0; i < k; ++i) {
      y[i] += lastOutput[s + i] * gain;
      y[i] += overlapTail[s + i] * gain;
    }
  }

  // Outputs from..from+k-1 of a block that ends at a boundary, before the block is complete:
  // the boundary's transform of the segment as far as it has arrived (zeros after), whose
  // inverse is exact up to the last sample that has arrived, with the previous inverse's
  // second half. The boundary at the block's end does the same work once more, whole.
  void add_preview(float* y, std::uint64_t from, std::uint64_t k) {
    const std::uint64_t N = partitionSize;
    std::copy(inputHistory.begin(), inputHistory.end(), segment.begin());
    std::fill(segment.begin() + static_cast<std::ptrdiff_t>(inputHistory.size()), segment.end(), 0.0f);
    const Spectrum& X = fft.forward(segment);
    std::copy(accumulators.front().begin(), accumulators.front().end(), previewSpectrum.begin());
    FFT::multiply_add(previewSpectrum, X, irSpectra.front(), 0, N + 2);
    const std::vector<float>& t = fft.backward(previewSpectrum);
    // Only a stage with offset 0 waits for its block's end, so the block's output starts at the
    // inverse's first sample.
    const float gain = fft.get_gain();
    for (std::uint64_t i = from; i < from + k; ++i) {
      y[i - from] += t[i] * gain;
      y[i - from] += lastOutput[N + i] * gain;
    }
  }

  // Everything the audio thread appends to is sized here, so processing allocates nothing.
  void reserve_buffers() {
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
  // Samples of the current block received so far (0 between blocks).
  std::uint64_t filled = 0;
  // The current block ends at a boundary whose transform needs the block's own input.
  bool boundaryAtBlockEnd = false;
  // A preview's zero-padded segment and spectrum, sized once.
  std::vector<float> segment;
  Spectrum previewSpectrum;
};

}  // namespace kovalt

#endif
