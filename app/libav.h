// The recorder's encoding libraries (libavcodec, libavformat, libavutil), loaded when a recording
// first needs them: a show without a recording never maps them, and their start-up (well over a
// hundred libraries behind them) is not paid. Calls go through the table that Av() gives.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

namespace app {

// The functions of the libraries that the recorder calls, each by its own name.
#define ZORVA_LIBAV_FUNCTIONS(X)     \
  X(av_channel_layout_copy)          \
  X(av_channel_layout_default)       \
  X(av_compare_ts)                   \
  X(av_dict_free)                    \
  X(av_dict_set)                     \
  X(av_frame_alloc)                  \
  X(av_frame_free)                   \
  X(av_frame_get_buffer)             \
  X(av_frame_is_writable)            \
  X(av_frame_make_writable)          \
  X(av_frame_unref)                  \
  X(av_interleaved_write_frame)      \
  X(av_log_set_level)                \
  X(av_packet_alloc)                 \
  X(av_packet_clone)                 \
  X(av_packet_free)                  \
  X(av_packet_make_writable)         \
  X(av_packet_rescale_ts)            \
  X(av_strerror)                     \
  X(av_write_trailer)                \
  X(avcodec_alloc_context3)          \
  X(avcodec_find_encoder_by_name)    \
  X(avcodec_free_context)            \
  X(avcodec_open2)                   \
  X(avcodec_parameters_alloc)        \
  X(avcodec_parameters_copy)         \
  X(avcodec_parameters_free)         \
  X(avcodec_parameters_from_context) \
  X(avcodec_receive_packet)          \
  X(avcodec_send_frame)              \
  X(avformat_alloc_output_context2)  \
  X(avformat_free_context)           \
  X(avformat_new_stream)             \
  X(avformat_write_header)           \
  X(avio_closep)                     \
  X(avio_open)

struct Libav {
#define ZORVA_LIBAV_POINTER(name) decltype(&::name) name;
  ZORVA_LIBAV_FUNCTIONS(ZORVA_LIBAV_POINTER)
#undef ZORVA_LIBAV_POINTER
};

// Loads the libraries once; false, with the reason, when they or one of the functions cannot be
// had. Every use of Av() comes after a load that succeeded.
bool LoadLibav(std::string* why);
const Libav& Av();

}  // namespace app
