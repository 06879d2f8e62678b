/*
 * Tests the update rules as plain functions. A version key is built from a 32-digit digest and a
 * version's digits, and keys are compared. A download's digest is checked against a published key,
 * a fetched key is judged and the result worded for the menu, and the tests settle which launch
 * modes check by themselves. The tables tie two rules together: each key the check offers must
 * also be able to pass the download check.
 */
#include "rules/net/update_rules.h"

#include <gtest/gtest.h>

namespace ylcs {
namespace {

// The digest of every case: 32 lowercase hexadecimal digits, of which a key keeps only as many as
// its version digits leave room for.
constexpr std::string_view kDigest = "0123456789abcdef0123456789abcdef";

TEST(VersionKey, DigestCutForTheVersionDigits) {
  EXPECT_EQ(VersionKeyFromDigest(kDigest, "3.0.0.1"), "0123456789abcdef0123456789ab3001");
  EXPECT_EQ(VersionKeyFromDigest(kDigest, kProgramVersion).size(), 32u);
  // Other versions take as many digits as they have.
  EXPECT_EQ(VersionKeyFromDigest(kDigest, "1.2"), "0123456789abcdef0123456789abcd12");
  // Only the dots go: the parts 10, 0, 2 and 33 are joined whole into "100233".
  EXPECT_EQ(VersionDigits("10.0.2.33"), "100233");
}

TEST(VersionKey, ComparedWithoutLetterCase) {
  // The same key in upper and lower case is one key; a differing version digit or an empty key is
  // not.
  EXPECT_TRUE(IsSameVersionKey("0123456789ABCDEF0123456789AB3001", "0123456789abcdef0123456789ab3001"));
  EXPECT_FALSE(IsSameVersionKey("0123456789abcdef0123456789ab3001", "0123456789abcdef0123456789ab3002"));
  EXPECT_FALSE(IsSameVersionKey("", "0123456789abcdef0123456789ab3001"));
}

// From these cases, a key matches when it has exactly 32 characters and its first 28 equal the
// digest's in any letter case. Its last four, the version digits, are never compared, so
// "...ab9999" still matches; an empty digest matches nothing.
TEST(DownloadCheck, PublishedKeyMustNameTheDownloadedDigest) {
  struct Case {
    std::string_view key;
    bool matches;
  };
  const Case cases[] = {
      {"0123456789abcdef0123456789ab3001", true},
      {"0123456789ABCDEF0123456789AB3001", true},   // letter case ignored
      {"0123456789abcdef0123456789ab9999", true},   // the version digits are not the digest's
      {"0123456789abcdef0123456789ac3001", false},  // one digit of the digest differs
      {"f123456789abcdef0123456789ab3001", false},
      {"", false},                              // an empty key is a failed download
      {"0123456789abcdef0123456789ab", false},  // not a key's form: the digest part alone
      {"0123456789abcdef0123456789ab30011", false},
      {"3001", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoesDownloadMatchKey(c.key, kDigest), c.matches) << c.key;
  }
  EXPECT_FALSE(DoesDownloadMatchKey("0123456789abcdef0123456789ab3001", ""));
}

// From the table, the outcome is Failed unless a local key exists and the published one is exactly
// 32 hexadecimal characters. A valid key equal to the local one in any case is Latest; any other
// valid key is Offered.
TEST(UpdateCheckOutcome, OnlyAKeyOfTheVersionKeysFormIsJudged) {
  const std::string local = "0123456789abcdef0123456789ab3001";
  struct Case {
    std::optional<std::string> published;
    std::optional<std::string> local;
    UpdateCheck outcome;
  };
  const Case cases[] = {
      {"0123456789abcdef0123456789ab3001", local, UpdateCheck::Latest},
      {"0123456789ABCDEF0123456789AB3001", local, UpdateCheck::Latest},
      {"0123456789abcdef0123456789ab3002", local, UpdateCheck::Offered},
      {"fedcba9876543210fedcba9876543210", local, UpdateCheck::Offered},
      {std::nullopt, local, UpdateCheck::Failed},  // the configuration could not be fetched
      {"", local, UpdateCheck::Failed},
      {"0123456789abcdef0123456789ab300", local, UpdateCheck::Failed},    // 31 characters
      {"0123456789abcdef0123456789ab30012", local, UpdateCheck::Failed},  // 33
      {"0123456789abcdef0123456789ab300g", local, UpdateCheck::Failed},   // not hexadecimal
      {"0123456789abcdef 123456789ab3001", local, UpdateCheck::Failed},
      {"<html>404 Not Found</html>", local, UpdateCheck::Failed},               // a page, not a key
      {"0123456789abcdef0123456789ab3002", std::nullopt, UpdateCheck::Failed},  // no key of our own
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeUpdateCheck(c.published, c.local), c.outcome) << c.published.value_or("(none)");
    // Whatever the check offers must be able to pass the download's digest check.
    if (c.outcome == UpdateCheck::Offered) {
      // The digest given is the key's own first 28 characters plus "0000", so it passes only
      // because the last four characters are not compared.
      EXPECT_TRUE(DoesDownloadMatchKey(*c.published, c.published->substr(0, 28) + "0000"));
    }
  }
}

TEST(UpdateCheckOutcome, TheMenuTellsAFailureFromTheLatestVersion) {
  // Latest and Failed each have their own message, so the menu can tell them apart; Offered has
  // none.
  EXPECT_EQ(UpdateCheckMessage(UpdateCheck::Latest), "已经是最新版本，无需进行更新。");
  EXPECT_EQ(UpdateCheckMessage(UpdateCheck::Failed), "无法获取更新信息，请检查网络后重试。");
  EXPECT_EQ(UpdateCheckMessage(UpdateCheck::Offered), "");
}

TEST(DailyCheck, OnlyRolesThatOpenTheProgramCheckByThemselves) {
  // Four launch modes check daily by themselves and four do not.
  EXPECT_TRUE(MayCheckDaily(LaunchMode::Shortcut));
  EXPECT_TRUE(MayCheckDaily(LaunchMode::Installed));
  EXPECT_TRUE(MayCheckDaily(LaunchMode::Update));
  EXPECT_TRUE(MayCheckDaily(LaunchMode::GameHall));
  EXPECT_FALSE(MayCheckDaily(LaunchMode::Install));
  EXPECT_FALSE(MayCheckDaily(LaunchMode::ChannelShortcut));
  EXPECT_FALSE(MayCheckDaily(LaunchMode::Uninstall));
  EXPECT_FALSE(MayCheckDaily(LaunchMode::NewTab));
}

}  // namespace
}  // namespace ylcs
