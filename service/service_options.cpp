/*
 * Turns the command line into ServiceOptions. Every option takes exactly one following value, and
 * numbers must parse whole. The first problem stops parsing with a message in `error`. A help flag
 * returns nothing with the error cleared, which tells the caller to print the usage text. A
 * repeated option overwrites its earlier value, except --missing, which collects each path.
 */
#include "service_options.h"

#include <charconv>

namespace ylcs::service {

const char* const kServiceUsage =
    "usage: ylcs_service [options]\n"
    "  --port N            listen on 127.0.0.1:N (0: any free port)\n"
    "  --content DIR       serve the files of DIR in place of the built-in ones\n"
    "  --requests-log FILE append every request to FILE, one JSON line each\n"
    "  --release FILE      publish FILE as the current release of the launcher\n"
    "  --release-key KEY   publish KEY as the release's version key\n"
    "  --release-from FILE publish a new release made of FILE with bytes of the release added\n"
    "  --release-rate N    send the release at N bytes per second\n"
    "  --release-cut N     end the release's answer after N bytes (its length still says all)\n"
    "  --notice FILE       publish FILE as the notice text\n"
    "  --signing-key FILE  sign the release and the installers with FILE, a minisign secret key\n"
    "                      without password (minisign -G -W), and serve each signature at the\n"
    "                      file's path with \".minisig\" appended\n"
    "  --missing PATH      answer PATH with 404 (may be repeated)\n";

namespace {

// from_chars refuses an empty string, a sign, whitespace and overflow, and the end check refuses
// trailing text. For example, "12k" and "-1" both fail, while "0" passes.
bool ParseCount(const std::string& text, std::uint64_t* count) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  *count = value;
  return true;
}

// The range 0 to 65535 holds; 0 asks for any free port when binding.
bool ParsePort(const std::string& text, int* port) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) return false;
  *port = value;
  return true;
}

}  // namespace

std::optional<ServiceOptions> ParseServiceOptions(const std::vector<std::string>& args, int default_port,
                                                  std::string* error) {
  ServiceOptions options;
  options.port = default_port;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Help is recognised only where an option name is expected. In "--port --help", the "--help"
    // is taken as the port's value and fails as "not a port".
    if (name == "--help" || name == "-h") {
      error->clear();
      return std::nullopt;
    }
    // An option name at the end of the arguments, with no value after it, is an error.
    if (i + 1 >= args.size()) {
      *error = "missing value after " + name;
      return std::nullopt;
    }
    // Pre-incrementing consumes the value, so the loop's own increment moves on to the next name.
    const std::string& value = args[++i];
    if (name == "--port") {
      if (!ParsePort(value, &options.port)) {
        *error = "not a port: " + value;
        return std::nullopt;
      }
    } else if (name == "--content") {
      options.content_folder = value;
    } else if (name == "--requests-log") {
      options.requests_log = value;
    } else if (name == "--release") {
      options.release_file = value;
    } else if (name == "--release-key") {
      options.release_key = value;
    } else if (name == "--release-from") {
      options.release_from = value;
    } else if (name == "--release-rate" || name == "--release-cut") {
      std::uint64_t count = 0;
      if (!ParseCount(value, &count)) {
        *error = "not a number of bytes: " + value;
        return std::nullopt;
      }
      // A rate of 0 leaves the release unpaced. A cut of 0 is still stored, so the release's
      // answer ends before its first byte.
      if (name == "--release-rate") {
        options.release_rate = count;
      } else {
        options.release_cut = count;
      }
    } else if (name == "--notice") {
      options.notice_file = value;
    } else if (name == "--signing-key") {
      options.signing_key = value;
    } else if (name == "--missing") {
      // The paths accumulate in order, and duplicates are kept.
      options.missing.push_back(value);
    } else {
      *error = "unknown option " + name;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace ylcs::service
