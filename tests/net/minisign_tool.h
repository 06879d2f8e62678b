#pragma once
// Debian's minisign for a test: key pairs without password, signatures of both kinds (with a
// trusted comment of the test's choice) and the tool's own verification.

#include <glib.h>

#include <string>
#include <vector>

namespace ylcs::testing {

// Runs the tool; true when it ended with success.
inline bool RunMinisign(std::vector<std::string> args) {
  args.insert(args.begin(), "minisign");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  gint status = -1;
  return g_spawn_sync(nullptr, argv.data(), nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                               G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, nullptr, nullptr, &status, nullptr) &&
         g_spawn_check_wait_status(status, nullptr);
}

struct MinisignKeys {
  std::string public_file;
  std::string secret_file;
};

// A new key pair in the folder, named `name`.pub and `name`.key.
inline MinisignKeys MakeMinisignKeys(const std::string& folder, const std::string& name) {
  MinisignKeys keys{folder + "/" + name + ".pub", folder + "/" + name + ".key"};
  RunMinisign({"-G", "-W", "-f", "-p", keys.public_file, "-s", keys.secret_file});
  return keys;
}

// The key's base64 line, as a build pins it.
inline std::string PublicKeyLine(const MinisignKeys& keys) {
  gchar* text = nullptr;
  if (!g_file_get_contents(keys.public_file.c_str(), &text, nullptr, nullptr)) return {};
  std::string all = text;
  g_free(text);
  const std::size_t start = all.find('\n') + 1;
  return all.substr(start, all.find('\n', start) - start);
}

enum class SignatureKind { Prehashed, Legacy };

// Signs the file into `signature` (the tool's default place when empty); a trusted comment of
// the test's own when given, else the tool's (with the time of signing).
inline bool SignWithMinisign(const MinisignKeys& keys, const std::string& file, SignatureKind kind,
                             const std::string& signature = {}, const std::string& trusted_comment = {}) {
  std::vector<std::string> args = {"-S", "-s", keys.secret_file, "-m", file};
  if (kind == SignatureKind::Legacy) args.emplace_back("-l");
  if (!signature.empty()) args.insert(args.end(), {"-x", signature});
  if (!trusted_comment.empty()) args.insert(args.end(), {"-t", trusted_comment});
  return RunMinisign(args);
}

inline bool VerifyWithMinisign(const MinisignKeys& keys, const std::string& file,
                               const std::string& signature) {
  return RunMinisign({"-V", "-q", "-p", keys.public_file, "-m", file, "-x", signature});
}

}  // namespace ylcs::testing
