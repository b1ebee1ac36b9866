#include "app/video_encoding.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "app/frame_grid.h"
#include "app/libav.h"

namespace app {

namespace {

// H.264 for every player: x264's veryfast preset tuned for flat, sharp pictures, at a quality
// that keeps this material visually lossless. A key frame every two seconds.
const VideoEncoding kH264 = {
    .container = "mp4",
    .videoCodec = "libx264",
    .layout = PlaneLayout::kYuv420,
    .chunkFrames = 140,
    .keyFramesOnly = false,
    .videoOptions = {{"preset", "veryfast"}, {"tune", "animation"}, {"crf", "16"}},
    // Its lookahead, B-frames, references and their half-pixel planes: some 56 MB at 960 x 720.
    .heldFrames = 54,
    // Above some 5K: no lookahead and no B-frames, the same quality in a larger file, and a
    // quarter of the memory (some 620 MB at 7680 x 4320).
    .leanOptions = {{"x264-params", "rc-lookahead=0:bframes=0"}},
    .leanHeldFrames = 12,
    .audioCodec = "aac",
    .audioBitRate = 192000,
    // At this rate ffmpeg's fast coder sounds as good as its two-loop one (better, say its
    // authors) for well under half the work.
    .audioOptions = {{"aac_coder", "fast"}},
    // The index in front, so that a player can start before the whole file has arrived.
    .containerOptions = {{"movflags", "+faststart"}},
};

// Lossless FFV1 in its third version: slices with checksums, so that damage stays local, and
// every frame a key frame (a file 0.4 % larger for this material), so that a picture shown for
// several frames is encoded once. Its Golomb-Rice coder is a third faster than the range coder,
// for a file twice as large. The encoder chooses the slices: four up to some 3.7 million pixels
// a slice (960 x 720 and far beyond), more where one would be larger (7680 x 4320 takes nine);
// a fixed four fails there.
const VideoEncoding kFfv1 = {
    .container = "matroska",
    .videoCodec = "ffv1",
    .layout = PlaneLayout::kBgr0,
    .chunkFrames = 70,
    .keyFramesOnly = true,
    .videoOptions = {{"level", "3"}, {"slicecrc", "1"}, {"coder", "rice"}},
    // Its output buffer, zeroed, of some 39 pictures (108 MB at 960 x 720), the picture, its rows.
    .heldFrames = 42,
    .leanOptions = {},
    .leanHeldFrames = 18,  // measured at 7680 x 4320: its output buffer grows with the picture
    .audioCodec = "flac",
    .audioBitRate = 0,  // lossless
    .audioOptions = {},
    .containerOptions = {},
};

}  // namespace

VideoEncoding EncodingFor(VideoKind kind, int width, int height) {
  VideoEncoding encoding = kind == VideoKind::kFfv1 ? kFfv1 : kH264;
  if (size_t(encoding.heldFrames) * PictureBytes(encoding, width, height) > kEncoderMemory) {
    encoding.videoOptions.insert(encoding.videoOptions.end(), encoding.leanOptions.begin(),
                                 encoding.leanOptions.end());
    encoding.heldFrames = encoding.leanHeldFrames;
  }
  return encoding;
}

size_t EncoderMemoryBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return kEncoderMemory;
  return std::clamp(size_t(pages) * size_t(pageSize) / 8, kEncoderMemory, kEncoderMemoryMost);
}

int EncoderWorkers(const VideoEncoding& encoding, int width, int height) {
  const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
  const size_t each = size_t(encoding.heldFrames) * PictureBytes(encoding, width, height);
  return std::clamp(int(EncoderMemoryBudget() / std::max<size_t>(each, 1)), 1, processors);
}

size_t PictureBytes(const VideoEncoding& encoding, int width, int height) {
  const size_t pixels = size_t(width) * size_t(height);
  return encoding.layout == PlaneLayout::kYuv420 ? pixels * 3 / 2 : pixels * 4;
}

void CodecContextFree::operator()(AVCodecContext* context) const {
  Av().avcodec_free_context(&context);
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, text, sizeof text);
  return text;
}

namespace {

CodecContext Open(const char* name, const std::vector<CodecOption>& options,
                  const std::function<void(AVCodecContext*, const AVCodec*)>& setUp,
                  std::string* error) {
  if (!LoadLibav(error)) return nullptr;
  // The libraries' notes stay off the terminal; their errors still show.
  static const bool quiet = (Av().av_log_set_level(AV_LOG_ERROR), true);
  (void)quiet;
  const AVCodec* codec = Av().avcodec_find_encoder_by_name(name);
  if (!codec) {
    *error = std::string("this ffmpeg (libavcodec) has no ") + name + " encoder";
    return nullptr;
  }
  CodecContext context(Av().avcodec_alloc_context3(codec));
  if (!context) {
    *error = "out of memory";
    return nullptr;
  }
  setUp(context.get(), codec);
  // Every container here keeps the codec's set-up in its header.
  context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER | AV_CODEC_FLAG_BITEXACT;
  AVDictionary* dictionary = nullptr;
  for (const CodecOption& o : options) Av().av_dict_set(&dictionary, o.name, o.value, 0);
  const int rc = Av().avcodec_open2(context.get(), codec, &dictionary);
  Av().av_dict_free(&dictionary);
  if (rc < 0) {
    *error = std::string("cannot open the ") + name + " encoder: " + AvError(rc);
    return nullptr;
  }
  return context;
}

}  // namespace

CodecContext OpenVideoEncoder(const VideoEncoding& encoding, int width, int height,
                              std::string* error) {
  return Open(
      encoding.videoCodec, encoding.videoOptions,
      [&](AVCodecContext* c, const AVCodec*) {
        c->width = width;
        c->height = height;
        c->pix_fmt = encoding.layout == PlaneLayout::kYuv420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0;
        c->time_base = {int(FrameGrid::kRateDenominator), int(FrameGrid::kRateNumerator)};
        c->framerate = {int(FrameGrid::kRateNumerator), int(FrameGrid::kRateDenominator)};
        c->sample_aspect_ratio = {1, 1};
        c->gop_size = encoding.keyFramesOnly ? 1 : encoding.chunkFrames;
        // The chunks are what runs side by side; inside one, a thread of its own.
        c->thread_count = 1;
        if (encoding.layout == PlaneLayout::kYuv420) {
          // The colours as they were converted: BT.709, limited range.
          c->colorspace = AVCOL_SPC_BT709;
          c->color_primaries = AVCOL_PRI_BT709;
          c->color_trc = AVCOL_TRC_BT709;
          c->color_range = AVCOL_RANGE_MPEG;
        }
      },
      error);
}

CodecContext OpenAudioEncoder(const VideoEncoding& encoding, int rate, std::string* error) {
  return Open(
      encoding.audioCodec, encoding.audioOptions,
      [&](AVCodecContext* c, const AVCodec* codec) {
        c->sample_rate = rate;
        c->time_base = {1, rate};
        Av().av_channel_layout_default(&c->ch_layout, 2);
        // The samples as they come when the codec takes them so, else as floats.
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
          if (*f == AV_SAMPLE_FMT_S16) c->sample_fmt = AV_SAMPLE_FMT_S16;
        }
        if (encoding.audioBitRate > 0) c->bit_rate = encoding.audioBitRate;
      },
      error);
}

}  // namespace app
