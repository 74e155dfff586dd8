// The table file format: exact bytes, short input, and the reader's bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "data/record/ByteSerialize.h"
#include "data/record/SongConfigure.h"
#include "data/record/TableFile.h"
#include "engine/core/AppFolders.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The smallest useful record. Fields lists the columns in the order their bytes are written, and
// KeyColumn marks the one a table is looked up by.
struct KeyAndName {
  int id = 0;
  std::string name;
  static constexpr const char* kTypeName = "KeyAndName";
  static constexpr auto Fields() { return std::tuple{KeyColumn("id", &KeyAndName::id), Column("name", &KeyAndName::name)}; }
};

// An int64 and a nested list have no encoding: their neighbours' bytes touch.
struct WithUnsupported {
  int before = 0;
  // A default other than 0 shows whether reading touched the field.
  int64_t skipped = 77;
  std::vector<int> list{1, 2};
  int after = 0;
  static constexpr const char* kTypeName = "WithUnsupported";
  static constexpr auto Fields() {
    using S = WithUnsupported;
    return std::tuple{KeyColumn("before", &S::before), Column("skipped", &S::skipped), Column("list", &S::list),
                      Column("after", &S::after)};
  }
};

// Every array type the reader knows, to check the writer covers all of them.
struct AllArrays {
  int id = 0;
  // A RecordArray can be absent, which is its state here until assigned, and absent differs from
  // empty.
  RecordArray<int32_t> ints;
  RecordArray<int16_t> shorts;
  RecordArray<float> floats;
  RecordArray<double> doubles;
  RecordArray<bool> bools;
  RecordArray<uint8_t> bytes;
  RecordArray<std::string> strings;
  static constexpr const char* kTypeName = "AllArrays";
  static constexpr auto Fields() {
    using S = AllArrays;
    return std::tuple{KeyColumn("id", &S::id),         Column("ints", &S::ints),     Column("shorts", &S::shorts),
                      Column("floats", &S::floats),     Column("doubles", &S::doubles), Column("bools", &S::bools),
                      Column("bytes", &S::bytes),       Column("strings", &S::strings)};
  }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(BytesConverterTableFormat, WritersGiveBigEndianBytesOnEveryHost) {
  struct Case {
    const char* what;
    Bytes bytes;
    Bytes expected;
  };
  // The expected bytes are spelled out by hand, so a mistake shared by writer and reader cannot
  // hide. The highest byte comes first: 258 is 1 * 256 + 2, hence 01 02. Text and arrays start
  // with a two-byte count, which for text counts UTF-8 bytes and not characters.
  const Case cases[] = {
      {"int32 -2", BytesConverter::GetBytes(int32_t{-2}), {0xFF, 0xFF, 0xFF, 0xFE}},
      {"int16 258", BytesConverter::GetBytes(int16_t{258}), {0x01, 0x02}},
      {"int64 1", BytesConverter::GeyBytes(int64_t{1}), {0, 0, 0, 0, 0, 0, 0, 1}},
      {"float 1.0", BytesConverter::GetBytes(1.0f), {0x3F, 0x80, 0x00, 0x00}},
      {"double 1.0", BytesConverter::GetBytes(1.0), {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"bool true", BytesConverter::GetBytes(true), {0x01}},
      {"string AB", BytesConverter::GetBytes("AB"), {0x00, 0x02, 0x41, 0x42}},
      {"three CJK ideographs are 9 bytes", BytesConverter::GetBytes("字节数"),
       {0x00, 0x09, 0xE5, 0xAD, 0x97, 0xE8, 0x8A, 0x82, 0xE6, 0x95, 0xB0}},
      {"empty int array is only its count", BytesConverter::GetBytes(std::vector<int32_t>{}), {0x00, 0x00}},
      {"int array", BytesConverter::GetBytes(std::vector<int32_t>{1}), {0x00, 0x01, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(BytesConverterTableFormat, OneRecordWithKeyThreeAndTextAbIsItsExactBytes) {
  Bytes table = WriteTable(std::vector<KeyAndName>{{3, "AB"}});
  // Two bytes of record count, the key as an int32, then the record's own fields, which repeat the
  // key before the text: 2 + 4 + 4 + 4 = 14 bytes.
  EXPECT_EQ(table, (Bytes{0x00, 0x01, 0, 0, 0, 3, 0, 0, 0, 3, 0x00, 0x02, 0x41, 0x42}));
  TableMap<KeyAndName> read = ReadTable<KeyAndName>(table);
  ASSERT_EQ(read.Size(), 1u);
  EXPECT_EQ(read.Find(3)->name, "AB");
}

TEST(BytesConverterTableFormat, ReadersUndoTheWriters) {
  // The bytes carry no type marks, so the pops below must follow this exact order. The last three
  // values are raw bytes.
  Bytes bytes = Concat({BytesConverter::GetBytes(int32_t{-2}), BytesConverter::GetBytes(1.0f),
                        BytesConverter::GetBytes(-1.5), BytesConverter::GeyBytes(int64_t{-9}),
                        BytesConverter::GetBytes(int16_t{-300}), Bytes{0x07}, Bytes{0x00}, Bytes{0x2A}});
  BytesConverter in(bytes, 0);
  EXPECT_EQ(in.PopInt(), -2);
  EXPECT_EQ(in.PopFloat(), 1.0f);
  EXPECT_EQ(in.PopDouble(), -1.5);
  EXPECT_EQ(in.PopLong(), -9);
  EXPECT_EQ(in.PopShort(), -300);
  EXPECT_EQ(in.PopByte(), 7);
  EXPECT_FALSE(in.PopBoolean());
  EXPECT_TRUE(in.PopBoolean()) << "any byte other than 0 reads as true";
  // The cursor has moved by the width of each value: 4 + 4 + 8 + 8 + 2 + 1 + 1 + 1 = 29.
  EXPECT_EQ(in.startIndex, static_cast<int>(bytes.size()));
}

TEST(BytesConverterTableFormat, CountsOfZeroOrLessReadAsEmptyTextOrNoArrayAndConsumeTwoBytes) {
  // FF FF is -1 as a signed 16-bit count.
  for (Bytes count : {Bytes{0x00, 0x00}, Bytes{0xFF, 0xFF}}) {
    // The trailing byte keeps the buffer from ending at the second count, so a reader that took
    // too much would show in startIndex.
    Bytes bytes = Concat({count, count, Bytes{0x55}});
    BytesConverter in(bytes, 0);
    EXPECT_EQ(in.PopString(), "");
    EXPECT_EQ(in.startIndex, 2);
    EXPECT_FALSE(in.PopIntArr().has_value()) << "an absent array, not an empty one";
    EXPECT_EQ(in.startIndex, 4);
  }
}

TEST(BytesConverterTableFormat, NoByteLeftIsAnInvalidOperationAndDoesNotMoveTheCursor) {
  Bytes table = WriteTable(std::vector<KeyAndName>{{3, "AB"}});
  BytesConverter in(table, 0);
  // Steps through the table by hand as ReadTable would: the record count, the key, then the
  // record, 2 + 4 + 8 = 14 bytes, which is the whole table.
  in.PopShort();
  in.PopInt();
  ByteSerialize::DeserializationBytes<KeyAndName>(in);
  ASSERT_EQ(in.startIndex, static_cast<int>(table.size())) << "a buffer ending after the last record reads whole";
  try {
    in.PopInt();
    FAIL() << "reading past the end must fail";
  } catch (const InvalidOperationError& failure) {
    EXPECT_STREQ(failure.what(), "字节数组不足");
  }
  // The failed read left the cursor at the end, so the caller can still tell where the data
  // stopped.
  EXPECT_EQ(in.startIndex, static_cast<int>(table.size()));
}

TEST(BytesConverterTableFormat, APartlyPresentValueIsAnArgumentError) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<void(BytesConverter&)> read;
  };
  // The error type depends on where the data ends: with no byte left at the start of a value it is
  // InvalidOperationError, with the value begun but incomplete it is ArgumentError. A string whose
  // count is the last thing in the buffer belongs to the second kind, because its count was
  // already read.
  const Case cases[] = {
      {"int32 with two bytes", {0x00, 0x01}, [](BytesConverter& in) { in.PopInt(); }},
      {"double with four bytes", {0, 0, 0, 0}, [](BytesConverter& in) { in.PopDouble(); }},
      {"string count past the end", {0x00, 0x05, 0x41}, [](BytesConverter& in) { in.PopString(); }},
      {"string count at the very end", {0x00, 0x01}, [](BytesConverter& in) { in.PopString(); }},
      {"largest string count", {0x7F, 0xFF, 0x41}, [](BytesConverter& in) { in.PopString(); }},
      {"int array element cut", {0x00, 0x02, 0, 0, 0, 1, 0, 0}, [](BytesConverter& in) { in.PopIntArr(); }},
  };
  for (const Case& c : cases) {
    BytesConverter in(c.bytes, 0);
    EXPECT_THROW(c.read(in), ArgumentError) << c.what;
  }
  // A bool array checks only its count for "no byte left"; missing elements
  // make it a partly present value.
  for (Bytes bools : {Bytes{0x00, 0x03, 0x01}, Bytes{0x00, 0x01}}) {
    BytesConverter in(bools, 0);
    EXPECT_THROW(in.PopBooleanArr(), ArgumentError) << "bool array of " << bools.size() << " bytes";
  }
}

TEST(BytesConverterTableFormat, FieldsWithoutAnEncodingAreSkippedBothWays) {
  WithUnsupported record;
  record.before = 1;
  record.after = 2;
  Bytes bytes = ByteSerialize::SerializeObject(record);
  // Only the two ints, four bytes each. Writer and reader must skip the same fields, or after
  // would be read from the wrong place.
  EXPECT_EQ(bytes, (Bytes{0, 0, 0, 1, 0, 0, 0, 2}));
  BytesConverter in(bytes, 0);
  WithUnsupported read = ByteSerialize::DeserializationBytes<WithUnsupported>(in);
  EXPECT_EQ(read.before, 1);
  EXPECT_EQ(read.after, 2);
  EXPECT_EQ(read.skipped, 77) << "keeps its default";
}

TEST(BytesConverterTableFormat, EveryReadableArrayTypeIsWrittenSoRecordsRoundTrip) {
  AllArrays record;
  record.id = 9;
  record.ints = std::vector<int32_t>{1, -1};
  record.shorts = std::vector<int16_t>{-2};
  record.floats = std::vector<float>{0.5f};
  record.doubles = std::vector<double>{0.25};
  record.bools = std::vector<bool>{true, false};
  record.bytes = std::vector<uint8_t>{0xAB};
  // The empty string inside the array must survive as an element of its own.
  record.strings = std::vector<std::string>{"x", ""};
  Bytes bytes = ByteSerialize::SerializeObject(record);
  BytesConverter in(bytes, 0);
  AllArrays read = ByteSerialize::DeserializationBytes<AllArrays>(in);
  // Checked before the values: a cursor short of the end would mean a column was written but not
  // read.
  EXPECT_EQ(in.startIndex, static_cast<int>(bytes.size()));
  EXPECT_EQ(read.ints, record.ints);
  EXPECT_EQ(read.shorts, record.shorts);
  EXPECT_EQ(read.floats, record.floats);
  EXPECT_EQ(read.doubles, record.doubles);
  EXPECT_EQ(read.bools, record.bools);
  EXPECT_EQ(read.bytes, record.bytes);
  EXPECT_EQ(read.strings, record.strings);
}

TEST(BytesConverterTableFormat, WritingAnAbsentArrayOrAnOverlongStringFails) {
  // All arrays are still absent. The format has no way to write that apart from an empty one, so
  // writing refuses it.
  AllArrays record;
  EXPECT_THROW(ByteSerialize::SerializeObject(record), ArgumentNullError);
  // As a signed 16-bit count, 40000 would become 40000 - 65536 = -25536. A reader takes that for
  // empty text, consumes two bytes and then reads the letters as the next fields.
  EXPECT_THROW(BytesConverter::GetBytes(std::string(40000, 'a')), ArgumentError)
      << "a count past 32767 would wrap and corrupt the file";
}

TEST(BytesConverterTableFormat, TextThatIsNotUtf8ReadsAsReplacementCharacters) {
  Bytes bytes{0x00, 0x03, 0x41, 0xFF, 0x42};
  BytesConverter in(bytes, 0);
  // 0xFF never occurs in UTF-8, so that one byte becomes U+FFFD, three bytes long. The count of 3
  // refers to the stored bytes, not to the five that result. The literal is split because B is a
  // hex digit and would otherwise join the escape before it.
  EXPECT_EQ(in.PopString(), "A\xEF\xBF\xBD" "B");
}

TEST(BytesConverterTableFile, RepeatedKeysKeepTheirFirstPositionAndTheLastRecord) {
  // Key 5 occurs first and third: it stays at the front of the order but holds "c" from the later
  // record.
  Bytes table = WriteTable(std::vector<KeyAndName>{{5, "a"}, {2, "b"}, {5, "c"}, {9, "d"}});
  TableMap<KeyAndName> read = ReadTable<KeyAndName>(table);
  EXPECT_EQ(read.Keys(), (std::vector<int>{5, 2, 9}));
  EXPECT_EQ(read.Find(5)->name, "c");
}

TEST(BytesConverterTableFile, CountZeroIsAnEmptyTableAndAnEmptyFileFails) {
  EXPECT_EQ(ReadTable<KeyAndName>(Bytes{0x00, 0x00}).Size(), 0u);
  // Even an empty table needs its two count bytes; with none there is nothing to read the count
  // from.
  EXPECT_THROW(ReadTable<KeyAndName>(Bytes{}), InvalidOperationError);
}

/// The song table the build packaged from the authored sheet.
Bytes PackagedSongTable() {
  // If the file cannot be opened the result has no bytes, and the caller's first ReadTable then
  // throws.
  auto file = engine::AppFolders::Discover(std::nullopt).packagedData / "Configs" / "song.bytes";
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BytesConverterTableFile, ATableCutAtAnyByteFailsWithATypedErrorAndNeverReadsOutside) {
  Bytes full = PackagedSongTable();
  // The complete table must read first, so that each failure below comes from the cut alone.
  ASSERT_GE(ReadTable<SongConfigure>(full).Size(), 12u);
  // Stops one short of the full size, so each shorter prefix is tried, including the empty one.
  // The record count stands at the front, so a shortened table always promises more than it holds.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    // A copy of exactly `cut` bytes, so ASan sees any read past it.
    Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    // A cut between two values gives one error type and a cut inside a value the other, so both
    // are accepted. Any other exception leaves the loop and fails the test.
    try {
      ReadTable<SongConfigure>(part);
      ADD_FAILURE() << "a table cut at byte " << cut << " read without error";
    } catch (const InvalidOperationError&) {
    } catch (const ArgumentError&) {
    }
  }
}

}  // namespace
