// Which factors of the mixed-radix engine have a dedicated radix pass in this build. Every pass
// listed here reads the stage twiddle table in the arrangement the plan builder writes for the
// factors up to 13 and fulfils the generic pass's contract (count 0: the final pass turning
// split-block rows into interleaved output); a factor without a row runs the generic pass.
#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

struct PassRow {
  int p;
  DftRadixPass fwd;
  DftRadixPass inv;
};

constexpr PassRow kPasses[] = {
    {2, ZB(ownscDftFwd_Fact2_32fc), ZB(ownscDftInv_Fact2_32fc)},
    {3, ZB(ownscDftFwd_Fact3_32fc), ZB(ownscDftInv_Fact3_32fc)},
    {4, ZB(ownscDftFwd_Fact4_32fc), ZB(ownscDftInv_Fact4_32fc)},
    {5, ZB(ownscDftFwd_Fact5_32fc), ZB(ownscDftInv_Fact5_32fc)},
    {6, ZB(ownscDftFwd_Fact6_32fc), ZB(ownscDftInv_Fact6_32fc)},
    {7, ZB(ownscDftFwd_Fact7_32fc), ZB(ownscDftInv_Fact7_32fc)},
    {11, ZB(ownscDftFwd_Fact11_32fc), ZB(ownscDftInv_Fact11_32fc)},
    {13, ZB(ownscDftFwd_Fact13_32fc), ZB(ownscDftInv_Fact13_32fc)},
};

}  // namespace

DftRadixPass ZB(ownsDftRadixPass)(int p, int inverse) {
  for (const PassRow& row : kPasses)
    if (row.p == p) return inverse ? row.inv : row.fwd;
  return nullptr;
}

ZARI_BUILD_END
