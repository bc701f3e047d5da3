#pragma once

namespace quillora {

// PerlinNoise in its plain form: the lattice cell by floating remainder at every magnitude and the
// gradients by a switch on the hash. PerlinNoise computes the same bits more cheaply; this one is kept
// so that the two can be compared.
float PerlinNoiseReference(float x, float y);

}  // namespace quillora
