#include "PluginProcessor.h"
#include "support/plugin_test.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
using plugin_test::CapturedStreams;

struct Response
{
    const char* name;
    int frames;
    int peak;
};

// Frames and main-peak position of every embedded response.
const Response responses[] = {
    { "QX4_Linear_Full_Range_wav", 24000, 12000 },         { "QX4_Linear_Linear_500Hz_wav", 5000, 500 },
    { "QX4_Linear_Minimum_Phase_wav", 5000, 1000 },        { "QX4_Natural_Bass_Full_Range_wav", 24000, 12000 },
    { "QX4_Natural_Bass_Linear_500Hz_wav", 5000, 500 },    { "QX4_Natural_Bass_Minimum_Phase_wav", 400, 200 },
    { "QX6_Linear_Full_Range_wav", 24000, 12000 },         { "QX6_Linear_Linear_500Hz_wav", 5000, 500 },
    { "QX6_Linear_Minimum_Phase_wav", 3000, 1000 },        { "QX6_Natural_Bass_Full_Range_wav", 24000, 12000 },
    { "QX6_Natural_Bass_Linear_500Hz_wav", 5000, 500 },    { "QX6_Natural_Bass_Minimum_Phase_wav", 2000, 200 },
    { "QX8_Linear_Full_Range_wav", 30000, 15000 },         { "QX8_Linear_Linear_500Hz_wav", 10000, 500 },
    { "QX8_Linear_Minimum_Phase_wav", 5000, 1000 },        { "QX8_Natural_Bass_Full_Range_wav", 30000, 15000 },
    { "QX8_Natural_Bass_Linear_500Hz_wav", 10000, 500 },   { "QX8_Natural_Bass_Minimum_Phase_wav", 400, 200 },
    { "QX9_Linear_Full_Range_wav", 30000, 15000 },         { "QX9_Linear_Linear_500Hz_wav", 10000, 500 },
    { "QX9_Linear_Minimum_Phase_wav", 4000, 800 },         { "QX9_Natural_Bass_Full_Range_wav", 30000, 15000 },
    { "QX9_Natural_Bass_Linear_500Hz_wav", 6000, 500 },    { "QX9_Natural_Bass_Minimum_Phase_wav", 800, 200 },
};

std::uint32_t u32 (const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t (p[3]) << 24); }
std::uint16_t u16 (const unsigned char* p) { return static_cast<std::uint16_t> (p[0] | (p[1] << 8)); }

TEST (Catalogue, EveryResponseHasTheExactLayoutPeakAndGain)
{
    for (const auto& r : responses)
    {
        SCOPED_TRACE (r.name);
        int size = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*> (BinaryData::getNamedResource (r.name, size));
        ASSERT_NE (bytes, nullptr);
        ASSERT_EQ (size, 44 + 4 * r.frames);

        EXPECT_EQ (std::memcmp (bytes, "RIFF", 4), 0);
        EXPECT_EQ (u32 (bytes + 4), 36u + 4u * static_cast<std::uint32_t> (r.frames));
        EXPECT_EQ (std::memcmp (bytes + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ (u32 (bytes + 16), 16u);
        EXPECT_EQ (u16 (bytes + 20), 1u);
        EXPECT_EQ (u16 (bytes + 22), 1u);
        EXPECT_EQ (u32 (bytes + 24), 96000u);
        EXPECT_EQ (u32 (bytes + 28), 384000u);
        EXPECT_EQ (u16 (bytes + 32), 4u);
        EXPECT_EQ (u16 (bytes + 34), 32u);
        EXPECT_EQ (std::memcmp (bytes + 36, "data", 4), 0);
        EXPECT_EQ (u32 (bytes + 40), 4u * static_cast<std::uint32_t> (r.frames));

        double sum = 0.0, peak = 0.0;
        int peakAt = -1;
        for (int i = 0; i < r.frames; ++i)
        {
            const double v = static_cast<std::int32_t> (u32 (bytes + 44 + 4 * i)) / 2147483648.0;
            sum += v;
            if (std::abs (v) > peak)
            {
                peak = std::abs (v);
                peakAt = i;
            }
        }
        EXPECT_EQ (peakAt, r.peak);
        EXPECT_GE (peak, 0.60);
        EXPECT_LE (peak, 1.0);
        EXPECT_GE (sum, 0.83);
        EXPECT_LE (sum, 1.07);
    }
}

TEST (Catalogue, NamedResourceLookupRefusesWhatIsNotListed)
{
    const char* missing[] = { nullptr, "", "QX4_Natural_Bass_Full_Range", "QX4_Natural_Bass_Full_Range_wa",
                              "qx4_natural_bass_full_range_wav", "UNKNOWN_SPEAKER_MODEL_Linear_Full_Range_wav" };
    for (const auto* name : missing)
    {
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name ? name : "(null)");
        EXPECT_EQ (size, 0);
    }
}

TEST (Catalogue, EverySettingLoadsItsOwnResponse)
{
    VelmoraAudioProcessor processor;
    std::set<std::vector<float>> seen;
    for (int s = 0; s < 4; ++s)
        for (int b = 0; b < 2; ++b)
            for (int p = 0; p < 3; ++p)
            {
                processor.speakerModel = static_cast<SpeakerModel> (s);
                processor.bassModel = static_cast<BassModel> (b);
                processor.phaseModel = static_cast<PhaseModel> (p);
                const auto name = format (processor.speakerModel.load()) + "_" + format (processor.bassModel.load()) + "_"
                                  + format (processor.phaseModel.load()) + "_wav";
                SCOPED_TRACE (name);
                const auto* row = std::find_if (std::begin (responses), std::end (responses),
                                                [&] (const Response& r) { return name == r.name; });
                ASSERT_NE (row, std::end (responses));

                CapturedStreams streams;
                const auto [ir, rate] = processor.getCurrentIR();
                EXPECT_EQ (streams.log.str(), "loaded IR " + name + ", lengh: " + std::to_string (row->frames) + " samples\n");
                EXPECT_EQ (streams.err.str(), "");
                ASSERT_EQ (ir.getNumChannels(), 1);
                ASSERT_EQ (ir.getNumSamples(), row->frames);
                EXPECT_EQ (rate, 96000.0);
                // Full scale is 1.0: the main peak stands where the table says.
                const auto* samples = ir.getReadPointer (0);
                const auto peak = std::max_element (samples, samples + row->frames,
                                                    [] (float a, float b) { return std::abs (a) < std::abs (b); });
                EXPECT_EQ (peak - samples, row->peak);
                EXPECT_GE (std::abs (*peak), 0.6f);
                seen.insert (std::vector<float> (samples, samples + row->frames));
            }
    EXPECT_EQ (seen.size(), 24u) << "no two settings share a response";
}

TEST (Catalogue, AnUnknownSettingGivesTheFailureResult)
{
    VelmoraAudioProcessor processor;
    processor.bassModel = static_cast<BassModel> (5);
    CapturedStreams streams;
    const auto [ir, rate] = processor.getCurrentIR();
    EXPECT_EQ (streams.err.str(), "Failed to load internal IR named QX4_UNKNOWN_BASS_MODEL_Full_Range_wav\n");
    EXPECT_EQ (streams.log.str(), "");
    EXPECT_EQ (ir.getNumChannels(), 0);
    EXPECT_EQ (ir.getNumSamples(), 0);
    EXPECT_EQ (rate, 0.0);
}
} // namespace
