#pragma once
// The fixed parts of every request the program makes and the checks its answers must pass.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ylcs {

inline constexpr std::string_view kHttpUserAgent = "RUD";
// Sent after the standard headers, exactly so: note the blank before the first CR LF.
inline constexpr std::string_view kHttpExtraHeaders =
    "Accept-Language: zh-cn \r\nContent-Type: application/x-www-form-urlencoded\r\n";

// The header block as single header lines, without their CR LF.
std::vector<std::string> ExtraHeaderLines();

// Only a success status brings the content asked for. An error status (the server's, or a proxy's
// own error page) and a redirect that was not followed carry a page about the failure, which must
// never be saved or shown as the content.
inline bool IsStatusAccepted(long status) { return status >= 200 && status < 300; }

// A text answer must be shorter than this.
inline constexpr std::uint64_t kTextBodyLimit = 1024;
// The text is read into a buffer of this many characters.
inline constexpr std::size_t kTextBufferChars = 1024;

// Percentage of the body received so far: 100 for an empty body, never above 100.
int TransferPercent(std::uint64_t received, std::uint64_t length);

// Tells the percentage only when it differs from the last one told, so a window is not flooded
// with the same value after every chunk.
class PercentChanges {
 public:
  explicit PercentChanges(std::uint64_t length) : length_(length) {}
  std::optional<int> After(std::uint64_t received);

 private:
  std::uint64_t length_;
  std::optional<int> last_;
};

// Follows a body that arrives in pieces of any size as if it came in chunks of a fixed size:
// tells the end of each full chunk as soon as it has arrived, and the end of a last, shorter chunk
// when the body ends. The pieces themselves can go on whole (to a file in large writes) while
// what is told per chunk (the progress) stays as it would be for chunk-sized writes.
class ChunkEnds {
 public:
  using Receiver = std::function<void(std::uint64_t end)>;
  ChunkEnds(std::size_t chunk_size, Receiver receiver);
  void Add(std::size_t bytes);
  void Finish();

 private:
  std::uint64_t chunk_size_;
  Receiver receiver_;
  std::uint64_t received_ = 0;
  std::uint64_t told_ = 0;
};

}  // namespace ylcs
