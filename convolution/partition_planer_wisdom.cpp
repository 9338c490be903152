#include "partition_planer_wisdom.h"

namespace kovalt {

Partition_planer_wisdom& Partition_planer_wisdom::instance() {
  static Partition_planer_wisdom wisdom;
  return wisdom;
}

bool Partition_planer_wisdom::get_cost(const Costs& costs, const std::string& name,
                                       std::uint64_t n, double& out) const {
  std::lock_guard<std::mutex> lock(mutex);
  const auto found = costs.find(Key(name, n));
  if (found == costs.end()) return false;
  out = found->second;
  return true;
}

void Partition_planer_wisdom::set_cost(Costs& costs, const std::string& name, std::uint64_t n,
                                       double value) {
  std::lock_guard<std::mutex> lock(mutex);
  costs[Key(name, n)] = value;
}

bool Partition_planer_wisdom::get_fft_cost(const std::string& name, std::uint64_t n, double& out) const {
  return get_cost(fftCosts, name, n, out);
}
bool Partition_planer_wisdom::get_cmad_cost(const std::string& name, std::uint64_t n, double& out) const {
  return get_cost(cmadCosts, name, n, out);
}
bool Partition_planer_wisdom::get_mad_cost(const std::string& name, std::uint64_t n, double& out) const {
  return get_cost(madCosts, name, n, out);
}
void Partition_planer_wisdom::set_fft_cost(const std::string& name, std::uint64_t n, double value) {
  set_cost(fftCosts, name, n, value);
}
void Partition_planer_wisdom::set_cmad_cost(const std::string& name, std::uint64_t n, double value) {
  set_cost(cmadCosts, name, n, value);
}
void Partition_planer_wisdom::set_mad_cost(const std::string& name, std::uint64_t n, double value) {
  set_cost(madCosts, name, n, value);
}

}  // namespace kovalt
