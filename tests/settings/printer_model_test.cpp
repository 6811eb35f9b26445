/*
 * Checks how a printer model name sets the wide flag, and that the configured model is read from
 * the install section of the shared settings file. When the file or the value is missing, the
 * default model name is used.
 */
#include "layout/printer_model.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vm::layout {
namespace {

TEST(PrinterModel, WideClassByName) {
  struct Case {
    const char* name;
    bool wide;
  };
  // Wideness depends on the whole name. ES9420WT is wide while 9420WT is not, 920W without the T
  // is not, and the name itself is always returned unchanged.
  const Case cases[] = {{"V711IR", false},  {"920WT", true},     {"ES9420WT", true},
                        {"ZAR 920WT Plus", true}, {"9420WT", false}, {"920W", false},
                        {"", false}};
  for (const Case& c : cases) {
    PrinterModel model = ClassifyPrinterModel(c.name);
    EXPECT_EQ(model.name, c.name);
    EXPECT_EQ(model.wide, c.wide) << c.name;
  }
}

TEST(PrinterModel, ComesFromTheSharedFile) {
  test::TempDir dir;
  settings::SettingsFiles files{dir.file("user"), dir.path(), nullptr};

  EXPECT_EQ(ConfiguredPrinterModel(files).name, "V711IR");  // no file
  test::WriteWholeFile(dir.file("Vellumarkf.ini"), "[install]\r\nmodel=\r\n");
  EXPECT_EQ(ConfiguredPrinterModel(files).name, "V711IR");  // empty value

  // Section and key names match in any case, and blanks around the value are dropped.
  test::WriteWholeFile(dir.file("Vellumarkf.ini"), "[Install]\r\nModel= ES9420WT \r\n");
  PrinterModel model = ConfiguredPrinterModel(files);
  EXPECT_EQ(model.name, "ES9420WT");
  EXPECT_TRUE(model.wide);
}

}  // namespace
}  // namespace vm::layout
