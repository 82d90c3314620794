/*
 * Supplies the one image every benchmark reads. BenchImage builds it on the first call and returns
 * the same buffer afterwards. When VERLOME_BENCH_IMAGE is set, LoadBenchImage reads the whole file
 * and decodes it with TurboJPEG into B,G,R rows. Otherwise MakeBenchImage builds a deterministic
 * 6000 x 4000 scene. A file that cannot be read ends the process rather than letting the run time
 * a different image.
 */
#include "BenchImage.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

void MakeBenchImage(TKelPixelBuffer& image, int width, int height) {
    image.SetFormat(PF_BGR24, Rect(0, 0, width, height));
    // The fixed seed gives the same noise on every run, so timings compare across runs.
    std::mt19937 random(20261215);
    std::normal_distribution<float> noise(0.0f, 4.0f);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image.PixelAddress(0, y);
        const float v = static_cast<float>(y) / static_cast<float>(height);
        for (int x = 0; x < width; ++x, p += 3) {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            // Sky above a tilted horizon, textured ground below it.
            const bool ground = v > 0.55f + 0.05f * u + 0.02f * std::sin(u * 40.0f);
            float r, g, b;
            if (ground) {
                // t stays within 0 to 1, so the ground channels keep within their 60-, 50- and
                // 20-wide bands before the noise is added.
                const float t = 0.5f + 0.5f * std::sin(u * 300.0f) * std::cos(v * 220.0f);
                r = 70 + 60 * t;
                g = 90 + 50 * t;
                b = 40 + 20 * t;
            } else {
                r = 90 + 100 * v;
                g = 140 + 80 * v;
                b = 220 + 30 * v;
            }
            // The same sample goes to all three channels, which makes it brightness noise.
            // Clamping keeps each channel within 0 to 255.
            const float n = noise(random);
            // p[0] is blue, to match the B,G,R layout of PF_BGR24.
            p[0] = static_cast<uint8_t>(std::clamp(b + n, 0.0f, 255.0f));
            p[1] = static_cast<uint8_t>(std::clamp(g + n, 0.0f, 255.0f));
            p[2] = static_cast<uint8_t>(std::clamp(r + n, 0.0f, 255.0f));
        }
    }
}

bool LoadBenchImage(TKelPixelBuffer& image, const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);

    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // Short-circuit order: the header gives the size, the buffer is sized, and then the decode
    // writes into Bits using Stride as its pitch. Any step that fails stops the rest and yields
    // false.
    bool ok = tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &width, &height,
                                  &subsampling, &colorspace) == 0 &&
              image.SetFormat(PF_BGR24, Rect(0, 0, width, height)) &&
              tjDecompress2(decoder, bytes.data(), bytes.size(), image.Bits, width, image.Stride,
                            height, TJPF_BGR, 0) == 0;
    tjDestroy(decoder);
    return ok;
}

const TKelPixelBuffer& BenchImage() {
    static TKelPixelBuffer image;
    // A null Bits means the image has not been built yet. Later calls skip straight to the return.
    if (image.Bits == nullptr) {
        const char* path = std::getenv("VERLOME_BENCH_IMAGE");
        if (path != nullptr && *path != '\0') {
            if (!LoadBenchImage(image, path)) {
                std::fprintf(stderr, "cannot read %s\n", path);
                std::exit(1);
            }
        } else {
            MakeBenchImage(image, 6000, 4000);
        }
    }
    return image;
}
