// The process-wide cache of measured costs, keyed by adapter name and size.
#ifndef KOVALT_PARTITION_PLANER_WISDOM_H
#define KOVALT_PARTITION_PLANER_WISDOM_H

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <boost/serialization/access.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/version.hpp>

namespace kovalt {

class Partition_planer_wisdom {
public:
  using Key = std::pair<std::string, std::uint64_t>;
  using Costs = std::map<Key, double>;

  static Partition_planer_wisdom& instance();

  bool get_fft_cost(const std::string& name, std::uint64_t n, double& out) const;
  bool get_cmad_cost(const std::string& name, std::uint64_t n, double& out) const;
  bool get_mad_cost(const std::string& name, std::uint64_t n, double& out) const;
  void set_fft_cost(const std::string& name, std::uint64_t n, double value);
  void set_cmad_cost(const std::string& name, std::uint64_t n, double value);
  void set_mad_cost(const std::string& name, std::uint64_t n, double value);

  Partition_planer_wisdom(const Partition_planer_wisdom&) = delete;
  Partition_planer_wisdom& operator=(const Partition_planer_wisdom&) = delete;

private:
  Partition_planer_wisdom() = default;

  bool get_cost(const Costs& costs, const std::string& name, std::uint64_t n, double& out) const;
  void set_cost(Costs& costs, const std::string& name, std::uint64_t n, double value);

  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned /*version*/) {
    std::lock_guard<std::mutex> lock(mutex);
    archive & fftCosts & cmadCosts & madCosts;
  }

  Costs fftCosts;
  Costs cmadCosts;
  Costs madCosts;
  // Several plug-in instances may plan at once on different threads; every lookup and store
  // holds this lock. Two threads missing the same key may both measure it; either value serves.
  mutable std::mutex mutex;
};

}  // namespace kovalt

BOOST_CLASS_VERSION(kovalt::Partition_planer_wisdom, 0)

#endif
