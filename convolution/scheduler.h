// Deferred complex multiply-adds of a convolution stage, run a few per block so that a long
// partition's work does not land on one audio callback.
#ifndef KOVALT_SCHEDULER_H
#define KOVALT_SCHEDULER_H

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovalt {

using Spectrum = std::vector<std::complex<float>>;

template <class FFT>
class Scheduler {
public:
  // One multiply-add over a bin range. It refers to spectra it does not own: whoever queues it
  // keeps them alive and in place until it has run or been discarded.
  struct Job {
    Job(Spectrum& into, const Spectrum& x, const Spectrum& y, std::uint64_t first,
        std::uint64_t last)
        : accumulator(into), a(x), b(y), begin(first), end(last) {}
    void run() const { FFT::multiply_add(accumulator, a, b, begin, end); }

    Spectrum& accumulator;
    const Spectrum& a;
    const Spectrum& b;
    std::uint64_t begin;
    std::uint64_t end;
  };

  Scheduler() = default;
  // A copy starts empty: queued jobs refer to the spectra of the copied scheduler's owner.
  Scheduler(const Scheduler& other) { jobs.reserve(other.jobs.capacity()); }
  Scheduler& operator=(const Scheduler&) = delete;

  // Jobs are kept by value in storage sized once, off the audio thread, so queueing at a
  // partition boundary allocates nothing as long as no more than `n` jobs wait at a time.
  void reserve(std::size_t n) { jobs.reserve(n); }

  void push(const Job& job) { jobs.push_back(job); }

  void process() {
    if (front == jobs.size()) return;
    jobs[front++].run();
    if (front == jobs.size()) {
      jobs.clear();  // keeps the capacity
      front = 0;
    }
  }

  void process_all() {
    while (size() != 0) process();
  }

  std::size_t size() const { return jobs.size() - front; }

private:
  std::vector<Job> jobs;  // first-in first-out from `front`; unrun jobs are dropped with it
  std::size_t front = 0;
};

}  // namespace kovalt

#endif
