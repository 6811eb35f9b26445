/*
 * Tests the language text tools. ParseSlotTable reads slot=text lines and reports the first bad
 * line. PackLanguageFile turns entries into a three-line file that ReadLanguageFileLines and
 * ValidateLanguageFile accept. The German table in the repository is checked against BuiltinTexts
 * for coverage and shape, then packed and loaded through LoadLanguageFile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/builtin_texts.h"
#include "text/language_file.h"
#include "text/language_pack.h"

namespace vm::text {
namespace {

using namespace std::string_literals;

// __FILE__ names this test file, and three parent steps climb from it through its text and tests
// folders to the repository root.
std::string RepositoryFile(const std::string& relative) {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relative)
      .string();
}

TEST(SlotTableTest, ReadsSlotLinesAndSkipsTheRest) {
  // The input starts with a UTF-8 byte order mark and mixes CRLF and LF endings. Its comment,
  // empty and whitespace-only lines yield no entries.
  const SlotTableResult table = ParseSlotTable(
      "\xEF\xBB\xBF# comment\r\n"
      "\r\n"
      "6=OK\r\n"
      "   \n"
      "132=Zeile,\\nzweite Zeile\n"
      "7=a=b # not a comment\n"
      "70=\n"
      "220=\u00C4nde");
  ASSERT_TRUE(table.ok) << table.error;
  // Only the first '=' splits a line, so later '=' and '#' belong to the text. The backslash-n
  // stays as two characters, an empty text is kept, and entries come out in file order, not slot
  // order.
  const std::vector<std::pair<int, std::string>> expected = {{6, "OK"},
                                                             {132, "Zeile,\\nzweite Zeile"},
                                                             {7, "a=b # not a comment"},
                                                             {70, ""},
                                                             {220, "\u00C4nde"}};
  ASSERT_EQ(table.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table.entries[i].slot, expected[i].first);
    EXPECT_EQ(table.entries[i].text, expected[i].second);
  }
}

TEST(SlotTableTest, ReportsTheLineOfBadInput) {
  struct Case {
    std::string input;
    std::string error;
  };
  // Line numbers count every line, blank and comment lines included. The slot must be bare decimal
  // digits from 0 to 220, so a sign, a leading space, an empty slot and the twenty-digit form of 6
  // are all refused.
  const std::vector<Case> cases = {
      {"6=OK\nno equals sign\n", "line 2: expected slot=text"},
      {"221=x", "line 1: the slot \"221\" is not a number from 0 to 220"},
      {"1=a\n\n-1=x", "line 3: the slot \"-1\" is not a number from 0 to 220"},
      {" 5=x", "line 1: the slot \" 5\" is not a number from 0 to 220"},
      {"=x", "line 1: the slot \"\" is not a number from 0 to 220"},
      {"00000000000000000006=x",
       "line 1: the slot \"00000000000000000006\" is not a number from 0 to 220"},
      {"5=\xC3(", "line 1: the text is not valid UTF-8"},
      {"5=a\0b"s, "line 1: the text holds a zero character"},
      {"5=a\n# x\n5=b", "line 3: slot 5 was already given on line 1"},
  };
  // Each case checks both that parsing fails and the exact error text.
  for (const Case& c : cases) {
    const SlotTableResult table = ParseSlotTable(c.input);
    EXPECT_FALSE(table.ok) << c.input;
    EXPECT_EQ(table.error, c.error);
  }
}

TEST(PackLanguageFileTest, WritesThreeCrLfLinesThatPassTheCheck) {
  test::TempDir folder;
  // For both formats the file is a header line, a body of base64 characters only and a line ending
  // in <<<, all with CRLF endings. ValidateLanguageFile then returns 0 for it.
  for (LanguageFormat format : {LanguageFormat::V1, LanguageFormat::V2}) {
    const PackResult packed = PackLanguageFile({{6, "Ja"}, {5, "Nein"}}, format);
    ASSERT_TRUE(packed.ok) << packed.error;
    const std::string header(format == LanguageFormat::V1 ? kLanguageHeaderV1 : kLanguageHeaderV2);
    EXPECT_TRUE(packed.file.starts_with(header + "\r\n"));
    EXPECT_TRUE(packed.file.ends_with("<<<\r\n"));
    test::WriteWholeFile(folder.file("x.lang"), packed.file);
    const std::optional<LanguageFileLines> lines = ReadLanguageFileLines(folder.file("x.lang"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->header, header);
    EXPECT_EQ(lines->body.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(ValidateLanguageFile(folder.path(), "x.lang"), 0);
  }
  // V1 cannot hold U+2192, and the error names the character by its code point.
  const PackResult v1 = PackLanguageFile({{3, "\u2192"}}, LanguageFormat::V1);
  EXPECT_FALSE(v1.ok);
  EXPECT_NE(v1.error.find("U+2192"), std::string::npos);
}

// The German table shipped with the program: every English text has a German one, and the texts
// other parts of the program rely on keep their shape.
TEST(GermanTableTest, CoversEveryBuiltinSlotAndKeepsTheirShape) {
  const std::string source = test::ReadWholeFile(RepositoryFile("data/lang/Deutsch.txt"));
  ASSERT_FALSE(source.empty());
  const SlotTableResult table = ParseSlotTable(source);
  ASSERT_TRUE(table.ok) << table.error;

  std::map<int, std::string> german;
  for (const SlotText& entry : table.entries) german[entry.slot] = entry.text;
  // The search restarts one past each match, so overlapping matches count: "aaa" holds "aa" twice.
  auto count = [](const std::string& text, std::string_view what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  };
  // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10; "Ä" is two
  // bytes but one character.
  auto characters = [](const std::string& text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
  };
  for (const BuiltinText& english : BuiltinTexts()) {
    const std::string en(english.text);
    ASSERT_TRUE(german.count(english.slot)) << "slot " << english.slot << " missing";
    const std::string& de = german[english.slot];
    // An empty English text must stay empty in German and the other way round. The counts of &, of
    // backslash-n pairs and of the model name must match as well.
    EXPECT_EQ(de.empty(), en.empty()) << english.slot;
    EXPECT_EQ(count(de, "&"), count(en, "&")) << english.slot;
    EXPECT_EQ(count(de, "\\n"), count(en, "\\n")) << english.slot;
    EXPECT_EQ(count(de, "V711IR"), count(en, "V711IR")) << english.slot;
    // Texts framed by five angle brackets must keep that frame and be exactly 32 characters long.
    if (en.starts_with("<<<<<")) {
      EXPECT_TRUE(de.starts_with("<<<<<") && de.ends_with(">>>>>")) << english.slot;
      EXPECT_EQ(characters(de), 32) << english.slot;
    }
  }
  // Together with the loop above, equal sizes mean the German table has no slot that the built-in
  // texts lack.
  EXPECT_EQ(german.size(), BuiltinTexts().size());
  // The job picks the tray by searching the tray text for slots 121, 122, 123 in turn, so a tray
  // text must not contain the text of a slot searched before it.
  for (int tray = 122; tray <= 123; ++tray) {
    for (int earlier = 121; earlier < tray; ++earlier) {
      EXPECT_EQ(german[tray].find(german[earlier]), std::string::npos) << tray;
    }
  }
  // Slot 0 keeps the program's name untranslated.
  EXPECT_EQ(german[0], "Vellumark");

  // It packs as V2 and loads.
  test::TempDir folder;
  const PackResult packed = PackLanguageFile(table.entries, LanguageFormat::V2);
  ASSERT_TRUE(packed.ok) << packed.error;
  test::WriteWholeFile(folder.file("Deutsch.lang"), packed.file);
  // The loader looks for the file in context.programFolder, so the packed table is written there
  // first. Slot 8 checks that a non-ASCII character survives the V2 round trip.
  UiTextTable loaded;
  LanguageContext context;
  context.programFolder = folder.path();
  EXPECT_EQ(LoadLanguageFile(loaded, context, "Deutsch.lang"), LanguageLoad::Loaded);
  EXPECT_EQ(UiText(loaded, 8), "Schlie\u00DFen");
}

}  // namespace
}  // namespace vm::text
