// Where the bytes of an event file go: straight to the file, or through a
// gzip (zlib's deflate) or zstd (libzstd) stream, chosen by the file's final
// name; and the bounded queue of filled buffers that carries the events from
// the generating thread to the thread that writes them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorix::tools {

enum class event_compression { plain, gzip, zstd };

// The compression a final name asks for: ".gz" gzip, ".zst" zstd, anything
// else plain.  False with the one-line reason for a compression suffix this
// writer cannot make (".bz2", ".xz", ".lz4", ...).
bool compression_of(const std::string& final_name, event_compression& compression,
                    std::string& why);
// Levels 1 (fastest) to 9 for both; the defaults come from the measured size
// and time per event (README, "Event files").
constexpr int lowest_level = 1, highest_level = 9;
int default_level(event_compression compression);
const char* compression_name(event_compression compression);

class event_sink {
 public:
  virtual ~event_sink() = default;
  // Appends bytes to the stream; false from the first failure on, error()
  // then holds the reason (strerror's text).
  virtual bool write(const char* data, size_t size) = 0;
  // Ends the stream (a compressed one with its closing block and checksum),
  // writes what is left and closes the file; false with error() on failure.
  virtual bool close() = 0;
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

// Opens (creates or empties) the file at `path` for the stream; null with
// the reason when it cannot be opened or the compressor not started.
// zstd_workers: libzstd's own compression threads (0 for none).
std::unique_ptr<event_sink> open_event_sink(const std::string& path, event_compression compression,
                                            int level, int zstd_workers, std::string& why);

// Filled buffers from one producer to one consumer, at most `depth` waiting;
// emptied buffers go back to the producer with their capacity, so that after
// the first few nothing is allocated.
class buffer_queue {
 public:
  explicit buffer_queue(size_t depth) : depth_(depth) {}
  // The producer: hands a filled buffer over (waiting while `depth` are
  // queued) and gets an empty one back.
  void put(std::vector<char>& buffer);
  // The producer: no more buffers.
  void end();
  // The consumer: the next filled buffer into `buffer` (whose old contents
  // go back for reuse); false once the producer has ended and all are taken.
  bool take(std::vector<char>& buffer);
  // The consumer: it takes no more; put() then stops waiting.
  void abandon();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<char>> filled_, empty_;
  size_t depth_;
  bool ended_ = false, abandoned_ = false;
};

}  // namespace quorix::tools
