#include "Models.h"

#include <gtest/gtest.h>

namespace
{
TEST (Models, ParseReadsTheFirstWordExactlyAndFallsBackOtherwise)
{
    EXPECT_EQ (parse<PhaseModel> ("  Linear_500Hz further"), PhaseModel::Linear_500Hz);
    EXPECT_EQ (parse<PhaseModel> ("\t\n\v\f\rMinimum_Phase"), PhaseModel::Minimum_Phase);
    EXPECT_EQ (parse<BassModel> ("Natural_Bass"), BassModel::Natural_Bass);
    EXPECT_EQ (parse<SpeakerModel> ("QX9\n"), SpeakerModel::QX9);

    // Fallbacks: the bass alignment falls back to Linear, the others to their first value.
    EXPECT_EQ (parse<BassModel> ("linear"), BassModel::Linear);
    EXPECT_EQ (parse<BassModel> ("natural_bass"), BassModel::Linear);
    EXPECT_EQ (parse<BassModel> ("UNKNOWN_BASS_MODEL"), BassModel::Linear);
    EXPECT_EQ (parse<BassModel> (""), BassModel::Linear);
    EXPECT_EQ (parse<PhaseModel> ("UNKNOWN_PHASE_MODEL"), PhaseModel::Full_Range);
    EXPECT_EQ (parse<PhaseModel> ("Linear_500Hz_"), PhaseModel::Full_Range);
    EXPECT_EQ (parse<SpeakerModel> ("QX5"), SpeakerModel::QX4);
    EXPECT_EQ (parse<SpeakerModel> ("Kelm X9"), SpeakerModel::QX4);
    EXPECT_EQ (parse<SpeakerModel> (std::string ("QX8\0QX9", 7)), SpeakerModel::QX4);
    EXPECT_EQ (parse<SpeakerModel> ("   "), SpeakerModel::QX4);
}

TEST (Models, FormatGivesTheTableTextAndUnknownOutsideIt)
{
    EXPECT_EQ (format (SpeakerModel::QX8), "QX8");
    EXPECT_EQ (format (BassModel::Natural_Bass), "Natural_Bass");
    EXPECT_EQ (format (PhaseModel::Linear_500Hz), "Linear_500Hz");
    EXPECT_EQ (format (static_cast<SpeakerModel> (4)), "UNKNOWN_SPEAKER_MODEL");
    EXPECT_EQ (format (static_cast<SpeakerModel> (-1)), "UNKNOWN_SPEAKER_MODEL");
    EXPECT_EQ (format (static_cast<BassModel> (2)), "UNKNOWN_BASS_MODEL");
    EXPECT_EQ (format (static_cast<PhaseModel> (0x7fffffff)), "UNKNOWN_PHASE_MODEL");
}

template <typename Model>
void expectRoundTrip (int count)
{
    for (int i = 0; i < count; ++i)
        EXPECT_EQ (parse<Model> (format (static_cast<Model> (i))), static_cast<Model> (i)) << i;
}

TEST (Models, FormatThenParseKeepsEveryValue)
{
    expectRoundTrip<SpeakerModel> (4);
    expectRoundTrip<BassModel> (2);
    expectRoundTrip<PhaseModel> (3);
    static_assert (sizeof (SpeakerModel) == 4 && sizeof (BassModel) == 4 && sizeof (PhaseModel) == 4);
}
} // namespace
