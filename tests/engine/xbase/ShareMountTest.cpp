// Mount options under which workstations cannot share a table: named, and nothing
// else refused (the options of a share mounted at the cifs client's defaults, and of
// a local disk, pass).

#include "engine/xbase/ShareMount.h"
#include "tests/engine/xbase/XbaseTestSupport.h"

#include <fcntl.h>

namespace xbase {
namespace {

TEST(ShareMount, OptionsThatGiveUpSharingAreNamedAndOthersPass) {
  const std::string defaults =
      "rw,relatime,vers=3.0,cache=strict,username=office,uid=0,noforceuid,gid=0,noforcegid,addr=10.0.2.2,"
      "file_mode=0755,dir_mode=0755,soft,nounix,serverino,mapposix,rsize=4194304,wsize=4194304,bsize=1048576,"
      "echo_interval=60,actimeo=1,closetimeo=1";
  struct Case {
    std::string options;
    const char* named;  // nullptr: nothing stands against it
  };
  const Case cases[] = {
      {defaults, nullptr},
      {"rw,vers=3.0,cache=none,actimeo=0", nullptr},
      {"rw,vers=3.0,cache=strict,nolease", nullptr},
      {"rw,vers=3.0,nobrl,cache=strict", "'nobrl'"},
      {"rw,vers=3.0,cache=loose", "'cache=loose'"},
      {"rw,cache=singleclient", "'cache=singleclient'"},
      {"ro,cache=ro", "'cache=ro'"},
      {"rw,nobrlx,cache=looser", nullptr},  // whole options only
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string why = sharemount::unsafeOption(c.options);
    if (!c.named) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.named), std::string::npos) << why;
    }
  }
}

TEST(ShareMount, ATableOnALocalDiskIsNeverRefused) {
  test::TempFolder dir;
  const std::string path = dir.file("T.DBF");
  Table::create(path, {{"CODE", FieldType::Character, 10, 0}}).reset();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(sharemount::unsafeOptionOf(fd), "");
  ::close(fd);
  EXPECT_NO_THROW(Table::open(path, OpenMode::Shared));
}

}  // namespace
}  // namespace xbase
