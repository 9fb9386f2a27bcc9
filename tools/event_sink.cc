// Event-file streams: plain bytes by write(2), gzip by zlib's deflate with a
// gzip header and trailer (windowBits 15 + 16), zstd by libzstd's streaming
// compressor with the frame checksum, each on one file descriptor.
#include "tools/event_sink.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quorix::tools {
namespace {

// Bytes of compressed output gathered before each write(2).
constexpr size_t compressed_buffer_size = 1 << 18;

bool ends_with(const std::string& name, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return name.size() > n && name.compare(name.size() - n, n, suffix) == 0;
}

// Suffixes of compressors that are not made here; a file under such a name
// holding plain text would be misread by every tool that trusts the name.
constexpr const char* other_compressions[] = {".bz2", ".xz", ".lz4", ".lzma", ".lz",
                                              ".Z",   ".br", ".zip", ".7z",   ".sz"};

// The file descriptor and its whole writes: a short write is continued, an
// interrupted one repeated; the first failure is kept with strerror's text.
class file_stream : public event_sink {
 public:
  explicit file_stream(int fd) : fd_(fd) {}
  ~file_stream() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool write(const char* data, size_t size) override { return put(data, size); }
  bool close() override { return close_file(); }

 protected:
  bool put(const char* data, size_t size) {
    if (!error_.empty()) return false;
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return failed(n < 0 ? std::strerror(errno) : "the write did not complete");
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  bool close_file() {
    if (fd_ < 0) return error_.empty();
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && error_.empty()) return failed(std::strerror(errno));
    return error_.empty();
  }
  bool failed(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
  }

 private:
  int fd_;
};

class gzip_stream : public file_stream {
 public:
  gzip_stream(int fd, int level, std::string& why) : file_stream(fd), out_(compressed_buffer_size) {
    // 15 + 16: the largest window, with the gzip header and trailer.
    if (deflateInit2(&z_, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      why = "zlib cannot start a gzip stream";
    else
      started_ = true;
  }
  ~gzip_stream() override {
    if (started_) deflateEnd(&z_);
  }
  bool write(const char* data, size_t size) override {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z_.avail_in = static_cast<uInt>(size);
    return deflate_all(Z_NO_FLUSH);
  }
  bool close() override {
    z_.next_in = nullptr;
    z_.avail_in = 0;
    const bool ok = deflate_all(Z_FINISH);
    return close_file() && ok;
  }

 private:
  // Deflates the input given, writing each full output buffer; with
  // Z_FINISH until the trailer is out.
  bool deflate_all(int flush) {
    if (!error_.empty()) return false;
    for (;;) {
      z_.next_out = reinterpret_cast<Bytef*>(out_.data());
      z_.avail_out = static_cast<uInt>(out_.size());
      const int r = deflate(&z_, flush);
      if (r == Z_STREAM_ERROR) return failed("zlib failed to compress");
      if (!put(out_.data(), out_.size() - z_.avail_out)) return false;
      if (flush == Z_FINISH ? r == Z_STREAM_END : z_.avail_out != 0) return true;
    }
  }
  z_stream z_{};
  bool started_ = false;
  std::vector<char> out_;
};

class zstd_stream : public file_stream {
 public:
  zstd_stream(int fd, int level, int workers, std::string& why)
      : file_stream(fd), context_(ZSTD_createCCtx()), out_(compressed_buffer_size) {
    if (context_ == nullptr ||
        ZSTD_isError(ZSTD_CCtx_setParameter(context_, ZSTD_c_compressionLevel, level)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(context_, ZSTD_c_checksumFlag, 1)))
      why = "libzstd cannot start a zstd stream";
    else if (workers > 0)
      // A library built without threads refuses; it then compresses here.
      ZSTD_CCtx_setParameter(context_, ZSTD_c_nbWorkers, workers);
  }
  ~zstd_stream() override { ZSTD_freeCCtx(context_); }
  bool write(const char* data, size_t size) override {
    ZSTD_inBuffer in{data, size, 0};
    while (in.pos < in.size)
      if (!step(in, ZSTD_e_continue)) return false;
    return true;
  }
  bool close() override {
    ZSTD_inBuffer in{nullptr, 0, 0};
    bool ok = true;
    while (ok && !ended_) ok = step(in, ZSTD_e_end);
    return close_file() && ok;
  }

 private:
  bool step(ZSTD_inBuffer& in, ZSTD_EndDirective directive) {
    if (!error_.empty()) return false;
    ZSTD_outBuffer out{out_.data(), out_.size(), 0};
    const size_t left = ZSTD_compressStream2(context_, &out, &in, directive);
    if (ZSTD_isError(left))
      return failed(std::string("libzstd failed to compress: ") + ZSTD_getErrorName(left));
    if (directive == ZSTD_e_end && left == 0) ended_ = true;
    return put(out_.data(), out.pos);
  }
  ZSTD_CCtx* context_;
  std::vector<char> out_;
  bool ended_ = false;
};

}  // namespace

bool compression_of(const std::string& final_name, event_compression& compression,
                    std::string& why) {
  compression = ends_with(final_name, ".gz")    ? event_compression::gzip
                : ends_with(final_name, ".zst") ? event_compression::zstd
                                                : event_compression::plain;
  for (const char* suffix : other_compressions)
    if (ends_with(final_name, suffix)) {
      why = "the event file " + final_name + " names a compression (" + suffix +
            ") that quorix does not write: use .gz (gzip), .zst (zstd) or no suffix for plain text";
      return false;
    }
  return true;
}

// Level 1 of both: zstd -1 is both the fastest level and, on these files,
// the smallest of levels 1 to 4; gzip's higher levels take up to nine times
// the time for 20 % less.
int default_level(event_compression compression) {
  switch (compression) {
    case event_compression::gzip:
      return 1;
    case event_compression::zstd:
      return 1;
    case event_compression::plain:
      break;
  }
  return 0;
}

const char* compression_name(event_compression compression) {
  switch (compression) {
    case event_compression::gzip:
      return "gzip";
    case event_compression::zstd:
      return "zstd";
    case event_compression::plain:
      break;
  }
  return "plain";
}

std::unique_ptr<event_sink> open_event_sink(const std::string& path, event_compression compression,
                                            int level, int zstd_workers, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<event_sink> sink;
  switch (compression) {
    case event_compression::plain:
      sink = std::make_unique<file_stream>(fd);
      break;
    case event_compression::gzip:
      sink = std::make_unique<gzip_stream>(fd, level, why);
      break;
    case event_compression::zstd:
      sink = std::make_unique<zstd_stream>(fd, level, zstd_workers, why);
      break;
  }
  if (!why.empty()) return nullptr;
  return sink;
}

void buffer_queue::put(std::vector<char>& buffer) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return filled_.size() < depth_ || abandoned_; });
  std::vector<char> empty;
  if (!empty_.empty()) {
    empty = std::move(empty_.back());
    empty_.pop_back();
  }
  if (!abandoned_) filled_.push_back(std::move(buffer));
  buffer = std::move(empty);
  buffer.clear();
  changed_.notify_all();
}

void buffer_queue::end() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

bool buffer_queue::take(std::vector<char>& buffer) {
  std::unique_lock lock(mutex_);
  if (buffer.capacity() > 0) empty_.push_back(std::move(buffer));
  buffer = {};
  changed_.wait(lock, [this] { return !filled_.empty() || ended_; });
  if (filled_.empty()) return false;
  buffer = std::move(filled_.front());
  filled_.erase(filled_.begin());
  changed_.notify_all();
  return true;
}

void buffer_queue::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  filled_.clear();
  changed_.notify_all();
}

}  // namespace quorix::tools
