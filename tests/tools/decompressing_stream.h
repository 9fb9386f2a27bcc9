// A std::istream over a gzip (zlib's inflate, members one after another) or
// zstd (libzstd's streaming decompressor, frames one after another) file, as
// a reader of event files would build one for HepMC3's ReaderAscii.
#pragma once

#include <zlib.h>
#include <zstd.h>

#include <fstream>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace quorix::testing {

class decompressing_buffer : public std::streambuf {
 public:
  enum kind { gzip, zstd };
  decompressing_buffer(const std::string& path, kind k)
      : kind_(k), file_(path, std::ios::binary), in_(1 << 16), out_(1 << 16) {
    if (kind_ == gzip) {
      inflateInit2(&z_, 15 + 16);
    } else {
      context_ = ZSTD_createDCtx();
    }
  }
  ~decompressing_buffer() override {
    if (kind_ == gzip)
      inflateEnd(&z_);
    else
      ZSTD_freeDCtx(context_);
  }
  // The input ended at the end of a complete stream (trailer or frame end
  // with its checksum), with nothing broken on the way.
  bool whole() const { return !broken_ && at_end_of_stream_; }

 protected:
  int_type underflow() override {
    while (gptr() == egptr()) {
      if (in_pos_ == in_size_) {
        file_.read(in_.data(), static_cast<std::streamsize>(in_.size()));
        in_size_ = static_cast<size_t>(file_.gcount());
        in_pos_ = 0;
        if (in_size_ == 0) return traits_type::eof();
      }
      size_t made = 0;
      if (kind_ == gzip) {
        z_.next_in = reinterpret_cast<Bytef*>(in_.data() + in_pos_);
        z_.avail_in = static_cast<uInt>(in_size_ - in_pos_);
        z_.next_out = reinterpret_cast<Bytef*>(out_.data());
        z_.avail_out = static_cast<uInt>(out_.size());
        const int r = inflate(&z_, Z_NO_FLUSH);
        in_pos_ = in_size_ - z_.avail_in;
        made = out_.size() - z_.avail_out;
        at_end_of_stream_ = r == Z_STREAM_END;
        if (r == Z_STREAM_END)
          inflateReset(&z_);  // another member may follow
        else if (r != Z_OK && r != Z_BUF_ERROR)
          return broken();
      } else {
        ZSTD_inBuffer in{in_.data(), in_size_, in_pos_};
        ZSTD_outBuffer out{out_.data(), out_.size(), 0};
        const size_t r = ZSTD_decompressStream(context_, &out, &in);
        if (ZSTD_isError(r)) return broken();
        in_pos_ = in.pos;
        made = out.pos;
        at_end_of_stream_ = r == 0;
      }
      setg(out_.data(), out_.data(), out_.data() + made);
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  int_type broken() {
    broken_ = true;
    return traits_type::eof();
  }
  kind kind_;
  std::ifstream file_;
  std::vector<char> in_, out_;
  size_t in_pos_ = 0, in_size_ = 0;
  z_stream z_{};
  ZSTD_DCtx* context_ = nullptr;
  bool at_end_of_stream_ = false, broken_ = false;
};

class decompressing_stream : public std::istream {
 public:
  decompressing_stream(const std::string& path, decompressing_buffer::kind k)
      : std::istream(nullptr), buffer_(path, k) {
    rdbuf(&buffer_);
  }
  bool whole() const { return buffer_.whole(); }

 private:
  decompressing_buffer buffer_;
};

}  // namespace quorix::testing
