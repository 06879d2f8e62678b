#include <gtest/gtest.h>

#include "rules/extras/favorites.h"

namespace ylcs {
namespace {

TEST(Favorites, FileBytesForAnAddress) {
  EXPECT_EQ(FavoriteFileText("http://g.kelvo.test/s3/game.htm?a=1&b=云"),
            "[DEFAULT]\r\n"
            "BASEURL=http://g.kelvo.test/s3/game.htm?a=1&b=云\r\n"
            "[{000214A0-0000-0000-C000-000000000046}]\r\n"
            "=19,2\r\n"
            "[InternetShortcut]\r\n"
            "URL=http://g.kelvo.test/s3/game.htm?a=1&b=云\r\n"
            "IDList=\r\n");
  // The fixed text is 105 characters: an address of 2,000 is written whole, twice.
  const std::string long_address = "http://g.test/" + std::string(1986, 'x');
  const std::string text = FavoriteFileText(long_address);
  EXPECT_EQ(text.size(), 105 + 2 * long_address.size());
  EXPECT_NE(text.find("URL=" + long_address + "\r\nIDList=\r\n"), std::string::npos);
}

TEST(Favorites, FilePathForTheName) {
  const std::pair<const char*, const char*> cases[] = {
      {"云岭传说 - S3服", "/h/Favorites/云岭传说 - S3服.url"},
      {"", "/h/Favorites/.url"},
      {"..", "/h/Favorites/...url"},
      {"a\\b", "/h/Favorites/a\\b.url"},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(FavoriteFilePath("/h/Favorites", name), path) << name;
  EXPECT_EQ(FavoriteFilePath("/h/Favorites/", "x"), "/h/Favorites/x.url");
  // A name that would leave the folder writes nothing.
  const std::string names[] = {"../x", "/etc/x", "a/b", "x/", std::string("a\0b", 3)};
  for (const std::string& name : names) EXPECT_FALSE(FavoriteFilePath("/h/Favorites", name)) << name;
}

std::string Repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(Favorites, NameCutToWholeCharactersThatFitAFileName) {
  // At most 127 characters and 251 bytes (with ".url" a Linux file name's 255), never part of one.
  struct Case {
    std::string name;
    std::string kept;
  };
  const Case cases[] = {
      {std::string(200, 'a'), std::string(127, 'a')},
      {std::string(126, 'a') + "云云", std::string(126, 'a') + "云"},  // 129 bytes: the count cuts
      {Repeated("云", 130), Repeated("云", 83)},                       // 249 bytes; one more is 252
      {"a" + Repeated("云", 90), "a" + Repeated("云", 83)},            // 250 bytes
      {"aa" + Repeated("云", 90), "aa" + Repeated("云", 83)},          // exactly 251 bytes
      {"aaa" + Repeated("云", 90), "aaa" + Repeated("云", 82)},        // 82: one more would make 252
      {Repeated("😀", 70), Repeated("😀", 62)},                          // four-byte characters
      {Repeated("云", 83), Repeated("云", 83)},
  };
  for (const Case& c : cases) {
    const auto path = FavoriteFilePath("/f", c.name);
    ASSERT_TRUE(path) << c.name;
    EXPECT_EQ(*path, "/f/" + c.kept + ".url") << c.name;
    EXPECT_LE(path->size() - 3, 255u) << c.name;
  }
  // A "/" beyond the cut is not part of the name.
  EXPECT_EQ(FavoriteFilePath("/f", std::string(127, 'a') + "/x"), "/f/" + std::string(127, 'a') + ".url");
  EXPECT_EQ(FavoriteFilePath("/f", Repeated("云", 84) + "/x"), "/f/" + Repeated("云", 83) + ".url");
}

}  // namespace
}  // namespace ylcs
