// What only the PostgreSQL backend has: a server that may be away or may
// go away, names of files in the database, and record bytes that must
// reach the server untouched.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/btr_helpers.h"
#include "../support/pg_cluster.h"
#include "btrieve/btrcall.h"
#include "btrieve/record_manager.h"
#include "storage/record_backend.h"

namespace {

using namespace btrieve;
using namespace storage;
using btr_test::File;

class PgBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRecordManager();
    conninfo = testing_support::PgConninfo();
    ASSERT_FALSE(conninfo.empty());
    SetRecordDatabase({conninfo, "/office/"});
  }
  void TearDown() override {
    ResetRecordManager();
    SetRecordDatabase({});
  }
  std::string conninfo;
};

TEST_F(PgBackend, UnreachableServerOrRefusedLoginGives20WithTheServersReason) {
  const std::string spec = btr_test::CreateBuffer(8, {{{1, 4}}});
  SetRecordDatabase({"host=/nonexistent/qantires dbname=office", ""});
  File file;
  EXPECT_EQ(file.Open("/office/dades/x.dat"), kStatusManagerInactive);
  EXPECT_NE(RecordServerMessage().find("/nonexistent/qantires"), std::string::npos)
      << RecordServerMessage();
  EXPECT_EQ(btr_test::Create("/office/dades/x.dat", spec), kStatusManagerInactive);
  SetRecordDatabase({conninfo + " user=nosuchclerk", ""});
  EXPECT_EQ(file.Open("/office/dades/x.dat"), kStatusManagerInactive);
  EXPECT_NE(RecordServerMessage().find("nosuchclerk"), std::string::npos) << RecordServerMessage();
}

// No message shows a connection string's password: neither when libpq
// names the server it could not reach nor when it quotes a part of the
// string back.  Nothing listens on port 1.
TEST(PgServerMessage, FailedConnectionShowsNoPassword) {
  const char* const conninfos[] = {
      "host=127.0.0.1 port=1 dbname=office user=clerk password=secret",
      "postgresql://clerk:secret@127.0.0.1:1/office",
      "postgresql://clerk:secret@[::1:1/office",
      "postgresql://clerk:secret%zz@127.0.0.1:1/office",
  };
  for (const char* conninfo : conninfos) {
    ResetRecordManager();
    SetRecordDatabase({conninfo, ""});
    File file;
    EXPECT_EQ(file.Open("/office/dades/x.dat"), kStatusManagerInactive) << conninfo;
    EXPECT_FALSE(RecordServerMessage().empty()) << conninfo;
    EXPECT_EQ(RecordServerMessage().find("secret"), std::string::npos) << RecordServerMessage();
  }
  ResetRecordManager();
  SetRecordDatabase({});
}

TEST_F(PgBackend, LostConnectionGives20AndCountsAFailure) {
  ASSERT_EQ(btr_test::Create("/office/dades/lost.dat", btr_test::CreateBuffer(8, {{{1, 4}}})), 0);
  File file;
  ASSERT_EQ(file.Open("/office/dades/lost.dat"), 0);
  ASSERT_EQ(file.Insert(btr_test::Le32(1) + "data"), 0);
  const uint64_t failures = RecordServerFailures();
  testing_support::PgDropConnections();
  EXPECT_EQ(file.Get(kBtrGetFirst, 0).status, kStatusManagerInactive);
  EXPECT_EQ(RecordServerFailures(), failures + 1);
  EXPECT_FALSE(RecordServerMessage().empty());
}

// Quotes, backslashes, NUL and bytes that are not text, in records and
// keys: were they ever pasted into SQL, these would break the statement.
TEST_F(PgBackend, RecordBytesReachTheServerUntouched) {
  ASSERT_EQ(btr_test::Create("/office/dades/bytes.dat", btr_test::CreateBuffer(12, {{{1, 6}}})), 0);
  File file;
  ASSERT_EQ(file.Open("/office/dades/bytes.dat"), 0);
  std::vector<std::string> nasty = {std::string("');--\\x", 8) + "$1\xFF\x80",
                                    std::string("\0\0\0\0\0\0", 6) + "\\\\''\"\"",
                                    std::string("E'\\x00'\0\xC3\xA9\n", 11) + ";"};
  for (const std::string& record : nasty) {
    ASSERT_EQ(record.size(), 12u);
    ASSERT_EQ(file.Insert(record), 0);
  }
  for (const std::string& record : nasty) {
    auto r = file.Get(kBtrGetEqual, 0, record.substr(0, 6));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.data, record);
  }
  EXPECT_EQ(file.Stat().data.substr(6, 4), btr_test::Le32(3));
}

TEST_F(PgBackend, FilesAreNamedByTheirPathUnderTheRootWhateverItsCase) {
  EXPECT_EQ(DatabaseFileName("C:\\OFFICE\\DADES\\TVRebut.dat", "C:\\OFFICE\\"),
            "dades/tvrebut.dat");
  EXPECT_EQ(DatabaseFileName("/office//DADES/x.DAT", "/office"), "dades/x.dat");
  EXPECT_EQ(DatabaseFileName("/other/DADES/x.dat", "/office/"), "/other/dades/x.dat");
  EXPECT_EQ(DatabaseFileName("/office/x.dat", ""), "/office/x.dat");
  ASSERT_EQ(btr_test::Create("C:\\OFFICE\\DADES\\NAMES.DAT", btr_test::CreateBuffer(8, {{{1, 4}}})),
            0);
  File file;
  EXPECT_EQ(file.Open("/office/dades/names.dat"), 0);
  EXPECT_EQ(file.Open("/elsewhere/dades/names.dat"), kStatusFileNotFound);
  std::vector<std::string> names;
  ASSERT_EQ(ListPgFiles(conninfo, &names), 0);
  EXPECT_NE(std::find(names.begin(), names.end(), "dades/names.dat"), names.end());
}

}  // namespace
