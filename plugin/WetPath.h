#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// The engine of the wet path. The convolution engine is not part of the build yet; until it is,
// the processor drives this stand-in, which has the engine's interface and behaves as an engine
// that was never given a usable impulse response: every block comes out silent and the response
// length stays 0 (so the dry path is not delayed). Replacing the alias below with the engine's
// class is the whole change when the engine lands.
class UnavailableConvolver
{
public:
    UnavailableConvolver (double sampleRateIn, int blockSizeIn)
        : sampleRate (sampleRateIn), blockSize (static_cast<std::uint64_t> (blockSizeIn))
    {
    }

    bool set_ir (const juce::AudioBuffer<float>&, double, int) { return false; }
    void process_block (juce::AudioBuffer<float>& buffer, int) { buffer.clear(); }
    double get_sample_rate() const { return sampleRate; }
    std::uint64_t get_block_size() const { return blockSize; }

    std::uint64_t irLength = 0;

private:
    double sampleRate;
    std::uint64_t blockSize;
};

using WetConvolver = UnavailableConvolver;
