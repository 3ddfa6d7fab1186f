// Byte maps: blurring or resampling one 320 x 200 map of bytes into another, and a frame
// multiplied by one as it is copied.
#include "gfx/gfx.h"
#include "kernels/pixel_math.h"
#include "kernels/vector_kernels.h"

namespace orvik {

void CopyMaskedFrame(uint32_t* frame, const uint32_t* picture, const uint8_t* mask) {
  // MaskFrame's two paths give the same bytes; this takes the vector one either way.
  if (const VectorKernels* vector = Vector()) {
    vector->copyMasked(frame, picture, mask);
    return;
  }
  CopyMaskedPlain(frame, picture, mask);
}

void BlurByteMap(uint8_t* map, const uint8_t* source, uint8_t dim) {
  if (const VectorKernels* vector = Vector()) {
    vector->blurBytes(map, source, dim);
    return;
  }
  BlurBytesPlain(map, source, dim);
}

void ResampleByteMap(uint8_t* target, const uint8_t* source, const int32_t* columns,
                     const int32_t* rows) {
  if (const VectorKernels* vector = Vector()) {
    vector->resampleBytes(target, source, columns, rows);
    return;
  }
  ResampleBytesPlain(target, source, columns, rows);
}

}  // namespace orvik
