// Audio buffers of the convolution tests that run the engine on JUCE buffers.
#ifndef VELMORA_TESTS_CONVOLUTION_AUDIO_SUPPORT_H
#define VELMORA_TESTS_CONVOLUTION_AUDIO_SUPPORT_H

#include <cmath>
#include <random>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

namespace conv_test {

// Uniform noise in every channel; a decaying one stands in for an impulse response.
inline juce::AudioBuffer<float> noise_buffer(int channels, int samples, unsigned seed, bool decaying) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  juce::AudioBuffer<float> b(channels, samples);
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < samples; ++i)
      b.setSample(c, i, d(rng) * (decaying ? 0.5f * std::exp(-3.0f * i / samples) : 1.0f));
  return b;
}

inline std::vector<float> channel(const juce::AudioBuffer<float>& b, int c) {
  return std::vector<float>(b.getReadPointer(c), b.getReadPointer(c) + b.getNumSamples());
}

}  // namespace conv_test

#endif
