// The hooks every sine and cosine kernel calls for an infinite element, after storing the
// default NaN to dst[index]; the kernel reads dst[index] back, so a hook may replace it.
// Build-independent: the library's own hooks do nothing, and a program that defines these
// functions itself (a test that records the calls, say) replaces them at link time.
#ifndef ZARI_VM_ERROR_HOOK_H
#define ZARI_VM_ERROR_HOOK_H

namespace zari {

void own_zari_sError(int status, int index, const float* src1, const float* src2, float* dst1,
                     float* dst2, const int* nameWord);
void own_zari_dError(int status, int index, const double* src1, const double* src2,
                     double* dst1, double* dst2, const int* nameWord);

}  // namespace zari

#endif
