#include "Delay.h"
#include "SimpleMultichannelDelay.h"
#include "support/plugin_test.h"

#include <gtest/gtest.h>

namespace
{
using plugin_test::CapturedStreams;

TEST (Delay, OutputIsTheInputOfDelayStepsEarlier)
{
    for (const std::uint64_t d : { 0u, 1u, 7u, 4095u })
    {
        stk::Delay line (d, 4095);
        for (int t = 0; t < 10000; ++t)
        {
            const float x = static_cast<float> (t + 1);
            const float expected = t >= static_cast<int> (d) ? static_cast<float> (t + 1 - static_cast<int> (d)) : 0.0f;
            ASSERT_EQ (line.tick (x), expected) << "delay " << d << " step " << t;
        }
    }
}

TEST (Delay, ConstructionAndSetDelayReportOutOfRangeRequests)
{
    {
        CapturedStreams streams;
        stk::Delay line (0, 4095);
        EXPECT_EQ (streams.err.str(), "");
        EXPECT_EQ (line.getMaximumDelay(), 4095u);
    }
    {
        CapturedStreams streams;
        stk::Delay line (10, 5);
        EXPECT_EQ (streams.err.str(), "Delay::Delay: maxDelay must be > than delay argument!\n"
                                      "Delay::setDelay: argument (10) greater than maximum!\n");
        // The refused delay leaves the line at delay 0: output is the input.
        EXPECT_EQ (line.getDelay(), 0u);
        EXPECT_EQ (line.tick (3.0f), 3.0f);
    }
    {
        stk::Delay line (2, 4);
        CapturedStreams streams;
        line.setDelay (5);
        EXPECT_EQ (streams.err.str(), "Delay::setDelay: argument (5) greater than maximum!\n");
        EXPECT_EQ (line.getDelay(), 2u);
        line.setDelay (4);
        EXPECT_EQ (line.getDelay(), 4u);
    }
}

TEST (Delay, GrowingTheRingKeepsHistoryAndReadsTheNewZerosInTurn)
{
    // Ring of 4 entries, delay 3; grow to 8 entries and lengthen the delay to 5.
    stk::Delay line (3, 3);
    for (int t = 1; t <= 6; ++t)
        line.tick (static_cast<float> (t));
    line.setMaximumDelay (7);
    EXPECT_EQ (line.getMaximumDelay(), 7u);
    line.setMaximumDelay (2); // never shrinks
    EXPECT_EQ (line.getMaximumDelay(), 7u);
    line.setDelay (5);
    // History at the new distance comes from the old ring positions and the appended zeros.
    std::vector<float> out;
    for (int t = 7; t <= 14; ++t)
        out.push_back (line.tick (static_cast<float> (t)));
    // Ring after 6 ticks: [5 6 3 4], write position 2; grown: [5 6 3 4 0 0 0 0], read position
    // 2 - 5 + 8 = 5. The three appended zeros come out first, then the input of 5 steps earlier.
    const std::vector<float> expected { 0, 0, 0, 5, 6, 7, 8, 9 };
    EXPECT_EQ (out, expected);
}

TEST (SimpleMultichannelDelay, DelaysEveryChannelAcrossBlocks)
{
    SimpleMultichannelDelay delay;
    delay.setDelay (300);
    const auto input = plugin_test::noise (2, 1000, 1);
    juce::AudioBuffer<float> out (2, 1000);
    for (int start = 0; start < 1000; start += 128)
    {
        const int n = std::min (128, 1000 - start);
        juce::AudioBuffer<float> block (2, n);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);
        delay.process (block);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int t = 0; t < 1000; ++t)
            ASSERT_EQ (out.getSample (ch, t), t < 300 ? 0.0f : input.getSample (ch, t - 300)) << ch << " " << t;
}

TEST (SimpleMultichannelDelay, RingsGrowOnlyWhenTheDelayNeedsIt)
{
    struct Case
    {
        std::uint64_t delay;
        std::uint64_t ringAfter; // entries
    };
    // Each row runs on a fresh delay, then a second delay of 100 follows on the same lines.
    const Case cases[] = { { 0, 4096 }, { 4094, 4096 }, { 4095, 4097 }, { 6000, 6002 } };
    for (const auto& c : cases)
    {
        SimpleMultichannelDelay delay;
        juce::AudioBuffer<float> block (2, 16);
        block.clear();
        CapturedStreams streams;
        delay.setDelay (c.delay);
        delay.process (block);
        ASSERT_EQ (delay.getLines().size(), 2u);
        for (const auto& line : delay.getLines())
            EXPECT_EQ (line.getMaximumDelay() + 1, c.ringAfter) << c.delay;
        delay.setDelay (100);
        delay.process (block);
        for (const auto& line : delay.getLines())
        {
            EXPECT_EQ (line.getMaximumDelay() + 1, c.ringAfter) << c.delay;
            EXPECT_EQ (line.getDelay(), 100u);
        }
        EXPECT_EQ (streams.err.str(), "") << "a change of delay never fails";
    }
}

TEST (SimpleMultichannelDelay, LinesFollowTheChannelCount)
{
    SimpleMultichannelDelay delay;
    delay.setDelay (2);
    juce::AudioBuffer<float> two (2, 4);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            two.setSample (ch, i, static_cast<float> (10 * ch + i + 1));
    delay.process (two);

    // A third channel gets a fresh line with the stored delay; the old lines keep their history.
    juce::AudioBuffer<float> three (3, 2);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 2; ++i)
            three.setSample (ch, i, 100.0f);
    delay.process (three);
    ASSERT_EQ (delay.getLines().size(), 3u);
    EXPECT_EQ (three.getSample (0, 0), 3.0f);
    EXPECT_EQ (three.getSample (1, 1), 14.0f);
    EXPECT_EQ (three.getSample (2, 0), 0.0f);
    EXPECT_EQ (three.getSample (2, 1), 0.0f);

    // One channel destroys lines 2 and 3; a channel-less buffer keeps no lines.
    juce::AudioBuffer<float> one (1, 1);
    one.clear();
    delay.process (one);
    EXPECT_EQ (delay.getLines().size(), 1u);
    EXPECT_EQ (one.getSample (0, 0), 100.0f);
    juce::AudioBuffer<float> none;
    delay.process (none);
    EXPECT_TRUE (delay.getLines().empty());
}
} // namespace
