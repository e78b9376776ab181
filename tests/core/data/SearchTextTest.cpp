#include "core/data/SearchText.h"

#include <gtest/gtest.h>

TEST(SearchText, MemberPhoneSearchText) {
  // Date and name run together, then the other fields after commas; blanks and
  // dashes go; an empty telephone leaves a final comma.
  EXPECT_EQ(MemberSearchText("2024.03.05", "김철수", "김씨", "야간가능", "010-1234-5678", ""),
            QStringLiteral("2024.03.05김철수,김씨,야간가능,01012345678,"));
  EXPECT_EQ(MemberSearchText("2024.03.05", "김 철수", "", "night ok", "010-1234-5678", "02  -555-1234"),
            QStringLiteral("2024.03.05김철수,,NIGHTOK,01012345678,025551234"));
}

TEST(SearchText, SiteAndTeamOrder) {
  EXPECT_EQ(SiteSearchText("2023.01.02", "대성건설", "박민수", "010-1111-2222", "최영호", "010-3333-4444",
                           "주차 가능", "02  -2345-6789", "031 -234-5678"),
            QStringLiteral("2023.01.02대성건설,박민수,01011112222,최영호,01033334444,주차가능,0223456789,0312345678"));
  EXPECT_EQ(TeamSearchText("2023.01.02", "강남1팀", "한지훈", "12가3456", "", "010-5555-6666", ""),
            QStringLiteral("2023.01.02강남1팀,한지훈,12가3456,,01055556666,"));
}

TEST(SearchText, OnlyAsciiLettersChangeCase) {
  EXPECT_EQ(AddressSearchText("서울 강남구 abc", "1-2 b동"), QStringLiteral("서울 강남구 ABC1-2 B동"));
  // Full-width and other letters stay as they are (they are stored as CP949 bytes).
  EXPECT_EQ(PhoneSearchText("", "ａｂ", {}), QStringLiteral("ａｂ"));
}
