/*
 * Replaces a file through a temporary copy in the target's folder that is written in full, given
 * its mode, synced and only then renamed into place. It also compares two paths by device and
 * inode, and hands web addresses to the desktop's default handler. The two helpers loop over
 * partial reads and writes and retry on EINTR.
 */
#include "platform/file_ops.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/fd.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "rules/browser/page_hosts.h"

namespace ylcs {

namespace {

// A write may take fewer bytes than asked, so the loop goes on until all are written; a zero
// return counts as failure so the loop cannot spin.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CopyContents(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A read of zero bytes is end of file, the only way this returns true.
    if (n == 0) return true;
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n))) return false;
  }
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to, unsigned mode) {
  Fd source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return false;
  std::string temp = to + ".XXXXXX";
  // g_mkstemp_full replaces the XXXXXX, so the file is new and in the target's folder, where the
  // rename below replaces the target in one step.
  Fd target(g_mkstemp_full(temp.data(), O_WRONLY | O_CLOEXEC, 0600));
  if (target.get() < 0) return false;
  const bool written = CopyContents(source.get(), target.get()) &&
                       fchmod(target.get(), static_cast<mode_t>(mode)) == 0 && fsync(target.get()) == 0;
  // The close is checked because a failed write may show only there; on any failure the temporary
  // file goes and the target is left as it was.
  if (!target.Close() || !written || rename(temp.c_str(), to.c_str()) != 0) {
    g_unlink(temp.c_str());
    return false;
  }
  return true;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool OpenWithDefaultHandler(const std::string& url) {
  // Whatever a page, the notice or the game list names: only a web address goes to the browser.
  if (!IsWebAddress(url)) return false;
  // The handler (a browser, say) gets the environment the program was given.
  GObjectPtr<GAppLaunchContext> context = GObjectPtr<GAppLaunchContext>::Adopt(g_app_launch_context_new());
  for (const std::string& name : OwnEnvironmentVariables())
    g_app_launch_context_unsetenv(context.get(), name.c_str());
  GError* error = nullptr;
  const gboolean ok = g_app_info_launch_default_for_uri(url.c_str(), context.get(), &error);
  GErrorPtr owned(error);
  return ok != FALSE;
}

}  // namespace ylcs
