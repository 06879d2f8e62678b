#pragma once
// Cuts a fuzz input into the pieces a harness needs: whole texts separated by a zero byte, and
// small numbers from the bytes that remain. Every input cuts into a defined set of pieces.

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ylcs::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }
  // The text up to the next zero byte (or the end), the zero consumed.
  std::string_view Text() {
    const std::size_t end = rest_.find('\0');
    const std::string_view text = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return text;
  }
  // Whatever is left.
  std::string_view Rest() {
    const std::string_view text = rest_;
    rest_ = {};
    return text;
  }
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return value;
  }

 private:
  std::string_view rest_;
};

// A folder for the files a harness writes, in memory where the system has it: the file functions
// flush to disk on every write, which would slow a run down a hundredfold. The caller frees it.
inline char* MakeScratchFolder(const char* name_template) {
  const std::string in_memory = std::string("/dev/shm/") + name_template;
  if (char* folder = g_mkdtemp(g_strdup(in_memory.c_str()))) return folder;
  return g_dir_make_tmp(name_template, nullptr);
}

// A property that must hold for every input: a failed one is a finding, reported like a crash.
inline void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace ylcs::fuzz
