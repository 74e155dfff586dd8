// The two chart CSV readers: line and cell rules, repeated ids, messages.
#include <gtest/gtest.h>

#include <fstream>

#include "data/csv/CSVConvertManager.h"
#include "data/csv/CsvBaseMgr.h"
#include "data/csv/CsvDataTools.h"
#include "data/record/SongConfig.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "support/GameHarness.h"

namespace {

// A record with a text column, which SongConfig does not exercise in these tests. Fields() ties
// each column to a member and marks id as the key.
struct Named {
  int id = 0;
  std::string name;
  static constexpr const char* kTypeName = "Named";
  static constexpr auto Fields() { return std::tuple{KeyColumn("id", &Named::id), Column("name", &Named::name)}; }
};

class CsvReaders : public testing::Test {
protected:
  // With the root on the same folder, one written file can be read both by its path and by its
  // resource name.
  void SetUp() override { engine::Resources::Get().SetRoot(dir_.Path()); }

  /// Writes `text` as the file "<name>.csv" (also the resource "<name>") and returns its path.
  std::string Write(const std::string& name, const std::string& text) {
    std::filesystem::path file = dir_.Path() / (name + ".csv");
    // Binary mode keeps the line breaks exactly as the test gives them, on platforms that would
    // translate them too. The temporary stream is closed at the end of the statement, before a
    // reader opens the file.
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

  testing_support::TempDir dir_;
  engine::CaptureSink log_;
};

// Returns the keys in the map's own order, so comparing with a vector checks the order as well as
// the content.
std::vector<int> Ids(const auto& map) { return map.Keys(); }

TEST_F(CsvReaders, AGeneratedChartReadsAsItsEntries) {
  std::string path = Write("chart", "id,time,type,posx,other\n1,0.5,11,0,0\n2,1.25,11,0,0\n3,2,11,0,0\n");
  // With true the first argument is a file path. With false, as in the CRLF test, it is a resource
  // name without the extension.
  auto map = CSVConvertManager::ReadCSVData<SongConfig>(path, true);
  ASSERT_EQ(Ids(map), (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(map.Find(2)->time, 1.25f);
  EXPECT_EQ(map.Find(3)->type, 11);
  EXPECT_EQ(map.Find(3)->posx, 0.0f);
  EXPECT_EQ(map.Find(3)->other, 0);
  EXPECT_TRUE(log_.Errors().empty());
  auto viaTools = CsvDataTools::ReadCsvData<SongConfig>("chart");
  EXPECT_EQ(Ids(viaTools), (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(viaTools.Find(1)->time, 0.5f);
}

TEST_F(CsvReaders, AHeaderAloneIsAnEmptyMapWithoutMessages) {
  std::string path = Write("header", "id,time,type,posx,other\n");
  EXPECT_EQ(CSVConvertManager::ReadCSVData<SongConfig>(path, true).Size(), 0u);
  EXPECT_EQ(CsvDataTools::ReadCsvData<SongConfig>("header").Size(), 0u);
  // Looks at lines of every level, not just errors, so an information message would fail it too.
  EXPECT_TRUE(log_.Lines().empty());
}

// On the second id 2, CSVConvertManager stops and row 3 is lost, giving 1, 2. CsvDataTools drops
// just the repeated row and reads on, giving 1, 2, 3. Both keep the first row with the id.
TEST_F(CsvReaders, ARepeatedIdStopsOneReaderAndIsSkippedByTheOther) {
  std::string path = Write("repeat", "h\n1,0,11,0,0\n2,1,11,0,0\n2,9,12,0,0\n3,2,11,0,0\n");
  auto convert = CSVConvertManager::ReadCSVData<SongConfig>(path, true);
  EXPECT_EQ(Ids(convert), (std::vector<int>{1, 2}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "the id is already exist!!"), 1);
  // Clearing between the two readers lets the next check compare the whole error list with the
  // second reader's message alone.
  log_.Clear();
  auto tools = CsvDataTools::ReadCsvData<SongConfig>("repeat");
  EXPECT_EQ(Ids(tools), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tools.Find(2)->type, 11) << "the first line with the id wins";
  EXPECT_EQ(log_.Errors(), (std::vector<std::string>{"表 repeat第一列数据（ID）重复"}));
}

TEST_F(CsvReaders, ACellThatDoesNotFitIsLoggedAndTheRecordStillAdded) {
  std::string path = Write("bad", "h\n4,x,11,0,0\n");
  auto convert = CSVConvertManager::ReadCSVData<SongConfig>(path, true);
  ASSERT_NE(convert.Find(4), nullptr);
  EXPECT_EQ(convert.Find(4)->time, 0.0f);
  EXPECT_EQ(convert.Find(4)->type, 11);
  // The message names the record type, the row, the cell text and the path. The first line after
  // the header counts as row 1.
  EXPECT_EQ(log_.Errors(), (std::vector<std::string>{"SongConfig里的字段,行数1对应不上值x路径为" + path}));
  log_.Clear();
  auto tools = CsvDataTools::ReadCsvData<SongConfig>("bad");
  ASSERT_NE(tools.Find(4), nullptr);
  ASSERT_EQ(log_.Errors().size(), 1u);
  const std::string text = log_.Errors()[0];
  // Only the start and the tail of this message are fixed; the error text between them is left
  // open. The tail names the float column's type as Single.
  EXPECT_EQ(text.rfind("报错信息: ", 0), 0u) << text;
  EXPECT_NE(text.find("  --》 \r\n  SongConfig  里的字段 ：Single time类型  对应不上值 x路径bad"), std::string::npos) << text;
}

TEST_F(CsvReaders, MissingCellsKeepTheirDefaultsAndAreLoggedWithAnEmptyCell) {
  std::string path = Write("short", "h\n5,1.5\n");
  auto convert = CSVConvertManager::ReadCSVData<SongConfig>(path, true);
  ASSERT_NE(convert.Find(5), nullptr);
  EXPECT_FLOAT_EQ(convert.Find(5)->time, 1.5f);
  EXPECT_EQ(convert.Find(5)->type, 0);
  // Three errors, one each for the missing type, posx and other. Nothing stands between the words
  // for the value and the path, because the cell is empty.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "SongConfig里的字段,行数1对应不上值路径为" + path), 3);
}

TEST_F(CsvReaders, StringCellsKeepSpacesInOneReaderAndAreTrimmedInTheOther) {
  std::string path = Write("names", "id,name\n1,  Neon Drift  \n");
  EXPECT_EQ(CSVConvertManager::ReadCSVData<Named>(path, true).Find(1)->name, "  Neon Drift  ");
  EXPECT_EQ(CsvDataTools::ReadCsvData<Named>("names").Find(1)->name, "Neon Drift");
}

// Resource lines are split at the line feed, so the carriage return stays on the last cell. Number
// parsing ignores it and "7\r" becomes 7, while a text cell shows it unless the reader trims, as
// CsvDataTools does.
TEST_F(CsvReaders, CrLfResourcesParseNumbersAtLineEndsAndKeepTheCrOnText) {
  Write("crlf", "id,time,type,posx,other\r\n1,0.5,11,0,7\r\n");
  auto chart = CSVConvertManager::ReadCSVData<SongConfig>("crlf", false);
  ASSERT_NE(chart.Find(1), nullptr);
  EXPECT_EQ(chart.Find(1)->other, 7);
  EXPECT_TRUE(log_.Errors().empty());
  Write("crlfnames", "id,name\r\n1,Echo\r\n");
  EXPECT_EQ(CSVConvertManager::ReadCSVData<Named>("crlfnames", false).Find(1)->name, "Echo\r");
  EXPECT_EQ(CsvDataTools::ReadCsvData<Named>("crlfnames").Find(1)->name, "Echo");
}

TEST_F(CsvReaders, LineBreaksSplitFilesAndResourcesDifferently) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> file;
    std::vector<std::string> resource;
  };
  // File lines end at LF, CRLF or a lone CR and may be empty; resource lines end at LF alone and
  // empty ones are dropped. A final break adds no extra line in either. In the byte-order mark row
  // the last hex escape ends because i is not a hex digit; a header starting with a to f would be
  // swallowed by it.
  const Case cases[] = {
      {"lf with a final break", "a\nb\n", {"a", "b"}, {"a", "b"}},
      {"crlf", "a\r\nb", {"a", "b"}, {"a\r", "b"}},
      {"lone cr", "a\rb", {"a", "b"}, {"a\rb"}},
      {"empty line kept in files only", "a\n\nb", {"a", "", "b"}, {"a", "b"}},
      {"byte-order mark dropped", "\xEF\xBB\xBFid\n1", {"id", "1"}, {"id", "1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitFileLines(c.text), c.file) << c.what;
    EXPECT_EQ(SplitResourceLines(c.text), c.resource) << c.what;
  }
}

TEST_F(CsvReaders, CellNumbersFollowTheirOwnRules) {
  struct Case {
    const char* text;
    std::optional<int64_t> asInt;
    std::optional<double> asFloat;
  };
  // Spaces around a number and a leading sign are accepted; hex, inf and a decimal comma are not.
  // An integer cell takes no fraction or exponent, so 2e3 is a number only as a float. Twenty
  // nines exceed the int64 range of about 9.2e18 and give no integer, while the float rounds to
  // 1e20.
  const Case cases[] = {
      {" 12 ", 12, 12.0},  {"-3", -3, -3.0},     {"+4", 4, 4.0},          {"1.5", std::nullopt, 1.5},
      {"2e3", std::nullopt, 2000.0}, {".5", std::nullopt, 0.5}, {"x", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt}, {"inf", std::nullopt, std::nullopt}, {"1,5", std::nullopt, std::nullopt},
      {"99999999999999999999", std::nullopt, 1e20}, {"0x10", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCellInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(ParseCellFloat(c.text), c.asFloat) << c.text;
  }
}

// The id is the key, so a bad one throws where other bad cells are just logged. An empty line
// triggers this in a file, because file splitting keeps it and its first cell is then empty.
TEST_F(CsvReaders, AnIdCellThatIsNotAnIntegerFailsTheWholeRead) {
  std::string path = Write("emptyline", "h\n1,0,11,0,0\n\n2,1,11,0,0\n");
  EXPECT_THROW(CSVConvertManager::ReadCSVData<SongConfig>(path, true), CsvFormatError);
  Write("letters", "h\nA,0,11,0,0\n");
  EXPECT_THROW(CsvDataTools::ReadCsvData<SongConfig>("letters"), CsvFormatError);
}

// The reader reports a missing source through the exception alone, so logging it is up to the
// caller.
TEST_F(CsvReaders, AMissingSourceFailsWithoutAMessageOfTheReaders) {
  EXPECT_THROW(CSVConvertManager::ReadCSVData<SongConfig>((dir_.Path() / "none.csv").string(), true), CsvSourceError);
  EXPECT_THROW(CsvDataTools::ReadCsvData<SongConfig>("none"), CsvSourceError);
  EXPECT_TRUE(log_.Lines().empty());
}

// The smallest possible table holder: it supplies the resource name and inherits loading and
// lookup.
class ChartTable : public CsvBaseMgr<SongConfig> {
protected:
  std::string filePath() const override { return "table"; }
};

TEST_F(CsvReaders, ATableHolderLoadsOnceAndKeepsLineOrder) {
  Write("table", "h\n5,0,11,0,0\n2,1,11,0,0\n");
  ChartTable table;
  std::vector<SongConfig> all = table.GetData();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].id, 5);
  EXPECT_EQ(all[1].id, 2);
  // With the file gone, the lookups below can be answered only from what the first GetData()
  // loaded.
  std::filesystem::remove(dir_.Path() / "table.csv");
  ASSERT_NE(table.GetSingleData(2), nullptr) << "kept after the first load";
  // An unknown id gives null, not an exception.
  EXPECT_EQ(table.GetSingleData(7), nullptr);
}

}  // namespace
