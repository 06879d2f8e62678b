// The minisign files as the tool writes them (samples made with minisign 0.11), and the texts
// that are not such files.
#include "rules/net/minisign.h"

#include <gtest/gtest.h>

#include <string>

namespace ylcs {
namespace {

constexpr std::string_view kPublicKeyFile =
    "untrusted comment: minisign public key 54E33B9C54F35D7A\n"
    "RWR6XfNUnDvjVNbqFf5ev5ZTzx6/5xuefkvI/X/+g6lpxMzRFUlCGMzx\n";
constexpr std::string_view kPublicKeyLine = "RWR6XfNUnDvjVNbqFf5ev5ZTzx6/5xuefkvI/X/+g6lpxMzRFUlCGMzx";
// The key id as the tool prints it is the id's bytes read as a little-endian number.
constexpr MinisignKeyId kKeyId = {0x7a, 0x5d, 0xf3, 0x54, 0x9c, 0x3b, 0xe3, 0x54};

constexpr std::string_view kSecretKeyFile =
    "untrusted comment: minisign encrypted secret key\n"
    "RWQAAEIyAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAel3zVJw741SeWSLJwrkKFLJi+eJO/"
    "Rx2JgZIje4GJc+KIJriC1kIoNbqFf5ev5ZTzx6/5xuefkvI/X/"
    "+g6lpxMzRFUlCGMzxAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\n";
// The same tool's key with a password: its record is encrypted ("Sc").
constexpr std::string_view kEncryptedSecretKeyFile =
    "untrusted comment: minisign encrypted secret key\n"
    "RWRTY0Iy9jkyU0CEEjZT66Ta6ZI5j2cGaRbLjbYhB9CIh4KZ5X8AAAACAAAAAAAAAEAAAAAAtmvmoVKbKTFJaz8ELnjw1US1Vo1zF6Nr"
    "ZCQBsiTl"
    "nTxc3wu8/3sVqwYuuG724yFr6bXY39g4cjJj43RrJQIOJ2baE0+vv+d+y0rjJcQuMAHkrZ6Zk95caC45BMfB8ew9qzcF0sYE9A4=\n";

constexpr std::string_view kPrehashedSignature =
    "untrusted comment: signature from minisign secret key\n"
    "RUR6XfNUnDvjVDnQRRr5yvLzzRp9aG03f8i8FBVlK6bkPusQM23cCL+sgWGrEHzgi5QjIghCNQYVS4ydXdWI/cix77FSZzIAbQk=\n"
    "trusted comment: timestamp:1797175526\tfile:f\thashed\n"
    "ykgcD4VawnyXFJRpfmXcy6AaWL5gja0XlwsmeZcfpAGjJsi+7KGvThHqQmT950sySDUrm9Bsqq6/jzZYlLRbBw==\n";
constexpr std::string_view kLegacySignature =
    "untrusted comment: signature from minisign secret key\n"
    "RWR6XfNUnDvjVHCzj9z/D6ZbP2jX9HKOQwYUKYVGCyYZRQGqprKPAvIkP3ZWo9/h9yN2pqPtApuHLionA6G9l/9a4x6okyFMigQ=\n"
    "trusted comment: timestamp:1797175526\tfile:f\n"
    "clz2bdDxVYx1T7mrYajQcvuXl/s1+uqEcTLm0ICGokOJELokAygDcMCjzWUT5IIRDa2M3pPgLz2Kp4dyVRO+Ag==\n";

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  const std::size_t at = out.find(from);
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

TEST(Base64, DecodesOnlyTheCanonicalText) {
  const std::string_view samples[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar"};
  for (const std::string_view sample : samples) {
    const std::vector<std::uint8_t> bytes(sample.begin(), sample.end());
    const std::string text = EncodeBase64(bytes);
    EXPECT_EQ(DecodeBase64(text), bytes) << sample;
  }
  EXPECT_EQ(EncodeBase64(std::vector<std::uint8_t>{'f', 'o'}), "Zm8=");
  // Wrong length, a character outside the alphabet, padding inside, too much padding, and bits
  // left over that the encoder leaves zero (two texts for one byte string).
  for (const std::string_view bad :
       {"Zm8", "Zm8==", "Zm-=", "Z===", "Zg=a", "Zm8=Zm8=", "Zh==", "Zm9=", " Zm8="}) {
    EXPECT_FALSE(DecodeBase64(bad).has_value()) << bad;
  }
}

TEST(MinisignPublicKey, TheKeyLineOrTheWholeFile) {
  const auto key = ParseMinisignPublicKey(kPublicKeyLine);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key_id, kKeyId);
  EXPECT_EQ(key->key[0], 0xd6);
  EXPECT_EQ(key->key[31], 0xf1);
  // A line as a cache value or a file gives it: blanks and a line break around it.
  EXPECT_EQ(ParseMinisignPublicKey(" " + std::string(kPublicKeyLine) + "\r\n")->key, key->key);
  const auto from_file = ParseMinisignPublicKeyFile(kPublicKeyFile);
  ASSERT_TRUE(from_file.has_value());
  EXPECT_EQ(from_file->key, key->key);

  for (const std::string& bad :
       {std::string(), std::string(kPublicKeyLine.substr(0, 52)), std::string(kPublicKeyLine) + "AAAA",
        // "ED" is a signature's kind, not a key's.
        Replace(kPublicKeyLine, "RWR6", "RUR6"), std::string(kPublicKeyFile)}) {
    EXPECT_FALSE(ParseMinisignPublicKey(bad).has_value()) << bad;
  }
  EXPECT_FALSE(ParseMinisignPublicKeyFile(kPublicKeyLine).has_value());
}

TEST(MinisignSignature, BothKindsAsTheToolWritesThem) {
  const auto prehashed = ParseMinisignSignature(kPrehashedSignature);
  ASSERT_TRUE(prehashed.has_value());
  EXPECT_TRUE(prehashed->prehashed);
  EXPECT_EQ(prehashed->key_id, kKeyId);
  EXPECT_EQ(prehashed->trusted_comment, "timestamp:1797175526\tfile:f\thashed");
  EXPECT_EQ(FormatMinisignSignature(*prehashed, "signature from minisign secret key"), kPrehashedSignature);

  const auto legacy = ParseMinisignSignature(kLegacySignature);
  ASSERT_TRUE(legacy.has_value());
  EXPECT_FALSE(legacy->prehashed);
  EXPECT_EQ(legacy->trusted_comment, "timestamp:1797175526\tfile:f");
  EXPECT_EQ(FormatMinisignSignature(*legacy, "signature from minisign secret key"), kLegacySignature);

  // The global signature covers the signature bytes and the comment's text, nothing else.
  const std::vector<std::uint8_t> message = MinisignGlobalMessage(*legacy);
  ASSERT_EQ(message.size(), 64 + legacy->trusted_comment.size());
  EXPECT_TRUE(std::equal(legacy->signature.begin(), legacy->signature.end(), message.begin()));
}

TEST(MinisignSignature, LineBreaksOfEitherKindAndNoneAtTheEnd) {
  std::string crlf;
  for (const char c : kLegacySignature) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string unended(kLegacySignature.substr(0, kLegacySignature.size() - 1));
  for (const std::string& text : {crlf, unended, std::string(kLegacySignature) + "\n\n"}) {
    const auto parsed = ParseMinisignSignature(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(parsed->trusted_comment, "timestamp:1797175526\tfile:f");
  }
}

TEST(MinisignSignature, AnythingElseIsNoSignature) {
  const std::string s(kLegacySignature);
  const std::string cases[] = {
      "",
      s.substr(0, s.find("trusted comment:")),                // two lines
      s + "extra line\n",                                     // a fifth line
      "\n" + s,                                               // an empty first line
      Replace(s, "untrusted comment: ", "comment: "),         // no untrusted prefix
      Replace(s, "trusted comment: timestamp", "timestamp"),  // no trusted prefix
      Replace(s, "RWR6XfNU", "RVR6XfNU"),                     // an unknown kind ("ET")
      Replace(s, "RWR6XfNUnDvj", "RWR6XfNUnDv"),              // not base64
      Replace(s, "FMigQ=", "FMig=="),                         // a byte short
      Replace(s, "\tfile:f\n", "\tfile:f\rx\n"),              // a CR inside the comment
      Replace(s, "clz2bdDxVYx1", "clz2bdDx"),                 // a global signature short
      Replace(s, "signature from", std::string(kMinisignUntrustedCommentMax, 'u')),
      Replace(s, "file:f", std::string(kMinisignTrustedCommentMax, 'c')),
      s + std::string(kMinisignSignatureFileMax, '\n'),
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(ParseMinisignSignature(text).has_value()) << text.substr(0, 300);
  }
}

TEST(MinisignSecretKey, OnlyAKeyWithoutPassword) {
  const auto key = ParseMinisignSecretKey(kSecretKeyFile);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key_id, kKeyId);
  // The secret key's second half is the public key.
  const auto public_key = ParseMinisignPublicKey(kPublicKeyLine);
  EXPECT_TRUE(std::equal(public_key->key.begin(), public_key->key.end(), key->key.begin() + 32));

  EXPECT_FALSE(ParseMinisignSecretKey(kEncryptedSecretKeyFile).has_value());
  EXPECT_FALSE(ParseMinisignSecretKey(kPublicKeyFile).has_value());
  EXPECT_FALSE(ParseMinisignSecretKey(kSecretKeyFile.substr(kSecretKeyFile.find('\n') + 1)).has_value());
}

TEST(TrustedComment, TheTimestampFieldAlone) {
  struct Case {
    std::string_view comment;
    std::optional<std::uint64_t> seconds;
  };
  const Case cases[] = {
      {"timestamp:1797175526\tfile:f\thashed", 1797175526},
      {"timestamp:0", 0},
      {"file:f\ttimestamp:42", 42},  // a field after a tab
      {"file:timestamp:42", std::nullopt},
      {"xtimestamp:42", std::nullopt},
      {"timestamp:", std::nullopt},
      {"timestamp:-5", std::nullopt},
      {"timestamp: 5", std::nullopt},
      {"timestamp:5x\tfile:f", std::nullopt},
      {"timestamp:99999999999999999999999", std::nullopt},  // beyond 64 bits
      {"release 3.0.0.2", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TrustedCommentTimestamp(c.comment), c.seconds) << c.comment;
  EXPECT_EQ(DefaultTrustedComment(7, "ylcskelvo", true), "timestamp:7\tfile:ylcskelvo\thashed");
  EXPECT_EQ(TrustedCommentTimestamp(DefaultTrustedComment(7, "x", false)), 7u);
}

TEST(ReleaseOrder, LaterThanTheLastInstalledOrElseTheBuild) {
  struct Case {
    std::optional<std::uint64_t> signed_at;
    std::optional<std::uint64_t> last_installed;
    bool newer;
  };
  constexpr std::uint64_t kBuild = 1000;
  const Case cases[] = {
      {1001, std::nullopt, true},
      {1000, std::nullopt, false},
      {999, std::nullopt, false},
      {2001, 2000, true},
      {2000, 2000, false},
      {1500, 2000, false},  // replay, downgrade
      {500, 400, true},     // the stored release's time rules, not the build's
      {std::nullopt, std::nullopt, false},
      {std::nullopt, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNewerRelease(c.signed_at, c.last_installed, kBuild), c.newer)
        << c.signed_at.value_or(0) << " after " << c.last_installed.value_or(0);
  }
}

}  // namespace
}  // namespace ylcs
