#include "PluginProcessor.h"
#include "support/plugin_test.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using plugin_test::CapturedStreams;
using plugin_test::noise;

void prepare (VelmoraAudioProcessor& processor, double rate, int block)
{
    CapturedStreams quiet;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
}

juce::AudioBuffer<float> run (VelmoraAudioProcessor& processor, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> buffer;
    buffer.makeCopyOf (input);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer;
}

void expectEqual (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    for (int ch = 0; ch < actual.getNumChannels(); ++ch)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

float outputGain()
{
    const std::uint32_t bits = 0x3EB5AA19;
    float gain;
    std::memcpy (&gain, &bits, sizeof gain);
    return gain;
}

// The dry signal at the output: delayed by half the wet path's response length (0 while the wet
// path has no response), then 9 dB down.
juce::AudioBuffer<float> dryOutput (const juce::AudioBuffer<float>& input, float from = 1.0f, float to = 1.0f)
{
    juce::AudioBuffer<float> expected (input.getNumChannels(), input.getNumSamples());
    const auto n = input.getNumSamples();
    const float step = (to - from) / static_cast<float> (n);
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
    {
        float g = from;
        for (int i = 0; i < n; ++i, g += step)
            expected.setSample (ch, i, (from == to ? input.getSample (ch, i) : 0.0f + input.getSample (ch, i) * g) * outputGain());
    }
    return expected;
}

juce::AudioBuffer<float> silence (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    return buffer;
}

TEST (Processor, DescribesItselfAsTheHostSeesIt)
{
    VelmoraAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Zorv Velmora");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_TRUE (processor.getParameters().isEmpty());
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);

    // The latency stays 0 after preparation, although the dry path is delayed.
    prepare (processor, 48000.0, 256);
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (Processor, AdmitsEqualNonEmptyMainLayoutsOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },    { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },     { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false }, { Set::disabled(), Set::disabled(), false },
    };
    VelmoraAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, PassesBlocksUntouchedWithoutAWetPath)
{
    VelmoraAudioProcessor processor;
    const auto input = noise (2, 300, 7);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    // Before any preparation.
    auto buffer = input;
    processor.processBlock (buffer, midi);
    expectEqual (buffer, input);
    EXPECT_EQ (midi.getNumEvents(), 1);

    // After release.
    prepare (processor, 44100.0, 300);
    processor.releaseResources();
    expectEqual (run (processor, input), input);
}

TEST (Processor, RendersWetOrDryNineDecibelsDown)
{
    VelmoraAudioProcessor processor;
    prepare (processor, 48000.0, 128);
    const auto input = noise (2, 128, 3);

    // Processing on: the wet path, silent until the convolution engine is in the build.
    expectEqual (run (processor, input), silence (2, 128));

    processor.processingEnabled = false;
    run (processor, input); // the fade block
    expectEqual (run (processor, input), dryOutput (input));

    // The gain's exact bit pattern.
    juce::AudioBuffer<float> one (1, 1);
    one.setSample (0, 0, 1.0f);
    juce::AudioBuffer<float> two (2, 1);
    two.setSample (0, 0, 1.0f);
    two.setSample (1, 0, -1.0f);
    const auto out = run (processor, two);
    EXPECT_EQ (out.getSample (0, 0), outputGain());
    EXPECT_EQ (out.getSample (1, 0), -outputGain());
    EXPECT_NEAR (20.0 * std::log10 (outputGain()), -9.0, 1e-6);
}

TEST (Processor, SwitchingProcessingCrossFadesOverOneBlock)
{
    struct Case
    {
        std::vector<bool> processing; // setting before each block
        // Per block: 'w' wet, 'd' dry, 'u' fade to dry (wet falls), 'v' fade to wet (dry falls).
        std::string expected;
    };
    const Case cases[] = {
        { { true, false, false, true, true }, "wudvw" },
        { { false, true, false }, "uvu" },
        { { true, true }, "ww" },
    };
    const int n = 200;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        VelmoraAudioProcessor processor;
        prepare (processor, 44100.0, n);
        for (std::size_t b = 0; b < c.processing.size(); ++b)
        {
            const auto input = noise (2, n, static_cast<juce::uint32> (100 + b));
            processor.processingEnabled = c.processing[b];
            const auto out = run (processor, input);
            switch (c.expected[b])
            {
                case 'w': expectEqual (out, silence (2, n)); break;
                case 'd': expectEqual (out, dryOutput (input)); break;
                // The wet path is silent, so a fade leaves the dry signal on its ramp; each
                // channel keeps its own signal.
                case 'u': expectEqual (out, dryOutput (input, 0.0f, 1.0f)); break;
                case 'v': expectEqual (out, dryOutput (input, 1.0f, 0.0f)); break;
            }
        }
    }

    // Switching off and on again between two blocks gives no fade.
    VelmoraAudioProcessor processor;
    prepare (processor, 44100.0, n);
    const auto input = noise (2, n, 9);
    run (processor, input);
    processor.processingEnabled = false;
    processor.processingEnabled = true;
    expectEqual (run (processor, input), silence (2, n));
}

TEST (Processor, HardBypassPassesTheInputAndLeavesThePathsAsTheyWere)
{
    VelmoraAudioProcessor processor;
    prepare (processor, 48000.0, 64);
    const auto input = noise (2, 64, 5);
    run (processor, input);

    processor.hardBypass = true;
    processor.processingEnabled = false;
    expectEqual (run (processor, input), input);
    expectEqual (run (processor, input), input);

    // The bypassed blocks were not seen: processing was last seen on, so this block fades.
    processor.hardBypass = false;
    expectEqual (run (processor, input), dryOutput (input, 0.0f, 1.0f));
    expectEqual (run (processor, input), dryOutput (input));
}

TEST (Processor, MonoLayoutRendersOneChannel)
{
    VelmoraAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.processingEnabled = false;
    prepare (processor, 96000.0, 32);
    const auto input = noise (1, 32, 11);
    run (processor, input);
    expectEqual (run (processor, input), dryOutput (input));
}

TEST (Processor, AFailedResponseLoadLeavesASilentWetPathAndAnUndelayedDryPath)
{
    VelmoraAudioProcessor processor;
    prepare (processor, 48000.0, 128);
    processor.speakerModel = static_cast<SpeakerModel> (9);
    {
        CapturedStreams streams;
        processor.reloadIRFromInternalState();
        EXPECT_EQ (streams.err.str(), "Failed to load internal IR named UNKNOWN_SPEAKER_MODEL_Natural_Bass_Full_Range_wav\n");
        EXPECT_EQ (streams.log.str(), "");
    }
    const auto input = noise (2, 128, 13);
    expectEqual (run (processor, input), silence (2, 128));
    processor.processingEnabled = false;
    run (processor, input);
    expectEqual (run (processor, input), dryOutput (input));

    // A valid setting afterwards loads again.
    processor.speakerModel = SpeakerModel::QX6;
    CapturedStreams streams;
    processor.reloadIRFromInternalState();
    EXPECT_EQ (streams.log.str(), "loaded IR QX6_Natural_Bass_Full_Range_wav, lengh: 24000 samples\n");
}

TEST (Processor, PreparationLoadsTheResponseOfTheCurrentSettings)
{
    VelmoraAudioProcessor processor;
    processor.speakerModel = SpeakerModel::QX9;
    processor.phaseModel = PhaseModel::Minimum_Phase;
    CapturedStreams streams;
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    processor.bassModel = BassModel::Linear;
    processor.reloadIRFromInternalState();
    EXPECT_EQ (streams.log.str(), "loaded IR QX9_Natural_Bass_Minimum_Phase_wav, lengh: 800 samples\n"
                                  "loaded IR QX9_Natural_Bass_Minimum_Phase_wav, lengh: 800 samples\n"
                                  "loaded IR QX9_Linear_Minimum_Phase_wav, lengh: 4000 samples\n");
    EXPECT_EQ (streams.err.str(), "");
}
} // namespace
