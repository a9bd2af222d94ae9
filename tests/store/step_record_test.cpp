// StepRecord: moving through an index of the current database.
#include <cstring>

#include "engine/index_update.h"
#include "store/store_fixture.h"

namespace folix {
namespace {

// Drives StepRecord through the three indexes and checks what it leaves in the shared
// CurrentRecNo, CurrentRecord and EngineOk. A step goes on from where the previous one left the
// index, so the order of calls within a test matters. A step that fails clears EngineOk and must
// leave the current record alone. Order 3 has no index to move through and reads the record
// numbered CurrentRecNo again.
class StepRecordTest : public StoreTest {
 protected:
  void SetUp() override {
    // The base creates the database, so it must run before the first Add.
    StoreTest::SetUp();
    Add("30", "Charlie", "19920101");  // record 1
    Add("10", "able", "19930101");     // record 2
    Add("20", "Baker", "19910101");    // record 3
  }
  // The field is blank-filled, so short names compare with their padding: "able   ".
  static std::string Name() { return CurrentRecord.Name.Text().substr(0, 7); }
};

TEST_F(StepRecordTest, EachOrderFromFirstToLast) {
  // The expected values are record numbers, not positions: RefNo 10 is record 2, so order 1 begins
  // with 2.
  struct Case { int order; int32_t expected[3]; } cases[] = {
      {0, {2, 3, 1}},  // name: ABLE, BAKER, CHARLIE
      {1, {2, 3, 1}},  // RefNo: 10, 20, 30
      {2, {3, 1, 2}},  // date: 1991, 1992, 1993
  };
  for (const Case& c : cases) {
    StepRecord(c.order, kStepFirst);
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(CurrentRecNo, c.expected[0]);
    StepRecord(c.order, kStepNext);
    EXPECT_EQ(CurrentRecNo, c.expected[1]);
    StepRecord(c.order, kStepNext);
    EXPECT_EQ(CurrentRecNo, c.expected[2]);
    ClientRecord stored = Read(CurrentRecNo);
    // The whole record is compared with a fresh read, so a step that filled in only the key field
    // would fail.
    EXPECT_EQ(std::memcmp(&CurrentRecord, &stored, sizeof stored), 0);
    StepRecord(c.order, kStepLast);
    EXPECT_EQ(CurrentRecNo, c.expected[2]);
    StepRecord(c.order, kStepPrevious);
    EXPECT_EQ(CurrentRecNo, c.expected[1]);
  }
}

TEST_F(StepRecordTest, TheWholeRecordIsRead) {
  StepRecord(1, kStepFirst);
  EXPECT_EQ(Name(), "able   ");  // the field, not the upper-cased key
  EXPECT_EQ(CurrentRecord.Address1.Text().substr(0, 13), "1 High Street");
}

TEST_F(StepRecordTest, PastTheEndLeavesTheRecordAsItWas) {
  // The highest RefNo is 30, which is record 1.
  StepRecord(1, kStepLast);
  ClientRecord before = CurrentRecord;
  StepRecord(1, kStepNext);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(CurrentRecNo, 1);
  EXPECT_EQ(std::memcmp(&before, &CurrentRecord, sizeof before), 0);
  StepRecord(1, kStepNext);  // starts over
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(CurrentRecNo, 2);
}

TEST_F(StepRecordTest, TheDeletedOrderReadsTheCurrentRecordAgain) {
  CurrentRecNo = 3;
  // Blanked first, so that the name checked below can only come from the file.
  BlankRecord(&CurrentRecord);
  StepRecord(3, kStepNext);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(Name(), "Baker  ");
  CurrentRecNo = 9;  // not in the file
  StepRecord(3, kStepFirst);
  EXPECT_FALSE(EngineOk);
}

TEST_F(StepRecordTest, AnEntryForARecordOutsideTheFileIsNoRecord) {
  StepRecord(1, kStepFirst);
  const int32_t before = CurrentRecNo;
  const ClientRecord record = CurrentRecord;
  int32_t outside = RecordCount(ClientData) + 5;  // a stale index entry
  // A blank sorts before a digit, so "    0" comes before "   10" and this entry is the first one
  // met.
  std::string key = "    0";
  // Goes into the index alone; no data record is written for it.
  InsertKey(RefIndex, outside, key);
  ASSERT_TRUE(EngineOk);
  StepRecord(1, kStepFirst);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(CurrentRecNo, before);
  EXPECT_EQ(std::memcmp(&record, &CurrentRecord, sizeof record), 0);
}

// Uses the base fixture directly, so none of the three clients exist.
TEST_F(StoreTest, StepRecordOnAnEmptyDatabase) {
  StepRecord(0, kStepFirst);
  EXPECT_FALSE(EngineOk);
  StepRecord(2, kStepLast);
  EXPECT_FALSE(EngineOk);
}

}  // namespace
}  // namespace folix
