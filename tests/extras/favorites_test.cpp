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

TEST(Favorites, NameCutToItsFirst127Characters) {
  // Characters, not bytes: 130 Chinese characters keep 127 whole ones.
  std::string name;
  for (int i = 0; i < 130; ++i) name += "云";
  const auto path = FavoriteFilePath("/f", name);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, "/f/" + name.substr(0, 127 * 3) + ".url");
  // A "/" beyond the cut is not part of the name.
  EXPECT_EQ(FavoriteFilePath("/f", std::string(127, 'a') + "/x"), "/f/" + std::string(127, 'a') + ".url");
}

}  // namespace
}  // namespace ylcs
