#include "zari.h"

// What a caller would write without the library.
void plain_add_product(const Zari32fc* a, const Zari32fc* b, Zari32fc* d, int n) {
  for (int i = 0; i < n; ++i) {
    d[i].re += a[i].re * b[i].re - a[i].im * b[i].im;
    d[i].im += a[i].re * b[i].im + a[i].im * b[i].re;
  }
}
