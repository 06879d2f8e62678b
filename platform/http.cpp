#include "platform/http.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/http_text.h"
#include "platform/server_config.h"
#include "rules/net/http_answer.h"
#include "rules/net/http_recipe.h"
#include "rules/net/http_url.h"

namespace ylcs {

// The transfer's side of TransferHandles: it stores and clears what it opens.
struct TransferAccess {
  static void HoldConnection(TransferHandles& h, CurlMultiPtr multi, CurlEasyPtr easy) {
    std::lock_guard lock(h.mutex_);
    h.multi_ = std::move(multi);
    h.easy_ = std::move(easy);
  }
  // Removes the request from its connection and closes both, the request first.
  static void CloseConnection(TransferHandles& h) {
    std::lock_guard lock(h.mutex_);
    if (h.multi_ && h.easy_) curl_multi_remove_handle(h.multi_.get(), h.easy_.get());
    h.easy_.reset();
    h.multi_.reset();
  }
  static std::FILE* HoldFile(TransferHandles& h, FilePtr file) {
    std::lock_guard lock(h.mutex_);
    h.file_ = std::move(file);
    return h.file_.get();
  }
  // Closes the file; false when its last writes could not be completed.
  static bool CloseFile(TransferHandles& h) {
    std::FILE* file = nullptr;
    {
      std::lock_guard lock(h.mutex_);
      file = h.file_.release();
    }
    return file == nullptr || std::fclose(file) == 0;
  }
  // Wakes the transfer's wait for the network so it sees a cancel at once.
  static void Wake(TransferHandles& h) {
    std::lock_guard lock(h.mutex_);
    if (h.multi_) curl_multi_wakeup(h.multi_.get());
  }
};

TransferHandles::~TransferHandles() {
  TransferAccess::CloseFile(*this);
  TransferAccess::CloseConnection(*this);
}

void TransferHandles::Cancel() {
  cancelled_.store(true);
  TransferAccess::Wake(*this);
}

bool TransferHandles::HoldsAny() const {
  std::lock_guard lock(mutex_);
  return multi_ || easy_ || file_;
}

namespace {

// Limits the platform's HTTP stack applies by itself: a peer that takes longer to accept the
// connection, or stays silent longer in the middle of an answer, fails the transfer.
constexpr long kConnectTimeoutSeconds = 60;
constexpr long kSilenceLimitSeconds = 60;
// Bytes taken from the socket at a time (the body is still written chunk by chunk).
constexpr long kReceiveBufferBytes = 128L * 1024;
constexpr std::size_t kFileBufferBytes = std::size_t{256} * 1024;
// How long one wait for the network lasts before the loop looks again (a cancel wakes it).
constexpr int kPollMilliseconds = 1000;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlUrlDeleter {
  void operator()(CURLU* u) const {
    if (u) curl_url_cleanup(u);
  }
};
using CurlUrlPtr = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CurlTextDeleter {
  void operator()(char* text) const {
    if (text) curl_free(text);
  }
};
using CurlTextPtr = std::unique_ptr<char, CurlTextDeleter>;

// Redirects the HTTP stack follows by itself before it gives up.
constexpr long kMaxRedirects = 10;

// What one request does with its answer; the curl callbacks work on it.
struct Exchange {
  TransferHandles* handles = nullptr;
  CURL* easy = nullptr;
  UrlCheck url_check = UrlCheck::Any;
  // The ping reads the status line and headers and nothing more.
  bool stop_after_headers = false;
  // Decides on the status and the Content-Length (-1 when there is none); false refuses.
  std::function<bool(long status, curl_off_t length)> on_headers;
  // Takes a piece of the body; false stops the transfer.
  std::function<bool(std::string_view data)> on_body;

  // The Location of the block of headers being read, and whether the answer being read is a
  // redirect the HTTP stack goes on to follow (its body is not the content).
  std::string location;
  bool in_redirect = false;
  bool headers_arrived = false;
  bool accepted = false;
};

// The absolute form of a redirect's Location, read against the address that was asked for.
std::optional<std::string> ResolveRedirect(CURL* easy, const std::string& location) {
  const char* current = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
  const CurlUrlPtr url(curl_url());
  if (!url || !current || curl_url_set(url.get(), CURLUPART_URL, current, 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0);
  const CurlTextPtr owned_scheme(scheme);
  curl_url_get(url.get(), CURLUPART_HOST, &host, 0);
  const CurlTextPtr owned_host(host);
  curl_url_get(url.get(), CURLUPART_PORT, &port, 0);
  const CurlTextPtr owned_port(port);
  if (!scheme || !host) return std::nullopt;
  std::string resolved = std::string(scheme) + "://" + host;
  if (port) resolved += std::string(":") + port;
  return resolved + "/";
}

// A redirect is followed only to an http address, and for a checked transfer only to a portal
// host, so the final host of a transfer passes the same test as the address it started from.
bool MayFollow(const Exchange& exchange) {
  const auto target = ResolveRedirect(exchange.easy, exchange.location);
  if (!target || !HasHttpScheme(*target)) return false;
  return exchange.url_check == UrlCheck::Any || IsAllowedUrl(*target);
}

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (exchange->headers_arrived) return bytes;  // trailers of a chunked body
  const HeaderLine header = ClassifyHeaderLine(line);
  switch (header.kind) {
    case HeaderLineKind::StatusLine:
      // A new answer begins: the interim one or the redirect before it is done.
      exchange->location.clear();
      exchange->in_redirect = false;
      return bytes;
    case HeaderLineKind::Location: exchange->location = std::string(header.location); return bytes;
    case HeaderLineKind::Other: return bytes;
    case HeaderLineKind::BlockEnd: break;
  }

  long status = 0;
  curl_easy_getinfo(exchange->easy, CURLINFO_RESPONSE_CODE, &status);
  switch (ClassifyHeaderBlock(status, !exchange->location.empty())) {
    case HeaderBlockKind::Interim: return bytes;  // the real answer follows
    case HeaderBlockKind::Redirect:
      // The HTTP stack follows this one; refusing it here ends the transfer before it connects.
      if (!MayFollow(*exchange)) return 0;
      exchange->in_redirect = true;
      return bytes;
    case HeaderBlockKind::Final: break;
  }
  exchange->headers_arrived = true;
  if (exchange->stop_after_headers) return 0;
  curl_off_t length = -1;
  curl_easy_getinfo(exchange->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (!exchange->on_headers || !exchange->on_headers(status, length)) return 0;
  exchange->accepted = true;
  return bytes;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const std::size_t bytes = size * count;
  if (exchange->handles->IsCancelled()) return 0;
  if (exchange->in_redirect) return bytes;  // the body of a redirect is no content
  if (!exchange->accepted) return 0;
  if (exchange->on_body && !exchange->on_body(std::string_view(data, bytes))) return 0;
  return bytes;
}

CurlSlistPtr RequestHeaders() {
  // An empty "Accept:" removes the header curl would add by itself.
  curl_slist* list = curl_slist_append(nullptr, "Accept:");
  for (const std::string& line : ExtraHeaderLines()) {
    if (!list) break;
    curl_slist* longer = curl_slist_append(list, line.c_str());
    if (!longer) curl_slist_free_all(list);
    list = longer;
  }
  return CurlSlistPtr(list);
}

// Sends the request and runs the transfer to its end, a refusal of the exchange or a cancel.
CURLcode Perform(const HttpTarget& target, Exchange& exchange) {
  TransferHandles& handles = *exchange.handles;
  if (handles.IsCancelled()) return CURLE_ABORTED_BY_CALLBACK;
  InitCurlOnce();
  CurlEasyPtr easy(curl_easy_init());
  CurlMultiPtr multi(curl_multi_init());
  const CurlSlistPtr headers = RequestHeaders();
  if (!easy || !multi || !headers) return CURLE_FAILED_INIT;

  // The whole address goes to the HTTP stack, so the request line takes the form its route
  // needs: the origin form straight to the server, the absolute form through a proxy (taken from
  // the environment), which forwards it.
  const std::string url =
      "http://" + target.host + ":" + std::to_string(target.port) + RequestTarget(target.path);
  const std::string user_agent(kHttpUserAgent);
  CURL* e = easy.get();
  exchange.easy = e;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  // The path is sent as written: no "." or ".." segments taken out.
  curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kSilenceLimitSeconds);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLM* m = multi.get();
  TransferAccess::HoldConnection(handles, std::move(multi), std::move(easy));

  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  int running = 1;
  while (running > 0 && !handles.IsCancelled()) {
    if (curl_multi_perform(m, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m, &queued)) {
      if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    if (running > 0 && !handles.IsCancelled()) curl_multi_poll(m, nullptr, 0, kPollMilliseconds, nullptr);
  }
  TransferAccess::CloseConnection(handles);
  return handles.IsCancelled() ? CURLE_ABORTED_BY_CALLBACK : result;
}

std::optional<HttpTarget> CheckedTarget(const std::string& url, UrlCheck url_check) {
  if (url_check == UrlCheck::PortalHostsOnly && !IsAllowedUrl(url)) return std::nullopt;
  return SplitHttpUrl(url);
}

}  // namespace

bool HttpPing(const std::string& url, TransferHandles* handles) {
  if (!HasHttpScheme(url)) return false;
  const auto target = SplitHttpUrl(url);
  if (!target) return false;
  TransferHandles own;
  Exchange exchange;
  exchange.handles = handles ? handles : &own;
  exchange.stop_after_headers = true;
  Perform(*target, exchange);
  return exchange.headers_arrived && !exchange.handles->IsCancelled();
}

namespace {

// A body of at most `limit` bytes, announced by its Content-Length, read into memory.
struct ShortBody {
  bool complete = false;  // all the announced bytes arrived
  bool partial = false;   // the answer was accepted, but ended before its Content-Length
  std::string bytes;
};

ShortBody FetchShortBody(const std::string& url, UrlCheck url_check, std::uint64_t limit,
                         TransferHandles* handles) {
  ShortBody answer;
  const auto target = CheckedTarget(url, url_check);
  if (!target) return answer;
  TransferHandles own;
  std::uint64_t length = 0;
  Exchange exchange;
  exchange.handles = handles ? handles : &own;
  exchange.url_check = url_check;
  exchange.on_headers = [&length, limit](long status, curl_off_t content_length) {
    if (!IsStatusAccepted(status) || content_length < 0 || static_cast<std::uint64_t>(content_length) > limit)
      return false;
    length = static_cast<std::uint64_t>(content_length);
    return true;
  };
  exchange.on_body = [&answer, limit](std::string_view data) {
    if (answer.bytes.size() + data.size() > limit) return false;
    answer.bytes.append(data);
    return true;
  };
  const CURLcode result = Perform(*target, exchange);
  if (!exchange.accepted) return answer;
  answer.complete = result == CURLE_OK && answer.bytes.size() == length;
  answer.partial = result == CURLE_PARTIAL_FILE;
  return answer;
}

}  // namespace

std::optional<std::string> HttpGetText(const std::string& url, UrlCheck url_check) {
  const ShortBody answer = FetchShortBody(url, url_check, kTextBodyLimit - 1, nullptr);
  // A body that ends before its Content-Length still counts as read: what arrived is the text.
  if (!answer.complete && !answer.partial) return std::nullopt;
  return HttpBodyText(answer.bytes);
}

std::optional<std::string> HttpGetBytes(const std::string& url, UrlCheck url_check, std::size_t limit,
                                        TransferHandles* handles) {
  ShortBody answer = FetchShortBody(url, url_check, limit, handles);
  if (!answer.complete) return std::nullopt;
  return std::move(answer.bytes);
}

namespace {

// Opens the output of a file transfer: created or truncated, or made anew for `create_new`.
FilePtr OpenOutput(const std::string& path, bool create_new) {
  if (!create_new) return FilePtr(std::fopen(path.c_str(), "wb"));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  FilePtr file(::fdopen(fd, "wb"));
  if (!file) ::close(fd);
  return file;
}

}  // namespace

bool HttpGetFile(const std::string& url, const std::string& path, const FileFetch& fetch) {
  const auto target = CheckedTarget(url, fetch.url_check);
  if (!target) return false;
  TransferHandles own;
  TransferHandles& handles = fetch.handles ? *fetch.handles : own;

  std::uint64_t length = 0;
  std::uint64_t total = 0;
  std::FILE* file = nullptr;
  bool written = true;
  std::optional<PercentChanges> percent;
  // The progress is told per chunk of the fetch's size, while the data goes to the file in the
  // pieces the network hands over (large writes).
  const auto report = [&](std::uint64_t received) {
    if (!percent || !fetch.progress || handles.IsCancelled()) return;
    if (const auto changed = percent->After(received)) fetch.progress(*changed);
  };
  ChunkEnds chunks(fetch.chunk_size, report);

  Exchange exchange;
  exchange.handles = &handles;
  exchange.url_check = fetch.url_check;
  exchange.on_headers = [&](long status, curl_off_t content_length) {
    if (!IsStatusAccepted(status) || content_length < 0) return false;
    length = static_cast<std::uint64_t>(content_length);
    percent.emplace(length);
    file = TransferAccess::HoldFile(handles, OpenOutput(path, fetch.create_new));
    // Pieces of a few kilobytes, few system calls: the stream gathers them.
    if (file) std::setvbuf(file, nullptr, _IOFBF, kFileBufferBytes);
    return file != nullptr;
  };
  exchange.on_body = [&](std::string_view data) {
    // Data the disk does not take ends the transfer: the file could never be complete.
    written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    if (!written) return false;
    total += data.size();
    chunks.Add(data.size());
    return true;
  };
  Perform(*target, exchange);
  if (!exchange.accepted) {
    TransferAccess::CloseFile(handles);
    return false;
  }
  if (written) {
    chunks.Finish();
    report(total);  // an empty body is complete at once
  }
  const bool closed = TransferAccess::CloseFile(handles);
  return written && closed && !handles.IsCancelled() && total >= length;
}

bool IsAllowedUrl(const std::string& url) { return IsUrlOnDomains(url, GetServerConfig().portal_domains); }

}  // namespace ylcs
