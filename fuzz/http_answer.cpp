// What a server (or anything posing as one) answers: header lines as the HTTP stack hands them
// over, the status it read, and a body in pieces of any size. The input holds the status, the chunk
// size, the header lines (each ending with a line feed) up to a zero byte, then the body.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/http_text.h"
#include "rules/base/text_buffer.h"
#include "rules/net/http_answer.h"
#include "rules/net/http_recipe.h"
#include "rules/net/http_url.h"

using namespace ylcs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const long status = static_cast<long>(input.Word() % 1000);
  const std::size_t chunk_size = 1 + input.Byte();
  std::string_view headers = input.Text();
  const std::string_view body = input.Rest();

  std::string location;
  while (!headers.empty()) {
    const std::size_t end = headers.find('\n');
    const std::string_view line = headers.substr(0, end == std::string_view::npos ? headers.size() : end + 1);
    headers.remove_prefix(line.size());
    const HeaderLine header = ClassifyHeaderLine(line);
    if (header.kind == HeaderLineKind::StatusLine) location.clear();
    if (header.kind == HeaderLineKind::Location) {
      location = std::string(header.location);
      fuzz::Require(location.empty() || (location.front() != ' ' && location.back() != '\n'));
      HasHttpScheme(location);
      IsUrlOnDomains(location, {"kelvo.example", "example"});
      SplitHttpUrl(location);
    }
    if (header.kind == HeaderLineKind::BlockEnd) {
      const HeaderBlockKind block = ClassifyHeaderBlock(status, !location.empty());
      if (block == HeaderBlockKind::Final) IsStatusAccepted(status);
    }
  }

  // The text of a short answer: valid UTF-8 that fits its buffer.
  const std::string text = HttpBodyText(body.substr(0, static_cast<std::size_t>(kTextBodyLimit)));
  fuzz::Require(FitsInBuffer(text, kTextBufferChars));

  // A file's body: the chunk ends told are each one chunk on (the last one at most), end at the
  // body's size, and the percentage only grows up to 100.
  std::uint64_t told = 0;
  PercentChanges percent(body.size());
  int last = -1;
  ChunkEnds chunks(chunk_size, [&](std::uint64_t end) {
    fuzz::Require(end > told && end - told <= chunk_size && end <= body.size());
    fuzz::Require(end == body.size() || end - told == chunk_size);
    told = end;
    if (const auto changed = percent.After(end)) {
      fuzz::Require(*changed > last && *changed <= 100);
      last = *changed;
    }
  });
  // The body arrives in pieces whose sizes follow the body's own bytes.
  std::string_view rest = body;
  while (!rest.empty()) {
    const std::size_t piece =
        std::min<std::size_t>(rest.size(), 1 + static_cast<unsigned char>(rest.front()) % 97);
    chunks.Add(piece);
    rest.remove_prefix(piece);
  }
  chunks.Finish();
  fuzz::Require(told == body.size());
  fuzz::Require(TransferPercent(told, body.size()) == 100);
  return 0;
}
