/*
 * Checks how the launcher reads the app: URLs a login page navigates to: which navigations the
 * host cancels, how loadgame, entergame, exitgame and minimize split into a kind, a caption and a
 * game address, how escaped login text is decoded within fixed sizes, which game codes pass, and
 * UTF-8 to UTF-16 conversion. Each table of cases goes through the parser and is compared field by
 * field, with the input printed on failure.
 */
#include "rules/browser/app_commands.h"

#include <gtest/gtest.h>

#include "rules/app/program_messages.h"
#include "rules/base/text_buffer.h"

namespace ylcs {
namespace {

using Kind = LoginCommandKind;

TEST(AppCommands, HostNavigationRule) {
  EXPECT_EQ(HostNavigationRule("app://exitgame"), NavigationVerdict::Cancel);
  EXPECT_EQ(HostNavigationRule("app:--loadgame|a|b"), NavigationVerdict::Cancel);
  EXPECT_EQ(HostNavigationRule("APP://exitgame"), NavigationVerdict::BrowserDecides);
  EXPECT_EQ(HostNavigationRule("javascript:void(0)"), NavigationVerdict::Allow);
  EXPECT_EQ(HostNavigationRule("JavaScript:void(0)"), NavigationVerdict::BrowserDecides);
  EXPECT_EQ(HostNavigationRule("http://127.0.0.1/client_login.html"), NavigationVerdict::BrowserDecides);
  EXPECT_EQ(HostNavigationRule(""), NavigationVerdict::BrowserDecides);
}

// Worked example: "S3服-《云岭传说》一区-alice" gives caption "3服-一区-alice", with the leading S and the 《…》
// part gone. A text with no "服" still loses its first character ("alice-x" gives "服-lice-x"), and
// a missing text gives "服--". The game address is everything after the second bar, so "a|b" keeps
// its bar.
TEST(AppCommands, LoginCommands) {
  const struct {
    const char* url;
    Kind kind;
    const char* caption;
    const char* address;
  } cases[] = {
      {"app://loadgame|S3服-《云岭传说》一区-alice|g.html", Kind::LoadGame, "3服-一区-alice", "g.html"},
      // The form WebKit accepts as a URL, non-ASCII escaped on the way.
      {"app:--loadgame|S3%E6%9C%8D-%E3%80%8A%E4%BA%91%E5%B2%AD%E4%BC%A0%E8%AF%B4%E3%80%8B%E4%B8%80%E5%8C%BA-"
       "alice|"
       "http://h/game.html?account=alice",
       Kind::LoadGame, "3服-一区-alice", "http://h/game.html?account=alice"},
      {"app://loadgame|S3%E6%9C%8D-a-b|x", Kind::LoadGame, "3服-a-b", "x"},
      {"app://loadgame|alice-x|g", Kind::LoadGame, "服-lice-x", "g"},
      {"app://loadgame|S3服-alice|g", Kind::LoadGame, "3服--S3服-alice", "g"},
      {"app://loadgame|", Kind::LoadGame, "服--", ""},
      {"app://loadgame|no-second-bar", Kind::LoadGame, "服--", ""},
      {"app://loadgame", Kind::LoadGame, "服--", ""},
      {"app:中中loadgame|S12服-《云岭传说》双线一区一二-someone|a|b", Kind::LoadGame, "12服-双线一区-someone",
       "a|b"},
      {"app://exitgame", Kind::ExitGame, "", ""},
      {"app://exitgame-now", Kind::ExitGame, "", ""},
      {"app://minimize", Kind::Minimize, "", ""},
      {"app://exit", Kind::Unknown, "", ""},
      {"app:", Kind::Unknown, "", ""},
      {"APP://exitgame", Kind::NotACommand, "", ""},
      {"javascript:void(0)", Kind::NotACommand, "", ""},
  };
  for (const auto& c : cases) {
    const LoginCommand command = ParseLoginCommand(c.url);
    EXPECT_EQ(command.kind, c.kind) << c.url;
    EXPECT_EQ(command.parts.caption, c.caption) << c.url;
    EXPECT_EQ(command.game_address, c.address) << c.url;
  }
  // The parts hold the server number, the server name without its 《…》 decoration and the account,
  // while login_text keeps the undecoded text as it stood.
  const LoginCommand full = ParseLoginCommand("app://loadgame|S3服-《云岭传说》一区-alice|g.html");
  EXPECT_EQ(full.parts.server, "3");
  EXPECT_EQ(full.parts.server_name, "一区");
  EXPECT_EQ(full.parts.account, "alice");
  EXPECT_EQ(full.login_text, "S3服-《云岭传说》一区-alice");
}

// A "%" not followed by two hex digits stays as it is, and each byte of a broken UTF-8 sequence
// becomes U+FFFD (three bytes EF BF BD), so two bad bytes give six.
TEST(AppCommands, LoginTextDecodingLimitsAndMalformedEscapes) {
  std::string out;
  const struct {
    std::string in;
    bool ok;
    std::string decoded;
  } cases[] = {
      {"plain text, no escapes", true, "plain text, no escapes"},
      {"100%", true, "100%"},
      {"%zz%4", true, "%zz%4"},
      {"%41%42c", true, "ABc"},
      {"%E6%9C", true, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // each byte of a character cut short is replaced
      {"%FF%FEa", true,
       "\xEF\xBF\xBD\xEF\xBF\xBD"
       "a"},
      // An escaped zero ends the text, as it ends a zero-terminated string.
      {"%00end", true, ""},
      {"ab%00cd%41", true, "ab"},
      {"%E4%BA%91%00%E4%BA%91", true, "云"},
      {std::string(255, 'a') + "", true, std::string(255, 'a')},
      {"%" + std::string(254, 'x'), true, "%" + std::string(254, 'x')},
      {"%" + std::string(255, 'x'), false, ""},  // does not fit the 256-byte buffers
  };
  // The buffer is cleared before each case because the decoder's output is compared whole.
  for (const auto& c : cases) {
    out.clear();
    EXPECT_EQ(DecodeLoginText(c.in, out), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(out, c.decoded) << c.in;
    }
  }
  // A loadgame whose escaped text is too long is refused whole, with no game address.
  const LoginCommand refused = ParseLoginCommand("app://loadgame|%41" + std::string(300, 'x') + "|g.html");
  // Refusal clears the game address too, so a caller cannot act on half a command.
  EXPECT_EQ(refused.kind, Kind::Refused);
  EXPECT_EQ(refused.game_address, "");
  // The same length without any escape is used as it stands.
  EXPECT_EQ(ParseLoginCommand("app://loadgame|" + std::string(300, 'x') + "|g").kind, Kind::LoadGame);
  // A text cut by an escaped zero gives its caption from what comes before the zero.
  const LoginCommand cut = ParseLoginCommand("app://loadgame|S3%E6%9C%8D-a-bob%00-x|g");
  // The bytes after the zero, "-x", are dropped before the caption is split, so the account is
  // "bob".
  EXPECT_EQ(cut.kind, Kind::LoadGame);
  EXPECT_EQ(cut.parts.caption, "3服-a-bob");
}

// The prefix "3服-a-" is 7 bytes ('3', three bytes for 服, then "-a-"), so an account of
// kMaxCopyDataBytes - 7 bytes makes a caption exactly at the limit and one byte more refuses the
// command.
TEST(AppCommands, CaptionBeyondTheCopyDataLimitRefusesTheCommand) {
  // The caption is the login text less its "S" and the server name's decoration, so an
  // unescaped account sets its length.
  const std::size_t prefix = std::string("3服-a-").size();
  const struct {
    std::size_t account_bytes;
    Kind kind;
  } cases[] = {
      {static_cast<std::size_t>(kMaxCopyDataBytes) - prefix, Kind::LoadGame},
      {static_cast<std::size_t>(kMaxCopyDataBytes) - prefix + 1, Kind::Refused},
      {static_cast<std::size_t>(kMaxCopyDataBytes) * 2, Kind::Refused},
  };
  for (const auto& c : cases) {
    const std::string url = "app://loadgame|S3服-a-" + std::string(c.account_bytes, 'n') + "|g.html";
    const LoginCommand command = ParseLoginCommand(url);
    EXPECT_EQ(command.kind, c.kind) << c.account_bytes;
    if (c.kind == Kind::Refused) {
      // Nothing of a refused command is left to act on.
      EXPECT_EQ(command.game_address, "") << c.account_bytes;
    } else {
      // At the boundary the caption is exactly kMaxCopyDataBytes long, which shows the limit is
      // inclusive.
      EXPECT_EQ(command.parts.caption.size(), static_cast<std::size_t>(kMaxCopyDataBytes));
      EXPECT_EQ(command.game_address, "g.html");
    }
  }
}

// The launcher is the text between the first and second bar; a slash is dropped ("sg/Kelvo.exe"
// gives "SgKelvo.exe") and a lower-case first letter is raised. Without a bar the command is not
// recognized.
TEST(AppCommands, EnterGame) {
  const struct {
    const char* url;
    bool recognized;
    const char* launcher;
    const char* fallback;
  } cases[] = {
      {"app://entergame|sgKelvo.exe|http://h/dl", true, "SgKelvo.exe", "http://h/dl"},
      {"app://entergame|sg/Kelvo.exe", true, "SgKelvo.exe", "http://hall/"},
      {"app://entergame|SgKelvo.exe", true, "SgKelvo.exe", "http://hall/"},
      // Only a lower-case letter is raised: other first characters stay what they are.
      {"app://entergame|.exe|x", true, ".exe", "x"},
      {"app://entergame|N", true, "N", "http://hall/"},
      {"app://entergame|", true, "", "http://hall/"},
      {"app://entergame|中文|x", true, "中文", "x"},
      {"app://entergame", false, "", ""},
      {"app://loadgame|a|b", false, "", ""},
  };
  for (const auto& c : cases) {
    // The second argument is the fallback address used when the command gives none after a second
    // bar.
    const EnterGameCommand command = ParseEnterGameCommand(c.url, "http://hall/");
    EXPECT_EQ(command.recognized, c.recognized) << c.url;
    EXPECT_EQ(command.launcher, c.launcher) << c.url;
    EXPECT_EQ(command.fallback_address, c.fallback) << c.url;
  }
}

// The cases bound a code to 1 to 32 ASCII letters, digits, '_' and '-': 33 characters fail, as do
// dots, slashes, spaces, shell marks, non-ASCII text and a newline.
TEST(AppCommands, GameCodesNameNothingButAGame) {
  for (const char* code : {"Fengyun", "a", "sg_Kelvo-2", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"})
    EXPECT_TRUE(IsGameCode(code)) << code;
  for (const char* code : {"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "..", "a.b", "../Statistic", "a/b",
                           "a\\b", "a b", "a;rm", "$(id)", "中文", "a\nb"})
    EXPECT_FALSE(IsGameCode(code)) << code;
}

// "云" is one UTF-16 unit and the emoji a surrogate pair of two. The invalid input ahead of the "x"
// and a lone high surrogate each come back as U+FFFD.
TEST(TextBuffer, Utf16RoundTripAndInvalidInput) {
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a云\xF0\x9F\x98\x80")), "a云\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToUtf16("云").size(), 1u);
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("\xC0\xAF\xED\xA0\x80x")), "\xEF\xBF\xBD\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ylcs
