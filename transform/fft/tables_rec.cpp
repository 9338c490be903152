// Recombination tables of the real FFTs: the twiddles W^k = (c_k, -s_k), k up to N/4, that
// pair bin k with bin N/2 - k. The forward single-level table stores them pre-scaled as
// (0.5*c_k, 0.5 - 0.5*s_k). From the two-level threshold T on, both tables hold a fine part of
// B plain twiddles and a coarse part of N/(4B), so the table grows with sqrt(N) instead of N.
#include <cstdint>

#include "core/build.h"
#include "api.h"
#include "fft/tables_common.h"

ZARI_BUILD_BEGIN
namespace {

enum class Layout { interleaved, split2, swapped2, swapped_split4 };

struct RecForm {
  Layout layout;
  int first_k;  // 1: steps k = 1..Q; 0: k = 0..Q-1
  int threshold_order;
  int fine;  // B
};

#if defined(ZARI_BUILD_SSE3)
constexpr RecForm kRec64 = {Layout::interleaved, 0, 18, 512};
constexpr RecForm kRec32 = {Layout::swapped_split4, 1, 18, 1024};
#elif defined(ZARI_BUILD_SSE42)
constexpr RecForm kRec64 = {Layout::split2, 1, 19, 512};
constexpr RecForm kRec32 = {Layout::swapped2, 1, 21, 1024};
#else  // sse3m and the 256-bit builds
constexpr RecForm kRec64 = {Layout::split2, 1, 17, 512};
constexpr RecForm kRec32 = {Layout::swapped2, 1, 19, 1024};
#endif

// Entry k of one table. The float builders round the forward entry once from double.
template <class T>
struct Entry {
  const T* S;
  int64_t Q, e;
  bool forward;
  void at(int64_t k, T* re, T* im) const {
    const T c = S[(Q - k) * e], s = S[k * e];
    if (forward) {
      *re = T(0.5) * c;
      *im = T(0.5 - 0.5 * double(s));
    } else {
      *re = c;
      *im = -s;
    }
  }
};

// Writes `count` steps starting at k0 in the layout; returns the element behind them.
template <class T>
T* write_steps(const Entry<T>& E, Layout layout, int64_t k0, int64_t count, T* out) {
  T re[4], im[4];
  switch (layout) {
    case Layout::interleaved:
      for (int64_t k = k0; k < k0 + count; ++k, out += 2) E.at(k, out, out + 1);
      break;
    case Layout::split2:
      for (int64_t k = k0; k < k0 + count; k += 2, out += 4) {
        E.at(k, &re[0], &im[0]);
        E.at(k + 1, &re[1], &im[1]);
        out[0] = re[0], out[1] = re[1], out[2] = im[0], out[3] = im[1];
      }
      break;
    case Layout::swapped2:
      for (int64_t k = k0; k < k0 + count; k += 2, out += 4) {
        E.at(k, &re[0], &im[0]);
        E.at(k + 1, &re[1], &im[1]);
        out[0] = re[1], out[1] = im[1], out[2] = re[0], out[3] = im[0];
      }
      break;
    case Layout::swapped_split4:
      for (int64_t k = k0; k < k0 + count; k += 4, out += 8) {
        for (int i = 0; i < 4; ++i) E.at(k + i, &re[i], &im[i]);
        out[0] = re[1], out[1] = re[0], out[2] = re[3], out[3] = re[2];
        out[4] = im[1], out[5] = im[0], out[6] = im[3], out[7] = im[2];
      }
      break;
  }
  return out;
}

template <class T>
void* rec_table(const RecForm& f, bool forward, int m, const T* S, int mb, T* dst) {
  const int64_t N = int64_t(1) << m, Q = N / 4, e = int64_t(1) << (mb - m);
  int64_t entries;
  if (m >= f.threshold_order) {
    const Entry<T> plain = {S, Q, e, false};
    write_steps(plain, f.layout, f.first_k, f.fine, dst);
    T* coarse = static_cast<T*>(tables::advance(dst, 8192));
    for (int64_t j = 0; j < N / (4 * f.fine); ++j) plain.at(f.fine * j, coarse + 2 * j, coarse + 2 * j + 1);
    entries = f.fine + N / (4 * f.fine);
  } else if (N > 8) {
    write_steps(Entry<T>{S, Q, e, forward}, f.layout, f.first_k, Q, dst);
    entries = Q;
  } else {
    write_steps(Entry<T>{S, Q, e, forward}, Layout::interleaved, 0, Q, dst);
    // The sse3 double step (k from 0) reserves a single entry below order 3.
    entries = f.first_k == 0 && N <= 4 ? 1 : 2;
  }
  return tables::align64(dst + 2 * entries);
}

}  // namespace

void* ZOWNS(initTabTwdRealRec_64f)(int m, const double* sine, int mb, double* dst) {
  return rec_table(kRec64, true, m, sine, mb, dst);
}
void* ZOWNS(initTabTwdCcsRec_64f)(int m, const double* sine, int mb, double* dst) {
  return rec_table(kRec64, false, m, sine, mb, dst);
}
void* ZOWNS(initTabTwdRealRec_32f)(int m, const float* sine, int mb, float* dst) {
  return rec_table(kRec32, true, m, sine, mb, dst);
}
void* ZOWNS(initTabTwdCcsRec_32f)(int m, const float* sine, int mb, float* dst) {
  return rec_table(kRec32, false, m, sine, mb, dst);
}

ZARI_BUILD_END
