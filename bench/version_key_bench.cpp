// Computes the version key of one file as the update check does (MD5 in 1024-byte blocks) and
// prints the seconds it took and the key. Usage: version_key_bench FILE

#include <chrono>
#include <cstdio>

#include "program/net/version_key.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto key = ylcs::VersionKeyOfFile(argv[1]);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!key) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%.3f %s\n", took.count(), key->c_str());
  return 0;
}
