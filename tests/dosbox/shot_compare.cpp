// shot_compare: DOSBox screenshots of the planar screen against frames of the native program.
//
//   shot_compare SHOT.png FRAME.png...
//   shot_compare --digest PICTURE.png...
//   shot_compare --digest-frames WIDTHxHEIGHT < FRAMES
//
// DOSBox shows each of the 320 pixels of a row twice (640 x 400); the native frames are 320 x 400.
// The native frames turn the DAC's 6-bit components into 8 bits; DOSBox under Xvfb draws in
// 16-bit colour, which keeps 5 bits of red and blue. So the pictures are compared in 5 bits of red
// and blue and 6 of green, which either machine's colours give the same way. The first form
// prints the frame that matches and ends with 0, or the closest frame with the number of pixels
// that differ and ends with 1. The second prints, for each picture, a digest of its 320 x 400
// pixels in those bits (of a DOSBox shot, every second pixel of a row), "plain" for a picture of
// one colour or else "picture", and its name: a shot and a frame that show the same have the
// same digest. Either ends with 2 when a file cannot be read. The third reads 8-bit RGB frames
// of that size one after another (a video decoded by ffmpeg -f rawvideo -pix_fmt rgb24) and
// prints the same for each, named by its number from 1.
#include <png.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

std::optional<Picture> Read(const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture p;
  p.width = int(image.width);
  p.height = int(image.height);
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return std::nullopt;
  return p;
}

// Pixel (x, y) in 5 bits of red, 6 of green and 5 of blue.
uint32_t Dac(const Picture& p, int x, int y) {
  const uint8_t* c = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
  return uint32_t(c[0] >> 3) << 11 | uint32_t(c[1] >> 2) << 5 | uint32_t(c[2] >> 3);
}

// Pixels of the shot that differ from the frame, or -1 when the sizes do not fit together.
long Differences(const Picture& shot, const Picture& frame) {
  if (shot.height != frame.height || shot.width != 2 * frame.width) return -1;
  long differ = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t want = Dac(frame, x, y);
      differ += Dac(shot, 2 * x, y) != want || Dac(shot, 2 * x + 1, y) != want;
    }
  }
  return differ;
}

}  // namespace

// FNV-1a over the pixels in those bits, a DOSBox shot read at every second pixel of a row.
void PrintDigest(const Picture& p, const std::string& name) {
  const int step = p.width >= 640 ? 2 : 1;
  uint64_t digest = 0xCBF29CE484222325u;
  uint32_t first = Dac(p, 0, 0);
  bool oneColour = true;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; x += step) {
      const uint32_t c = Dac(p, x, y);
      oneColour = oneColour && c == first;
      for (int shift = 0; shift < 16; shift += 8) {
        digest = (digest ^ ((c >> shift) & 0xFF)) * 0x100000001B3u;
      }
    }
  }
  std::printf("%016llx %s %s\n", static_cast<unsigned long long>(digest),
              oneColour ? "plain" : "picture", name.c_str());
}

int Digest(int count, char** paths) {
  for (int i = 0; i < count; ++i) {
    const std::optional<Picture> p = Read(paths[i]);
    if (!p) {
      std::fprintf(stderr, "shot_compare: cannot read %s\n", paths[i]);
      return 2;
    }
    PrintDigest(*p, paths[i]);
  }
  return 0;
}

int DigestFrames(const char* size) {
  Picture p;
  if (std::sscanf(size, "%dx%d", &p.width, &p.height) != 2 || p.width <= 0 || p.height <= 0 ||
      p.width > 4096 || p.height > 4096) {
    std::fprintf(stderr, "shot_compare: no frame size in '%s'\n", size);
    return 2;
  }
  p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
  for (long n = 1; std::fread(p.rgb.data(), 1, p.rgb.size(), stdin) == p.rgb.size(); ++n) {
    PrintDigest(p, std::to_string(n));
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--digest") return Digest(argc - 2, argv + 2);
  if (argc == 3 && std::string(argv[1]) == "--digest-frames") return DigestFrames(argv[2]);
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: shot_compare SHOT.png FRAME.png... | --digest PICTURE.png... |\n"
                 "       --digest-frames WIDTHxHEIGHT < FRAMES\n");
    return 2;
  }
  const std::optional<Picture> shot = Read(argv[1]);
  if (!shot) {
    std::fprintf(stderr, "shot_compare: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string closest;
  long fewest = -1;
  for (int i = 2; i < argc; ++i) {
    const std::optional<Picture> frame = Read(argv[i]);
    if (!frame) {
      std::fprintf(stderr, "shot_compare: cannot read %s\n", argv[i]);
      return 2;
    }
    const long differ = Differences(*shot, *frame);
    if (differ == 0) {
      std::printf("%s matches %s\n", argv[1], argv[i]);
      return 0;
    }
    if (differ > 0 && (fewest < 0 || differ < fewest)) {
      fewest = differ;
      closest = argv[i];
    }
  }
  if (fewest < 0) {
    std::printf("%s: %dx%d fits none of the frames\n", argv[1], shot->width, shot->height);
  } else {
    std::printf("%s matches no frame; closest %s, %ld pixels differ\n", argv[1], closest.c_str(),
                fewest);
  }
  return 1;
}
