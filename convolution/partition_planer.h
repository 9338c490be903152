// Non-uniform partitioning of an impulse response: the cutting with the least estimated time per
// block, found as a shortest path over measured costs.
#ifndef KOVALT_PARTITION_PLANER_H
#define KOVALT_PARTITION_PLANER_H

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include "micro_benchmarks.h"

namespace kovalt {

class Partition_planer {
public:
  struct Plan_block {
    std::uint32_t count;  // consecutive partitions of this size
    std::uint32_t size;   // partition size in blocks
  };

  struct Plan {
    std::vector<Plan_block> blocks;
    double cost = 0;  // estimated milliseconds per block
    std::uint64_t totalLength = 0;
    std::uint64_t blockSize = 0;
  };

  // L: impulse-response length in samples; B: block size (not 0); repetitions: timed runs per
  // cost measurement. Costs not yet cached are measured on the calling thread.
  template <class FFT>
  static Plan plan(std::uint64_t L, std::uint64_t B, std::uint64_t repetitions);

private:
  struct Node {
    std::uint64_t position = 0;  // block at which the next partition starts
    std::uint64_t size = 0;      // blocks of the partition that ends at `position`
  };
  struct Edge {
    double weight = 0;
  };
  using Graph = boost::adjacency_list<boost::setS, boost::vecS, boost::directedS, Node, Edge,
                                      boost::no_property, boost::listS>;
  using Vertex = Graph::vertex_descriptor;

  static std::uint64_t covered(const Plan& plan) {
    std::uint64_t blocks = 0;
    for (const Plan_block& run : plan.blocks) blocks += static_cast<std::uint32_t>(run.count * run.size);
    return plan.blockSize * blocks;
  }
};

template <class FFT>
Partition_planer::Plan Partition_planer::plan(std::uint64_t L, std::uint64_t B,
                                              std::uint64_t repetitions) {
  namespace mb = micro_benchmarks;
  const auto fft = [&](std::uint64_t x) { return mb::fft_cost<FFT>(x, repetitions); };
  const auto cmad = [&](std::uint64_t x) { return mb::complex_multiply_add_cost<FFT>(x, repetitions); };
  const auto mad = [&](std::uint64_t x) { return mb::multiply_add_cost<FFT>(x, repetitions); };

  Graph graph;
  std::map<std::pair<std::int32_t, std::int32_t>, Vertex> vertices;
  const auto vertex = [&](std::uint64_t position, std::uint64_t size) {
    const auto key = std::make_pair(static_cast<std::int32_t>(position), static_cast<std::int32_t>(size));
    const auto found = vertices.find(key);
    if (found != vertices.end()) return found->second;
    const Vertex v = boost::add_vertex(Node{position, size}, graph);
    vertices.emplace(key, v);
    return v;
  };

  const Vertex end = vertex(0, 0);
  const std::uint64_t n = L / B;
  if (n >= 2) {
    for (std::uint64_t i = 1; i < n; ++i) {
      for (std::uint64_t S = 1; S <= i; S *= 2) {
        for (std::uint64_t v = S; v <= i; v *= 2) {
          const std::uint64_t Q = 2 * v * B;
          // Where the size grows the convolver starts a new stage: one more forward and one
          // more inverse transform of the new length.
          double growth = cmad(Q);
          if (v > S) growth += 2 * fft(Q);
          double w = cmad(Q / S) + 2 * static_cast<double>(S) * mad(B);
          if (v > S) w += growth;
          const Vertex from = vertex(i, S);
          const Vertex to = vertex(i + v, v);
          boost::add_edge(from, to, Edge{w}, graph);
          if (i + v >= n) boost::add_edge(to, end, Edge{0.0}, graph);
        }
      }
    }
  } else {
    const Vertex first = vertex(1, 1);
    boost::add_edge(first, end, Edge{2 * mad(B) + 2 * fft(2 * B) + cmad(2 * B)}, graph);
  }

  const Vertex start = 1;
  const std::size_t count = boost::num_vertices(graph);
  std::vector<double> distance(count);
  std::vector<Vertex> predecessor(count);
  boost::dijkstra_shortest_paths(
      graph, start,
      boost::weight_map(boost::get(&Edge::weight, graph))
          .distance_map(boost::make_iterator_property_map(distance.begin(), boost::get(boost::vertex_index, graph)))
          .predecessor_map(boost::make_iterator_property_map(predecessor.begin(), boost::get(boost::vertex_index, graph))));

  std::vector<Vertex> path;
  for (Vertex v = end; v != start && predecessor[v] != v; v = predecessor[v]) path.push_back(v);
  path.push_back(start);
  std::reverse(path.begin(), path.end());

  Plan result;
  for (const Vertex v : path) {
    const std::uint64_t size = graph[v].size;
    if (size == 0) break;
    if (result.blocks.empty() || result.blocks.back().size < size)
      result.blocks.push_back(Plan_block{1, static_cast<std::uint32_t>(size)});
    else
      ++result.blocks.back().count;
  }
  result.blockSize = B;
  result.cost = distance[end];
  // A response that is not a whole number of blocks, on a path that ends exactly at block n,
  // needs one more one-block partition for its remainder.
  if (covered(result) < L) ++result.blocks.front().count;
  result.totalLength = covered(result);
  return result;
}

}  // namespace kovalt

#endif
