#pragma once
// An owned POSIX file descriptor: closed when its owner goes, or at once by Close() where the
// close's own result matters (a failed write shows only there).

#include <unistd.h>

#include <utility>

namespace ylcs {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() { Close(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Hands the descriptor over (to fdopendir, say) without closing it.
  int release() { return std::exchange(fd_, -1); }
  // Closes now; false when the close reported a failure (of a write still under way).
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace ylcs
