/*
 * Checks minisign signatures with libsodium. The signature text is parsed and its key id compared
 * with the key's, then the Ed25519 signature is checked over the data, or over its BLAKE2b digest
 * when the signature is prehashed. Last, the global signature over the trusted comment is checked.
 * Only when all three hold are the comment and its timestamp returned. The file variant maps the
 * file read-only and checks its bytes the same way.
 */
#include "platform/signature_check.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace ylcs {

namespace {

bool SodiumReady() {
  // sodium_init runs once, the first time this is called; a failure stays cached, so every later
  // verification is refused too.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A file mapped for reading, unmapped and closed when it goes.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    // A failed open, a failed fstat or a file that is not regular leaves the file unreadable; the
    // destructor still closes a descriptor that was opened.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    size_ = static_cast<std::size_t>(st.st_size);
    readable_ = true;
    // mmap refuses a length of zero, so an empty regular file is readable without a mapping.
    if (size_ == 0) return;  // nothing to map: an empty file is an empty view
    void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (data == MAP_FAILED) {
      readable_ = false;
      return;
    }
    data_ = data;
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (data_) ::munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
  }
  std::optional<std::string_view> view() const {
    if (!readable_) return std::nullopt;
    // data_ is null only for an empty file, and a null pointer with length 0 is a valid empty
    // view.
    return std::string_view(static_cast<const char*>(data_), data_ ? size_ : 0);
  }

 private:
  int fd_;
  void* data_ = nullptr;
  std::size_t size_ = 0;
  bool readable_ = false;
};

const unsigned char* Bytes(std::string_view data) {
  return reinterpret_cast<const unsigned char*>(data.data());
}

}  // namespace

std::optional<VerifiedSignature> VerifySignature(std::string_view data, std::string_view signature_text,
                                                 const MinisignPublicKey& key) {
  if (!SodiumReady()) return std::nullopt;
  const auto signature = ParseMinisignSignature(signature_text);
  // A signature made with another key is refused before any cryptographic check runs.
  if (!signature || signature->key_id != key.key_id) return std::nullopt;

  if (signature->prehashed) {
    // Prehashed signatures cover the 64-byte BLAKE2b digest of the data rather than the data
    // itself.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), Bytes(data), data.size(), nullptr, 0);
    if (crypto_sign_verify_detached(signature->signature.data(), digest.data(), digest.size(),
                                    key.key.data()) != 0)
      return std::nullopt;
  } else if (crypto_sign_verify_detached(signature->signature.data(), Bytes(data), data.size(),
                                         key.key.data()) != 0) {
    return std::nullopt;
  }
  // The trusted comment is believed only once its own signature holds.
  const std::vector<std::uint8_t> global = MinisignGlobalMessage(*signature);
  if (crypto_sign_verify_detached(signature->global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0)
    return std::nullopt;
  return VerifiedSignature{signature->trusted_comment, TrustedCommentTimestamp(signature->trusted_comment)};
}

std::optional<VerifiedSignature> VerifyFileSignature(const std::string& path, std::string_view signature_text,
                                                     const MinisignPublicKey& key) {
  // The view points into the mapping, so it is used only while the file object lives, up to the
  // return.
  const MappedFile file(path);
  const auto data = file.view();
  // A missing, unreadable or non-regular file fails the same way as a bad signature.
  if (!data) return std::nullopt;
  return VerifySignature(*data, signature_text, key);
}

}  // namespace ylcs
