/*
 * Checks the stored form of the password: a hash has to match its own password only, and other
 * strings count either as an older plain password or as a damaged hash.
 */
#include "settings/password.h"

#include <gtest/gtest.h>

namespace vorlux {
namespace {

TEST(Password, HashChecksOutForItsPasswordOnly) {
  std::string stored;
  ASSERT_TRUE(HashPassword("Lehrer", stored));
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_EQ(stored.size(), kStoredPasswordHashLength);
  EXPECT_EQ(stored.find("Lehrer"), std::string::npos);
  EXPECT_TRUE(StoredPasswordMatches(stored, "Lehrer"));
  for (const char* wrong : {"lehrer", "Lehrer ", " Lehrer", "Lehre", ""})
    EXPECT_FALSE(StoredPasswordMatches(stored, wrong)) << wrong;
  // A fresh salt each time: the same password never gives the same stored bytes.
  std::string again;
  ASSERT_TRUE(HashPassword("Lehrer", again));
  EXPECT_NE(again, stored);
  EXPECT_TRUE(StoredPasswordMatches(again, "Lehrer"));
}

TEST(Password, StoredFormsOtherThanAHash) {
  // The damaged forms start with a zero byte, so they are built with an explicit length; from the
  // bare literal the string would be empty. Typing the very bytes that are stored must not match
  // there.
  struct Case {
    std::string stored, typed;
    bool matches;
  } cases[] = {
      {"Lehrer", "Lehrer", true},  // the older form: the password itself
      {"Lehrer", "lehrer", false},
      {"Gr\xFC\xDF" "e", "Gr\xFC\xDF" "e", true},
      {std::string("\0\x01kurz", 6), std::string("\0\x01kurz", 6), false},  // damaged hash
      {std::string("\0", 1), std::string("\0", 1), false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsPasswordHash(c.stored));
    EXPECT_EQ(StoredPasswordMatches(c.stored, c.typed), c.matches) << c.typed;
  }
  // Longer than the marker alone, but still no valid hash.
  EXPECT_TRUE(IsDamagedPasswordHash(std::string("\0\x02", 2) + std::string(32, 'x')));
  EXPECT_FALSE(IsDamagedPasswordHash("Lehrer"));
}

}  // namespace
}  // namespace vorlux
