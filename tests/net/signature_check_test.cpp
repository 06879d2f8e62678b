// The signature check against files signed by Debian's minisign, of both kinds: what the tool
// signs holds, and every change to the file, the key, the signature or its trusted comment
// breaks it.
#include "platform/signature_check.h"

#include <gtest/gtest.h>

#include <string>

#include "minisign_tool.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using testing::MinisignKeys;
using testing::ReadWholeFile;
using testing::SignatureKind;
using testing::SignWithMinisign;
using testing::WriteWholeFile;

class SignatureCheck : public ::testing::TestWithParam<SignatureKind> {
 protected:
  void SetUp() override {
    keys_ = testing::MakeMinisignKeys(home_.path(), "release");
    other_ = testing::MakeMinisignKeys(home_.path(), "other");
    key_ = ParseMinisignPublicKeyFile(ReadWholeFile(keys_.public_file)).value_or(MinisignPublicKey{});
    file_ = home_.path() + "/ylcskelvo";
    bytes_ = std::string(300000, 'x') + "release";
    WriteWholeFile(file_, bytes_);
  }
  std::string Sign(const MinisignKeys& keys, const std::string& comment = {}) {
    const std::string signature = file_ + ".minisig";
    EXPECT_TRUE(SignWithMinisign(keys, file_, GetParam(), signature, comment));
    return ReadWholeFile(signature);
  }

  testing::TempHome home_;
  MinisignKeys keys_, other_;
  MinisignPublicKey key_;
  std::string file_, bytes_;
};

TEST_P(SignatureCheck, WhatTheToolSignsHoldsWithItsTime) {
  const std::string signature = Sign(keys_, "timestamp:1797175526\tfile:ylcskelvo");
  ASSERT_EQ(ParseMinisignSignature(signature)->prehashed, GetParam() == SignatureKind::Prehashed);
  const auto verified = VerifyFileSignature(file_, signature, key_);
  ASSERT_TRUE(verified.has_value());
  EXPECT_EQ(verified->trusted_comment, "timestamp:1797175526\tfile:ylcskelvo");
  EXPECT_EQ(verified->timestamp, 1797175526u);
  EXPECT_TRUE(VerifySignature(bytes_, signature, key_).has_value());

  // The tool's own comment carries the time of signing.
  const auto now = static_cast<std::uint64_t>(g_get_real_time() / G_USEC_PER_SEC);
  const auto own = VerifyFileSignature(file_, Sign(keys_), key_);
  ASSERT_TRUE(own.has_value());
  ASSERT_TRUE(own->timestamp.has_value());
  EXPECT_LE(*own->timestamp, now + 1);
  EXPECT_GE(*own->timestamp + 60, now);

  // A comment without a time still verifies; it has no time to go by.
  const auto untimed = VerifyFileSignature(file_, Sign(keys_, "release 3.0.0.2"), key_);
  ASSERT_TRUE(untimed.has_value());
  EXPECT_FALSE(untimed->timestamp.has_value());

  // An empty file is signed and verified like any other.
  WriteWholeFile(file_, "");
  EXPECT_TRUE(VerifyFileSignature(file_, Sign(keys_), key_).has_value());
}

TEST_P(SignatureCheck, AnyChangeBreaksIt) {
  const std::string signature = Sign(keys_, "timestamp:1000\tfile:ylcskelvo");
  // Another file: one byte changed, one added, one taken away.
  std::string changed = bytes_;
  changed[150000] = 'y';
  for (const std::string& other : {changed, bytes_ + "\n", bytes_.substr(1)}) {
    EXPECT_FALSE(VerifySignature(other, signature, key_).has_value());
  }
  // Another key.
  const auto other_key = ParseMinisignPublicKeyFile(ReadWholeFile(other_.public_file));
  ASSERT_TRUE(other_key.has_value());
  EXPECT_FALSE(VerifySignature(bytes_, signature, *other_key).has_value());
  // Another key that claims this key's id: the signature itself fails.
  const std::string forged = Sign(other_, "timestamp:1000\tfile:ylcskelvo");
  auto relabelled = *ParseMinisignSignature(forged);
  relabelled.key_id = key_.key_id;
  EXPECT_TRUE(VerifySignature(bytes_, forged, *other_key).has_value());
  EXPECT_FALSE(VerifySignature(bytes_, FormatMinisignSignature(relabelled, "x"), key_).has_value());

  // A later time written into the trusted comment: the global signature no longer holds.
  std::string later = signature;
  later.replace(later.find("timestamp:1000"), 14, "timestamp:9000");
  EXPECT_FALSE(VerifySignature(bytes_, later, key_).has_value());
  // The later comment of the same key's signature of another file, with its global signature.
  WriteWholeFile(file_, "another release");
  const auto newer = *ParseMinisignSignature(Sign(keys_, "timestamp:9000\tfile:ylcskelvo"));
  WriteWholeFile(file_, bytes_);
  auto mixed = *ParseMinisignSignature(signature);
  mixed.trusted_comment = newer.trusted_comment;
  mixed.global_signature = newer.global_signature;
  EXPECT_FALSE(VerifySignature(bytes_, FormatMinisignSignature(mixed, "x"), key_).has_value());
  // The other kind's tag on this signature.
  auto kind_changed = *ParseMinisignSignature(signature);
  kind_changed.prehashed = !kind_changed.prehashed;
  EXPECT_FALSE(VerifySignature(bytes_, FormatMinisignSignature(kind_changed, "x"), key_).has_value());
  // No signature at all, and a file that is not there.
  EXPECT_FALSE(VerifySignature(bytes_, "", key_).has_value());
  EXPECT_FALSE(VerifySignature(bytes_, "<html>not found</html>", key_).has_value());
  EXPECT_FALSE(VerifyFileSignature(home_.path() + "/missing", signature, key_).has_value());
  EXPECT_FALSE(VerifyFileSignature(home_.path(), signature, key_).has_value());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SignatureCheck,
                         ::testing::Values(SignatureKind::Prehashed, SignatureKind::Legacy),
                         [](const auto& kind) {
                           return std::string(kind.param == SignatureKind::Prehashed ? "Prehashed"
                                                                                     : "Legacy");
                         });

}  // namespace
}  // namespace ylcs
