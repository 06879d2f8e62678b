/*
 * Builds the fixed extra header lines and follows a body's progress, both as percentages and as
 * the ends of fixed-size chunks.
 */
#include "rules/net/http_recipe.h"

#include <algorithm>
#include <utility>

namespace ylcs {

std::vector<std::string> ExtraHeaderLines() {
  std::vector<std::string> lines;
  std::string_view rest = kHttpExtraHeaders;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    lines.emplace_back(rest.substr(0, end));
    // The block ends with CR LF, so the rest empties and no empty last line is added; a final line
    // without CR LF would be kept whole.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return lines;
}

int TransferPercent(std::uint64_t received, std::uint64_t length) {
  // An empty body counts as complete. Otherwise integer division rounds down, so 2047 of 2048
  // bytes gives 99 and only the full body gives 100.
  if (length == 0 || received >= length) return 100;
  // 64-bit arithmetic: received * 100 does not overflow for any real body.
  return static_cast<int>(received * 100 / length);
}

std::optional<int> PercentChanges::After(std::uint64_t received) {
  const int percent = TransferPercent(received, length_);
  // last_ starts empty, so the first call always reports a value.
  if (last_ == percent) return std::nullopt;
  last_ = percent;
  return percent;
}

// A chunk size of 0 is raised to 1 so that the loop in Add always advances.
ChunkEnds::ChunkEnds(std::size_t chunk_size, Receiver receiver)
    : chunk_size_(std::max<std::size_t>(chunk_size, 1)), receiver_(std::move(receiver)) {}

void ChunkEnds::Add(std::size_t bytes) {
  received_ += bytes;
  // Each full chunk is told in turn: with chunks of 1000, Add(2500) tells 1000 and 2000, and
  // Finish later tells 2500.
  while (received_ - told_ >= chunk_size_) {
    told_ += chunk_size_;
    receiver_(told_);
  }
}

void ChunkEnds::Finish() {
  // A body that ended exactly on a chunk boundary, or never received a byte, is not told again.
  if (told_ == received_) return;
  told_ = received_;
  receiver_(told_);
}

}  // namespace ylcs
