// The signature files fetched beside a release or an installer, and the public key a build pins:
// minisign's formats, read before any signature is checked.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "rules/net/minisign.h"

using namespace ylcs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view key_text = input.Text();
  const std::string_view text = input.Rest();

  if (const auto key = ParseMinisignPublicKey(key_text)) {
    // A key's line decodes to one byte string only.
    std::vector<std::uint8_t> bytes = {'E', 'd'};
    bytes.insert(bytes.end(), key->key_id.begin(), key->key_id.end());
    bytes.insert(bytes.end(), key->key.begin(), key->key.end());
    fuzz::Require(ParseMinisignPublicKey(EncodeBase64(bytes))->key == key->key);
  }
  ParseMinisignPublicKeyFile(text);
  ParseMinisignSecretKey(text);
  if (const auto decoded = DecodeBase64(text)) fuzz::Require(EncodeBase64(*decoded) == text);

  if (const auto signature = ParseMinisignSignature(text)) {
    fuzz::Require(signature->trusted_comment.size() <= kMinisignTrustedCommentMax);
    fuzz::Require(MinisignGlobalMessage(*signature).size() == 64 + signature->trusted_comment.size());
    // What is read back from the file written of it is the same signature.
    const auto again = ParseMinisignSignature(FormatMinisignSignature(*signature, "fuzz"));
    fuzz::Require(again && again->prehashed == signature->prehashed &&
                  again->signature == signature->signature &&
                  again->trusted_comment == signature->trusted_comment &&
                  again->global_signature == signature->global_signature);
    TrustedCommentTimestamp(signature->trusted_comment);
  }
  const auto seconds = TrustedCommentTimestamp(text);
  if (seconds) fuzz::Require(IsNewerRelease(seconds, *seconds - (*seconds > 0 ? 1 : 0), 0) == (*seconds > 0));
  return 0;
}
