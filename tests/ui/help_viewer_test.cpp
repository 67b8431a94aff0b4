// The paged help viewer: pages, lines, the keys and the missing file.
#include <cstring>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/rcp_builder.h"
#include "toolkit_fixture.h"
#include "ui/toolkit_help.h"

namespace quil::test {
namespace {

// Checks the help viewer by running help() on help files and reading the screen it draws. open()
// writes the file, points the global hlp_path at it and starts help() on the core thread. A test
// then sends keys and calls settle() before reading rows, so that the viewer has finished drawing
// and waits again. Page text starts on row 4, the page counter stands on row 2. close() sends ESC
// and joins the thread, and only then is result_ read.
class HelpViewer : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // Neither 0, expected after ESC, nor 1, expected for a missing file, so a result that was not
    // stored shows up.
    result_ = -1;
  }
  // Opens the viewer on a help file holding text.
  void open(const std::string &text) {
    dir_.write("test.hlp", text);
    std::snprintf(hlp_path, sizeof hlp_path, "A:%s", dir_.file("test.hlp").c_str());
    start([this] { result_ = help(); });
    settle();
  }
  void close() {
    key(C_ESC);
    finish();
    EXPECT_EQ(result_, 0);
  }
  static std::string page_line() { return row(2).substr(80, 12); }

  temp_dir dir_;
  int result_;
};

TEST_F(HelpViewer, MissingFile) {
  _iocs_b_locate(0, 5);
  _iocs_b_print("kept");
  std::snprintf(hlp_path, sizeof hlp_path, "%s", dir_.file("none.hlp").c_str());
  // The fallback folder is the same empty directory, so the second lookup fails too. help() must
  // then return without waiting for a key, as it runs on the test's own thread here.
  std::snprintf(s_quil_default_path, PATH_SIZE, "%s", dir_.path.c_str());
  EXPECT_EQ(help(), 1);
  EXPECT_EQ(row(1).substr(0, 22), "Cannot find help file.");
  EXPECT_EQ(row(5).substr(0, 4), "kept");
  EXPECT_EQ(sGraphOrigin, 0);
}

TEST_F(HelpViewer, FoundInTheDataFolderWhenNotWhereConfigured) {
  temp_dir data;
  data.write("quil2.hlp", "from the data folder\n");
  char saved[PATH_SIZE];
  // The default path is a global that outlives the test, so it is put back once close() has ended
  // the viewer.
  std::strcpy(saved, s_quil_default_path);
  std::snprintf(s_quil_default_path, PATH_SIZE, "%s", data.path.c_str());
  std::snprintf(hlp_path, sizeof hlp_path, "A:%s", dir_.file("quil2.hlp").c_str());
  start([this] { result_ = help(); });
  settle();
  EXPECT_EQ(row(4).substr(0, 20), "from the data folder");
  close();
  std::strcpy(s_quil_default_path, saved);
}

TEST_F(HelpViewer, PagesWrapBothWays) {
  // The line end after a form feed belongs to the page break, so "two" lands on row 4 and not
  // below a blank line.
  open("one\r\n\f\r\ntwo\r\n\f\r\nthree\r\n\f\r\nfour\r\n");
  EXPECT_EQ(sGraphOrigin, 512) << "shown in the lower page";
  EXPECT_EQ(row(31).substr(0, 24), " [SPC]/[R.UP] NEXT PAGE ");
  EXPECT_EQ(page_line(), "PAGE:  1/  4");
  EXPECT_EQ(row(4).substr(0, 4), "one ");
  struct {
    int key;
    const char *page, *line;
  } steps[] = {
      {C_SPACE, "PAGE:  2/  4", "two"}, {C_RUP, "PAGE:  3/  4", "three"}, {C_SPACE, "PAGE:  4/  4", "four"},
      {C_SPACE, "PAGE:  1/  4", "one"}, {C_BS, "PAGE:  4/  4", "four"},   {C_RDOWN, "PAGE:  3/  4", "three"},
      {'x', "PAGE:  3/  4", "three"},
  };
  for (const auto &s : steps) {
    key(s.key);
    settle();
    EXPECT_EQ(page_line(), s.page) << std::hex << s.key;
    // The extra blank catches leftovers of the page before: "four" drawn over "three" without
    // clearing would read "foure".
    EXPECT_EQ(row(4).substr(0, std::strlen(s.line) + 1), std::string(s.line) + " ") << std::hex << s.key;
  }
  close();
  EXPECT_EQ(row(4), std::string(96, ' ')) << "the screen is cleared";
  EXPECT_EQ(sGraphOrigin, 0) << "the earlier page is shown again";
}

TEST_F(HelpViewer, TabAsksForAPage) {
  open("1\f\n2\f\n3\f\n4\f\n5\n");
  EXPECT_EQ(page_line(), "PAGE:  1/  5");
  key(C_TAB);
  settle();
  EXPECT_EQ(row(1).substr(0, 9), "Page No.=");
  type("4");
  key(C_RET);
  settle();
  EXPECT_EQ(page_line(), "PAGE:  4/  5");
  EXPECT_EQ(row(1).substr(0, 9), "         ");
  struct {
    const char *typed;
    int end;
  } stays[] = {{"9", C_RET}, {"0", C_RET}, {"2", C_ESC}, {"", C_RET}};
  // With page 4 of 5 shown, 9 is past the end, 0 is before the start and 2 is dropped by ESC. That
  // ESC ends only the prompt: the next round still needs a running viewer.
  for (const auto &s : stays) {
    key(C_TAB);
    type(s.typed);
    key(s.end);
    settle();
    EXPECT_EQ(page_line(), "PAGE:  4/  5") << s.typed;
  }
  close();
}

TEST_F(HelpViewer, LinesAsShown) {
  std::string long_line(120, 'w');
  std::string text = "*hidden\n"
                     "a\tb\tc\n"
                     "ctl\x01x\x1By\n"
                     "\n"
                     "unix\n"
                     "mac\rend\n"
                     + long_line + "\n"
                     + std::string(95, 'k') + "\x82\xA9" + "\n"
                     "\f\nNext page first letter kept\n\x1Ahidden after the end\f\nnever a page\n";
  open(text);
  EXPECT_EQ(page_line(), "PAGE:  1/  2") << "the text ends at the byte 26";
  // Row 4 holds the second line, as the one starting with * takes no row. Tabs go to the next
  // multiple of 8: b is in column 8, c in column 16.
  EXPECT_EQ(row(4).substr(0, 18), "a       b       c ");
  EXPECT_EQ(row(5).substr(0, 8), "ctl x y ");
  EXPECT_EQ(row(6), std::string(96, ' '));
  EXPECT_EQ(row(7).substr(0, 5), "unix ");
  EXPECT_EQ(row(8).substr(0, 4), "mac ");
  EXPECT_EQ(row(9).substr(0, 4), "end ");
  EXPECT_EQ(row(10), std::string(96, 'w')) << "cut at 96 columns";
  EXPECT_EQ(row(11), std::string(95, 'k') + " ") << "a pair that does not fit is not shown";
  EXPECT_EQ(row(12), std::string(96, ' '));
  key(C_SPACE);
  settle();
  EXPECT_EQ(row(4).substr(0, 27), "Next page first letter kept");
  EXPECT_EQ(row(5), std::string(96, ' '));
  close();
}

TEST_F(HelpViewer, LongPagesAndManyPages) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  for (int i = 0; i < 200; ++i) text += "\f\r\npage\r\n";
  open(text);
  EXPECT_EQ(page_line(), "PAGE:  1/127");
  EXPECT_EQ(row(30).substr(0, 8), "line 26 ") << "the page stops at row 30";
  EXPECT_EQ(row(31).substr(0, 14), " [SPC]/[R.UP] ");
  key(C_BS);
  settle();
  EXPECT_EQ(page_line(), "PAGE:127/127");
  // The first viewer must be joined before open() runs again: assigning to core_ while it is still
  // joinable would call std::terminate.
  close();

  // A file that ends inside a line, and a form feed as the last byte.
  open("only\f");
  EXPECT_EQ(page_line(), "PAGE:  1/  2");
  key(C_SPACE);
  settle();
  EXPECT_EQ(row(4), std::string(96, ' '));
  close();
}

// Every line of every page of the shipped help shows, on its row: no page
// runs past row 30 and no line past the 96 columns.
TEST_F(HelpViewer, ShippedHelpShowsEveryLine) {
  std::string path = std::string(QUIL_SOURCE_DIR) + "/data/conf/quil2.hlp";
  std::string text = file_bytes(path);
  ASSERT_FALSE(text.empty());
  std::vector<std::vector<std::string>> pages(1);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    // Text after the form feed becomes the new page's first line; an empty rest adds no line, as
    // the viewer swallows that line end.
    if (!line.empty() && line[0] == '\f') {
      pages.emplace_back();
      line.erase(0, 1);
      if (line.empty()) continue;
    }
    if (!line.empty() && line[0] == '*') continue;
    pages.back().push_back(line);
  }
  while (!pages.back().empty() && pages.back().back().empty()) pages.back().pop_back();
  std::snprintf(hlp_path, sizeof hlp_path, "%s", path.c_str());
  start([this] { result_ = help(); });
  settle();
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // Rows 4 to 30 hold 27 lines.
    ASSERT_LE(pages[p].size(), 27u) << "page " << p + 1 << " runs past row 30";
    for (std::size_t i = 0; i < pages[p].size(); ++i) {
      const std::string &want = pages[p][i];
      ASSERT_LE(want.size(), 96u) << "page " << p + 1 << " line " << i;
      EXPECT_EQ(row(4 + static_cast<int>(i)).substr(0, want.size()), want) << "page " << p + 1 << " line " << i;
    }
    key(C_SPACE);
    settle();
  }
  close();
}

}  // namespace
}  // namespace quil::test
