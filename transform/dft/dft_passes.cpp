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
    {0, nullptr, nullptr},  // no factor is 0: keeps the table non-empty until passes are listed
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
