#include "PluginProcessor.h"
#include "resampler.h"
#include "support/plugin_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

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

// The dry signal at the output of a processor whose wet path has no response: undelayed, on a
// ramp from one gain to another during a fade, then 9 dB down.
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

// The response of the processor's settings as its wet path convolves with it at `rate`:
// resampled, then scaled so that its taps sum to what the recorded taps sum to.
std::vector<float> resampledResponse (VelmoraAudioProcessor& processor, double rate)
{
    const auto [ir, irRate] = [&processor] {
        CapturedStreams quiet;
        return processor.getCurrentIR();
    }();
    const auto M = static_cast<std::uint64_t> (ir.getNumSamples());
    const auto L = static_cast<std::uint64_t> (static_cast<double> (M) * rate / irRate);
    std::vector<double> in (M), resampled (L);
    for (std::uint64_t i = 0; i < M; ++i)
        in[i] = ir.getSample (0, static_cast<int> (i));
    resampler::Resampler (irRate, rate, 256).oneshot (256, in.data(), M, resampled.data(), L);
    float s0 = 0, s1 = 0;
    for (std::uint64_t i = 0; i < M; ++i)
        s0 += ir.getSample (0, static_cast<int> (i));
    std::vector<float> h (resampled.begin(), resampled.end());
    for (float v : h)
        s1 += v;
    const float g = s0 / s1;
    for (float& v : h)
        v *= g;
    return h;
}

// The processor's two paths rebuilt beside it from the same parts: a convolver given the same
// response, rate and block size, and a dry delay of half its length. Built in the same process,
// the convolver finds the same measured costs and so the same plan, and its output is the
// processor's wet path to the bit.
class Paths
{
public:
    Paths (VelmoraAudioProcessor& processor, double rate, int block, int channels) : convolver (rate, block)
    {
        CapturedStreams quiet;
        auto [ir, irRate] = processor.getCurrentIR();
        convolver.set_ir (ir, irRate, channels);
        delay.setDelay (convolver.irLength / 2);
    }

    std::uint64_t irLength() const { return convolver.irLength; }

    // The output for one block: 'w' wet, 'd' dry, 'u' fade to dry (wet falls), 'v' fade to wet.
    juce::AudioBuffer<float> next (const juce::AudioBuffer<float>& input, char mode)
    {
        juce::AudioBuffer<float> wet, dry;
        wet.makeCopyOf (input);
        dry.makeCopyOf (input);
        convolver.process_block (wet, wet.getNumChannels());
        delay.process (dry);
        const auto n = input.getNumSamples();
        juce::AudioBuffer<float> out (input.getNumChannels(), n);
        const float wetFrom = mode == 'v' ? 0.0f : 1.0f;
        const float step = (mode == 'v' ? 1.0f : -1.0f) / static_cast<float> (n);
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
        {
            float gw = wetFrom, gd = 1.0f - wetFrom;
            for (int i = 0; i < n; ++i, gw += step, gd -= step)
            {
                const float w = wet.getSample (ch, i), d = dry.getSample (ch, i);
                const float mixed = mode == 'w' ? w : mode == 'd' ? d : (0.0f + w * gw) + d * gd;
                out.setSample (ch, i, mixed * outputGain());
            }
        }
        return out;
    }

private:
    kovalt::Convolver convolver;
    SimpleMultichannelDelay delay;
};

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

// A processor on the short QX9 minimum-phase response, so that the delayed dry signal shows up
// within a few blocks.
void useShortResponse (VelmoraAudioProcessor& processor)
{
    processor.speakerModel = SpeakerModel::QX9;
    processor.phaseModel = PhaseModel::Minimum_Phase;
}

TEST (Processor, RendersWetOrDelayedDryNineDecibelsDown)
{
    VelmoraAudioProcessor processor;
    useShortResponse (processor);
    prepare (processor, 48000.0, 120);
    Paths paths (processor, 48000.0, 120, 2);
    ASSERT_EQ (paths.irLength(), 400u);

    for (int b = 0; b < 8; ++b)
    {
        SCOPED_TRACE ("block " + std::to_string (b));
        const auto input = noise (2, 120, static_cast<juce::uint32> (3 + b));
        processor.processingEnabled = b < 3;
        const auto out = run (processor, input);
        expectEqual (out, paths.next (input, b < 3 ? 'w' : b == 3 ? 'u' : 'd'));
        if (b == 0)
            EXPECT_GT (out.getMagnitude (0, 120), 0.1f) << "the wet path carries the convolved signal";
    }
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
        { { false, true, false, false }, "uvud" },
        { { true, true }, "ww" },
    };
    const int n = 200;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        VelmoraAudioProcessor processor;
        useShortResponse (processor);
        prepare (processor, 44100.0, n);
        Paths paths (processor, 44100.0, n, 2);
        for (std::size_t b = 0; b < c.processing.size(); ++b)
        {
            // Each channel keeps its own signal through the fade: the right is not the left.
            const auto input = noise (2, n, static_cast<juce::uint32> (100 + b));
            processor.processingEnabled = c.processing[b];
            expectEqual (run (processor, input), paths.next (input, c.expected[b]));
        }
    }

    // Switching off and on again between two blocks gives no fade.
    VelmoraAudioProcessor processor;
    useShortResponse (processor);
    prepare (processor, 44100.0, n);
    Paths paths (processor, 44100.0, n, 2);
    const auto input = noise (2, n, 9);
    expectEqual (run (processor, input), paths.next (input, 'w'));
    processor.processingEnabled = false;
    processor.processingEnabled = true;
    expectEqual (run (processor, input), paths.next (input, 'w'));
}

TEST (Processor, HardBypassPassesTheInputAndLeavesThePathsAsTheyWere)
{
    VelmoraAudioProcessor processor;
    useShortResponse (processor);
    prepare (processor, 48000.0, 96);
    Paths paths (processor, 48000.0, 96, 2);
    const auto input = noise (2, 96, 5);
    expectEqual (run (processor, input), paths.next (input, 'w'));

    processor.hardBypass = true;
    processor.processingEnabled = false;
    expectEqual (run (processor, input), input);
    expectEqual (run (processor, input), input);

    // The bypassed blocks were not seen, by the paths nor by the switch: processing was last
    // seen on, so this block fades, and both paths go on from their first block.
    processor.hardBypass = false;
    const auto next = noise (2, 96, 6);
    expectEqual (run (processor, next), paths.next (next, 'u'));
    expectEqual (run (processor, next), paths.next (next, 'd'));
}

TEST (Processor, MonoLayoutRendersOneChannel)
{
    VelmoraAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    useShortResponse (processor);
    prepare (processor, 96000.0, 32);
    Paths paths (processor, 96000.0, 32, 1);
    for (int b = 0; b < 30; ++b)
    {
        processor.processingEnabled = b < 15;
        const auto input = noise (1, 32, static_cast<juce::uint32> (11 + b));
        expectEqual (run (processor, input), paths.next (input, b < 15 ? 'w' : b == 15 ? 'u' : 'd'));
    }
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
    expectEqual (run (processor, input), dryOutput (input, 0.0f, 1.0f));
    expectEqual (run (processor, input), dryOutput (input));

    // The gain's exact bit pattern, on the undelayed dry path.
    juce::AudioBuffer<float> two (2, 128);
    two.clear();
    two.setSample (0, 0, 1.0f);
    two.setSample (1, 0, -1.0f);
    const auto out = run (processor, two);
    EXPECT_EQ (out.getSample (0, 0), outputGain());
    EXPECT_EQ (out.getSample (1, 0), -outputGain());
    EXPECT_NEAR (20.0 * std::log10 (outputGain()), -9.0, 1e-6);

    // A valid setting afterwards loads again.
    processor.speakerModel = SpeakerModel::QX6;
    CapturedStreams streams;
    processor.reloadIRFromInternalState();
    EXPECT_EQ (plugin_test::withoutGainLines (streams.log.str()), "loaded IR QX6_Natural_Bass_Full_Range_wav, lengh: 24000 samples\n");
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
    // Every load is installed: its gain line follows it.
    const std::regex loaded ("(loaded IR [^\n]*\nIR Gain: [+-][0-9]+\\.[0-9][0-9] dB\n){3}");
    EXPECT_TRUE (std::regex_match (streams.log.str(), loaded)) << streams.log.str();
    EXPECT_EQ (plugin_test::withoutGainLines (streams.log.str()),
               "loaded IR QX9_Natural_Bass_Minimum_Phase_wav, lengh: 800 samples\n"
               "loaded IR QX9_Natural_Bass_Minimum_Phase_wav, lengh: 800 samples\n"
               "loaded IR QX9_Linear_Minimum_Phase_wav, lengh: 4000 samples\n");
    EXPECT_EQ (streams.err.str(), "");
}

// The response resampled to the host rate sets both paths: the dry path is delayed by half its
// length, and the wet path is the convolution with it (gain-matched to the recorded response).
// Against references in double: the dry impulse arrives exactly L/2 samples late, and the wet
// output of a short input is its direct convolution with the resampled response, then the mix
// of the two over a fade, 9 dB down.
TEST (Processor, PathsFollowTheResponseResampledToTheHostRate)
{
    const struct
    {
        double rate;
        int block;
        int length; // of the 24000-sample, 96 kHz response at this rate
    } rows[] = { { 44100.0, 441, 11025 }, { 48000.0, 480, 12000 }, { 48000.0, 512, 12000 }, { 96000.0, 1000, 24000 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::to_string (row.rate) + " Hz, block " + std::to_string (row.block));
        VelmoraAudioProcessor processor;
        prepare (processor, row.rate, row.block);

        // Dry: an impulse comes out L/2 samples later, 9 dB down, nothing else does.
        processor.processingEnabled = false;
        run (processor, silence (2, row.block)); // the fade block, of silence
        const int delay = row.length / 2;
        const int blocks = delay / row.block + 2;
        juce::AudioBuffer<float> impulse (2, row.block);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, -0.5f);
        for (int b = 0; b < blocks; ++b)
        {
            const auto out = run (processor, b == 0 ? impulse : silence (2, row.block));
            for (int i = 0; i < row.block; ++i)
            {
                const int t = b * row.block + i;
                ASSERT_EQ (out.getSample (0, i), t == delay ? outputGain() : 0.0f) << "sample " << t;
                ASSERT_EQ (out.getSample (1, i), t == delay ? -0.5f * outputGain() : 0.0f) << "sample " << t;
            }
        }
    }

    // Wet against the direct convolution, and the fade into the delayed dry signal.
    for (const int block : { 480, 512 })
    {
        SCOPED_TRACE ("wet and fade, block " + std::to_string (block));
        const double rate = 48000.0;
        VelmoraAudioProcessor processor;
        prepare (processor, rate, block);
        const auto h = resampledResponse (processor, rate);
        ASSERT_EQ (h.size(), 12000u);
        const auto L = static_cast<std::uint64_t> (h.size());

        // The response's energy lies around its middle, as the dry delay does: the wet signal
        // runs past it before processing is switched off, and the dry one shows after the fade.
        const int fadeBlock = (static_cast<int> (L / 2) + 1500) / block, blocks = fadeBlock + 4;
        const auto x = noise (2, blocks * block, 77);
        double worst = 0, peak = 0, wetPeak = 0, dryPeak = 0;
        for (int b = 0; b < blocks; ++b)
        {
            juce::AudioBuffer<float> input (2, block);
            for (int ch = 0; ch < 2; ++ch)
                input.copyFrom (ch, 0, x, ch, b * block, block);
            processor.processingEnabled = b < fadeBlock;
            const auto out = run (processor, input);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const int t = b * block + i;
                    double wet = 0;
                    for (int k = 0; b <= fadeBlock && k <= t && k < static_cast<int> (L); ++k)
                        wet += static_cast<double> (h[static_cast<std::size_t> (k)]) * x.getSample (ch, t - k);
                    const double dry = t >= static_cast<int> (L / 2) ? x.getSample (ch, t - static_cast<int> (L / 2)) : 0.0;
                    const double fall = 1.0 - static_cast<double> (i) / block;
                    const double mixed = b < fadeBlock ? wet : b == fadeBlock ? wet * fall + dry * (1.0 - fall) : dry;
                    const double want = mixed * outputGain();
                    worst = std::max (worst, std::abs (out.getSample (ch, i) - want));
                    peak = std::max (peak, std::abs (want));
                    auto& pathPeak = b < fadeBlock ? wetPeak : dryPeak;
                    pathPeak = std::max (pathPeak, std::abs (want));
                }
        }
        EXPECT_GT (wetPeak, 0.1);
        EXPECT_GT (dryPeak, 0.1);
        EXPECT_LE (worst, 1e-5 * peak);
    }
}

// Hosts call with any number of samples up to the bound they prepared with (and some beyond it):
// far below it (1024 under 8192), splitting their cycles anywhere, one sample at a time, or none.
// Whatever the calls, the wet path is the direct convolution with no latency, the dry path the
// input half the response later, and a switch of processing fades between the two, aligned,
// over the call that sees it.
TEST (Processor, CallsOfAnyLengthKeepBothPathsInStep)
{
    const struct
    {
        int bound;
        int calls; // samples per call; 0 for pseudo-random lengths from 1 to 700
    } rows[] = { { 8192, 1024 }, { 512, 0 }, { 64, 1 } };
    const double rate = 48000.0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("bound " + std::to_string (row.bound) + ", calls " + std::to_string (row.calls));
        VelmoraAudioProcessor processor;
        useShortResponse (processor);
        prepare (processor, rate, row.bound);
        const auto h = resampledResponse (processor, rate);
        ASSERT_EQ (h.size(), 400u);
        const int delay = static_cast<int> (h.size() / 2);

        const int total = 9000;
        const auto x = noise (2, total, 21);
        juce::Random random (22);
        double worst = 0, peak = 0;
        int fades = 0;
        for (int start = 0, call = 0; start < total; ++call)
        {
            const int n = juce::jmin (total - start, row.calls > 0 ? row.calls : 1 + random.nextInt (700));
            // Processing on and off for stretches of a few thousand samples.
            const bool wasOn = processor.processingEnabled.load();
            processor.processingEnabled = (start / 2500) % 2 == 0;
            const bool fade = wasOn != processor.processingEnabled.load();
            fades += fade ? 1 : 0;
            // Calls without samples, which hosts send too, carry nothing: not even the switch.
            if (call % 3 == 0)
                run (processor, juce::AudioBuffer<float> (2, 0));
            juce::AudioBuffer<float> input (2, n);
            for (int ch = 0; ch < 2; ++ch)
                input.copyFrom (ch, 0, x, ch, start, n);
            const auto out = run (processor, input);
            const bool on = processor.processingEnabled.load();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const int t = start + i;
                    double wet = 0;
                    for (int k = 0; k <= t && k < static_cast<int> (h.size()); ++k)
                        wet += static_cast<double> (h[static_cast<std::size_t> (k)]) * x.getSample (ch, t - k);
                    const double dry = t >= delay ? x.getSample (ch, t - delay) : 0.0;
                    const double rising = static_cast<double> (i) / n;
                    const double mixed = ! fade ? (on ? wet : dry) : on ? wet * rising + dry * (1 - rising) : dry * rising + wet * (1 - rising);
                    const double want = mixed * outputGain();
                    worst = std::max (worst, std::abs (out.getSample (ch, i) - want));
                    peak = std::max (peak, std::abs (want));
                }
            start += n;
        }
        EXPECT_GE (fades, 3);
        EXPECT_GT (peak, 0.1);
        EXPECT_LE (worst, 1e-5 * peak);
    }
}

// Odd host settings never throw, crash or hang. A rate outside 8 kHz to 768 kHz, or a maximum
// block size below 1, is refused at once with one line on the error stream, and the audio then
// passes through untouched; any other block size is served, the engine choosing its own block.
// A later preparation with usable settings works as usual.
TEST (Processor, OddHostSettingsAreServedOrRefusedWithoutHarm)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double rate;
        int block;
        bool served;
    } rows[] = {
        { 0.0, 512, false },    { -48000.0, 512, false },  { nan, 512, false },     { inf, 512, false },
        { -inf, 512, false },   { 1.0, 512, false },       { 1e-300, 512, false },  { 7999.0, 512, false },
        { 768001.0, 512, false }, { 1e9, 512, false },     { 48000.0, 0, false },   { 48000.0, -1, false },
        { 48000.0, std::numeric_limits<int>::min(), false }, { 48000.0, 1, true },  { 192000.0, 1, true },
        { 44100.0, std::numeric_limits<int>::max(), true },  { 8000.0, 7, true },   { 768000.0, 64, true },
    };
    for (const auto& row : rows)
    {
        std::ostringstream label;
        label << row.rate << " Hz, block " << row.block;
        SCOPED_TRACE (label.str());
        VelmoraAudioProcessor processor;
        useShortResponse (processor);
        CapturedStreams streams;
        EXPECT_NO_THROW ({
            processor.setRateAndBufferSizeDetails (row.rate, row.block);
            processor.prepareToPlay (row.rate, row.block);
        });
        const auto input = noise (2, 300, 23);
        const auto out = run (processor, input);
        if (row.served)
        {
            EXPECT_EQ (streams.err.str(), "");
            EXPECT_GT (out.getMagnitude (0, 300), 0.0f);
            EXPECT_GT (std::abs (out.getSample (0, 299) - input.getSample (0, 299)), 0.0f) << "the wet path runs";
        }
        else
        {
            const std::regex refused ("Zorv Velmora: cannot run [^\n]*; the audio passes through unprocessed\n");
            EXPECT_TRUE (std::regex_match (streams.err.str(), refused)) << streams.err.str();
            expectEqual (out, input);
        }
        // The state's restore prepares again with the host's settings, and must not throw either.
        EXPECT_NO_THROW (plugin_test::restore (processor, "{\"processingEnabled\": true}"));

        prepare (processor, 48000.0, 512);
        Paths paths (processor, 48000.0, 512, 2);
        const auto block = noise (2, 512, 24);
        expectEqual (run (processor, block), paths.next (block, 'w'));
    }
}
} // namespace
