// The user manual that "Help" opens, read as a browser would: its pictures must be there, its
// links must land, it must say how it is encoded, and it must load nothing from the network (the
// help has to work on a machine without one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vm::test {
namespace {

namespace fs = std::filesystem;

// Pages and style sheets are read from the source tree, not from an installed copy.
const std::string kManualFolder = VELLUMARK_SOURCE_DIR "/docs/manual";
// The build copies every docs/*.png into the manual's images/ folder, and nothing else.
const std::string kPictureFolder = VELLUMARK_SOURCE_DIR "/docs";
constexpr std::string_view kPicturePrefix = "images/";

std::string Lower(std::string text) {
  // Bytes pass through unsigned char because tolower is undefined for negative values. The length
  // never changes, so an offset found in the lowered text holds in the original.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool IsBlank(std::string_view text) {
  // An empty text counts as blank, so alt="" is reported like alt=" ".
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

struct Tag {
  std::string name;                               // lower case
  // Filled with emplace, so a repeated attribute keeps its first value.
  std::map<std::string, std::string> attributes;  // names in lower case; the first one counts
};

// The start tags of hand-written HTML with their attributes, quoted either way or not at all.
// Comments, end tags and the doctype are passed over.
std::vector<Tag> ScanTags(const std::string& html) {
  std::vector<Tag> tags;
  const auto space = [&](size_t at) {
    return at < html.size() && std::isspace(static_cast<unsigned char>(html[at])) != 0;
  };
  size_t at = 0;
  while ((at = html.find('<', at)) != std::string::npos) {
    // A comment is skipped to its "-->", so tags inside it, such as a commented-out <img>, are
    // never checked. A comment with no end stops the scan.
    if (html.compare(at, 4, "<!--") == 0) {
      at = html.find("-->", at);
      if (at == std::string::npos) break;
      continue;
    }
    size_t p = at + 1;
    // Only "<" followed by a letter opens a start tag. "</p>", "<!DOCTYPE" and a lone "<" are
    // stepped over one character at a time.
    if (p >= html.size() || std::isalpha(static_cast<unsigned char>(html[p])) == 0) {
      at = p;
      continue;
    }
    Tag tag;
    // Letters and digits make the name, so <h2 id=x> gives "h2".
    while (p < html.size() && std::isalnum(static_cast<unsigned char>(html[p])) != 0) {
      tag.name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[p++])));
    }
    for (;;) {
      while (space(p)) ++p;
      // The attributes end at ">" or "/", which also closes a self-closing tag like <br/>.
      if (p >= html.size() || html[p] == '>' || html[p] == '/') break;
      std::string name;
      while (p < html.size() && !space(p) && html[p] != '=' && html[p] != '>' && html[p] != '/') {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[p++])));
      }
      while (space(p)) ++p;
      std::string value;
      // An attribute with no "=" gets an empty value.
      if (p < html.size() && html[p] == '=') {
        ++p;
        while (space(p)) ++p;
        if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
          // A quoted value runs to the same quote again, or to the end of the text when there is
          // none. An unquoted value runs to a space or ">", so href=#here gives "#here".
          const size_t end = std::min(html.find(html[p], p + 1), html.size());
          value = html.substr(p + 1, end - p - 1);
          p = end + 1;
        } else {
          while (p < html.size() && !space(p) && html[p] != '>') value += html[p++];
        }
      }
      if (name.empty()) {
        ++p;  // a stray "=": step over it rather than stop the scan
        continue;
      }
      tag.attributes.emplace(name, value);
    }
    tags.push_back(std::move(tag));
    // The next search starts at the ">" or "/" that ended the tag.
    at = p;
  }
  return tags;
}

struct Page {
  std::string name;  // file name in the manual folder
  std::string text;
  std::vector<Tag> tags;
  // Every id of any tag, as targets for "#fragment" links.
  std::set<std::string> ids;
};

Page MakePage(std::string name, std::string text) {
  Page page{std::move(name), std::move(text), {}, {}};
  page.tags = ScanTags(page.text);
  for (const Tag& tag : page.tags) {
    if (auto id = tag.attributes.find("id"); id != tag.attributes.end())
      page.ids.insert(id->second);
  }
  return page;
}

// The pages a link may lead to, by file name.
using Manual = std::map<std::string, const Page*>;

// Whether the bytes are well-formed UTF-8 (lead byte, then the continuation bytes it calls for).
bool ValidUtf8(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    // The lead byte's high bits give the count of continuation bytes: 0xxxxxxx none, 110xxxxx one,
    // 1110xxxx two, 11110xxx three. Anything else, such as a stray 10xxxxxx, fails.
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    size_t more = 0;
    if (lead < 0x80) {
      more = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      more = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3;
    } else {
      return false;
    }
    for (; more > 0; --more, ++i) {
      // Each continuation byte must be 10xxxxxx. In "Caf\xE9</title>", 0xE9 calls for two more,
      // but the next byte is "<", so the text fails.
      if (i >= bytes.size() || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

bool FromNetwork(std::string_view address) {
  const std::string lower = Lower(std::string(address));
  // Case is ignored; "//" is an address that names a host without a scheme.
  return StartsWith(lower, "http:") || StartsWith(lower, "https:") || StartsWith(lower, "//");
}

// An "images/NAME" reference: NAME must be a PNG straight in docs/, as that is all the build
// copies.
void CheckPicture(const std::string& address, std::vector<std::string>& problems) {
  // The caller has already checked the "images/" prefix; only the rest is looked up in docs/.
  const std::string name = address.substr(kPicturePrefix.size());
  // A subfolder, another file type, a missing file and "images/" alone all fail.
  if (name.empty() || name.find('/') != std::string::npos || !name.ends_with(".png") ||
      !FileExists(kPictureFolder + "/" + name)) {
    problems.push_back("picture '" + address + "' is not a PNG file in docs/");
  }
}

// The Manual parameter goes unused; it is there so every check shares the Check signature.
void CheckEncodingAndTitle(const Page& page, const Manual&, std::vector<std::string>& problems) {
  // Any <meta> whose charset is utf-8, in any case, counts.
  const bool declared = std::any_of(page.tags.begin(), page.tags.end(), [](const Tag& tag) {
    const auto charset = tag.attributes.find("charset");
    return tag.name == "meta" && charset != tag.attributes.end() &&
           Lower(charset->second) == "utf-8";
  });
  if (!declared) problems.push_back("no <meta charset=\"utf-8\">");
  if (!ValidUtf8(page.text)) problems.push_back("the text is not valid UTF-8");
  const std::string lower = Lower(page.text);
  // Found in the lowered text but cut from the original; 7 is the length of "<title>", so
  // "<title>T</title>" leaves "T".
  const size_t open = lower.find("<title>");
  const size_t close = lower.find("</title>");
  if (open == std::string::npos || close == std::string::npos || close < open ||
      IsBlank(std::string_view(page.text).substr(open + 7, close - open - 7))) {
    problems.push_back("no <title> with text");
  }
}

void CheckPictures(const Page& page, const Manual&, std::vector<std::string>& problems) {
  for (const Tag& tag : page.tags) {
    if (tag.name != "img") continue;
    const auto src = tag.attributes.find("src");
    const auto alt = tag.attributes.find("alt");
    const std::string shown = src == tag.attributes.end() ? "" : src->second;
    // A missing src is shown as "" and reported as not taken from images/.
    if (!StartsWith(shown, kPicturePrefix)) {
      problems.push_back("picture '" + shown + "' is not taken from images/");
    } else {
      CheckPicture(shown, problems);
    }
    if (alt == tag.attributes.end() || IsBlank(alt->second)) {
      problems.push_back("picture '" + shown + "' has no alt text");
    }
  }
}

void CheckLinks(const Page& page, const Manual& manual, std::vector<std::string>& problems) {
  for (const Tag& tag : page.tags) {
    // Any tag with href is a link here, <link> included.
    const auto href = tag.attributes.find("href");
    if (href == tag.attributes.end()) continue;
    const std::string& address = href->second;
    const std::string lower = Lower(address);
    // Links out are followed by the reader's choice; the network check covers what loads.
    if (FromNetwork(address) || StartsWith(lower, "mailto:")) continue;
    // The file is before "#" and the fragment after it: "other.html#there" gives "other.html" and
    // "there", and "#here" gives an empty path, which means this page.
    const size_t hash = address.find('#');
    const std::string path = address.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? "" : address.substr(hash + 1);
    const Page* target = &page;
    // Links into images/ are checked as pictures, and their fragment is not checked.
    if (StartsWith(path, kPicturePrefix)) {
      CheckPicture(path, problems);
      continue;
    }
    if (!path.empty()) {
      const auto found = manual.find(path);
      target = found == manual.end() ? nullptr : found->second;
      // A file of the manual folder that is not a page, such as a style sheet, is accepted; its
      // target stays null, so no fragment is checked.
      if (target == nullptr && !FileExists(kManualFolder + "/" + path)) {
        problems.push_back("link '" + address + "' leads to no file of the manual");
        continue;
      }
    }
    if (hash == std::string::npos || target == nullptr) continue;
    // A bare "#" counts as naming no id.
    if (fragment.empty() || target->ids.count(fragment) == 0) {
      problems.push_back("link '" + address + "' names no id of " + target->name);
    }
  }
}

// A url(...) or @import in the page or a style sheet whose address is on the network.
bool LoadsUrlFromNetwork(const std::string& text) {
  const std::string lower = Lower(text);
  for (const std::string_view opening : {"url(", "@import"}) {
    // Every occurrence is checked, not only the first.
    for (size_t at = lower.find(opening); at != std::string::npos;
         at = lower.find(opening, at + 1)) {
      size_t p = at + opening.size();
      // "@import url(" is skipped to the address inside; the one character passed over is the
      // space after @import.
      if (opening == "@import" && lower.compare(p + 1, 4, "url(") == 0) p += 5;
      while (p < lower.size() && (lower[p] == ' ' || lower[p] == '"' || lower[p] == '\'')) ++p;
      // Spaces and quotes in front were passed over, so both url( 'http:...' ) and @import
      // "https:..." are caught.
      if (FromNetwork(std::string_view(lower).substr(p))) return true;
    }
  }
  return false;
}

void CheckNothingFromNetwork(const Page& page, const Manual&, std::vector<std::string>& problems) {
  for (const Tag& tag : page.tags) {
    const auto src = tag.attributes.find("src");
    // src loads on any tag, but href loads only on <link>; an <a> is followed only when the reader
    // clicks it.
    if (src != tag.attributes.end() && FromNetwork(src->second)) {
      problems.push_back("<" + tag.name + "> loads '" + src->second + "' from the network");
    }
    const auto href = tag.attributes.find("href");
    if (tag.name == "link" && href != tag.attributes.end() && FromNetwork(href->second)) {
      problems.push_back("<link> loads '" + href->second + "' from the network");
    }
  }
  // The whole text is searched, so inline style attributes and <style> blocks both count.
  if (LoadsUrlFromNetwork(page.text))
    problems.push_back("a url() or @import loads from the network");
}

using Check = void (*)(const Page&, const Manual&, std::vector<std::string>&);

struct NamedCheck {
  const char* name;
  Check check;
};

// The order here is the order of each page's problems.
constexpr NamedCheck kChecks[] = {
    {"encoding and title", &CheckEncodingAndTitle},
    {"pictures", &CheckPictures},
    {"links", &CheckLinks},
    {"network", &CheckNothingFromNetwork},
};

// Every problem of the page, each led by the page's name and the check that found it.
std::vector<std::string> ProblemsOf(const Page& page, const Manual& manual) {
  std::vector<std::string> all;
  for (const NamedCheck& named : kChecks) {
    // Each check fills its own list, so each problem can carry the name of the check that found
    // it.
    std::vector<std::string> found;
    named.check(page, manual, found);
    for (const std::string& problem : found) {
      all.push_back(page.name + " (" + named.name + "): " + problem);
    }
  }
  return all;
}

std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& ending) {
  std::vector<std::string> names;
  for (const std::string& name : FolderEntries(folder)) {
    // Only regular files, so a folder named like a page is not read.
    if (name.ends_with(ending) && fs::is_regular_file(folder + "/" + name)) names.push_back(name);
  }
  return names;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool Mentions(const std::vector<std::string>& problems, std::string_view part) {
  return std::any_of(problems.begin(), problems.end(), [part](const std::string& problem) {
    return problem.find(part) != std::string::npos;
  });
}

TEST(UserManual, EveryPageHoldsTogether) {
  ASSERT_TRUE(FileExists(kManualFolder + "/index.html")) << "Help opens index.html";
  std::vector<Page> pages;
  for (const std::string& name : FilesEndingIn(kManualFolder, ".html")) {
    pages.push_back(MakePage(name, ReadWholeFile(kManualFolder + "/" + name)));
  }
  Manual manual;
  // Pointers into pages are taken only once the vector is complete, because a later push_back
  // could move its elements.
  for (const Page& page : pages) manual[page.name] = &page;

  std::vector<std::string> problems;
  for (const Page& page : pages) {
    const std::vector<std::string> found = ProblemsOf(page, manual);
    problems.insert(problems.end(), found.begin(), found.end());
  }
  // A style sheet loads its own url()s when the page is shown.
  for (const std::string& name : FilesEndingIn(kManualFolder, ".css")) {
    if (LoadsUrlFromNetwork(ReadWholeFile(kManualFolder + "/" + name))) {
      problems.push_back(name + ": a url() or @import loads from the network");
    }
  }
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Each fault a reader would meet is found, and the ways HTML may spell a sound page are not
// taken for faults: otherwise a clean run above would prove nothing.
TEST(UserManual, ChecksFindWhatWouldBreak) {
  // Each case page starts with a charset and a title, so only the body's faults should show.
  const std::string head =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>T</title>"
      "</head><body>";
  // other.html gives cross-page links one id, "there", to hit or miss.
  const std::string other = head + "<h2 id=\"there\">There</h2></body></html>";
  struct Case {
    const char* what;
    std::string body;
    const char* problem;  // a part of a problem expected; empty for none
  };
  // The sound case mixes upper-case names, single, double and no quotes, a commented-out picture
  // that does not exist, and a link out. It also needs main-window-white.png in docs/ and
  // manual.css in the manual folder.
  const Case cases[] = {
      {"sound, with every kind of quoting",
       "<!-- <img src=\"images/gone.png\"> --><IMG SRC='images/main-window-white.png' "
       "ALT='The window'><a href=#here>x</a><p id=here>y</p><a href=\"other.html#there\">z</a>"
       "<link rel=stylesheet href=\"manual.css\"><a href=\"https://example.org/\">out</a>",
       ""},
      {"picture missing from docs/", "<img src=\"images/no-such-picture.png\" alt=\"x\">",
       "is not a PNG file in docs/"},
      {"picture beside the page", "<img src=\"main-window-white.png\" alt=\"x\">",
       "is not taken from images/"},
      {"picture without alt", "<img src=\"images/main-window-white.png\" alt=\" \">",
       "has no alt text"},
      {"in-page link to no id", "<a href=\"#nowhere\">x</a>", "names no id of page.html"},
      {"link to a missing page", "<a href=\"missing.html\">x</a>", "leads to no file"},
      {"link to no id of another page", "<a href=\"other.html#here\">x</a>",
       "names no id of other.html"},
      {"picture from the network", "<img src=\"https://example.org/a.png\" alt=\"x\">",
       "from the network"},
      {"style sheet from the network", "<link rel=\"stylesheet\" href=\"//cdn.example/m.css\">",
       "from the network"},
      {"style sheet imported from the network",
       "<style>@import \"https://cdn.example/m.css\";</style>", "url() or @import loads"},
      {"background picture from the network",
       "<p style=\"background: url('http://example.org/f.png')\">x</p>", "url() or @import loads"},
  };
  const Page otherPage = MakePage("other.html", other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Page page = MakePage("page.html", head + c.body + "</body></html>");
    // Each page sits in its own manual, which also holds other.html.
    const Manual manual{{"page.html", &page}, {"other.html", &otherPage}};
    std::vector<std::string> problems;
    for (const NamedCheck& named : kChecks) named.check(page, manual, problems);
    // No problem expected means none at all; otherwise at least one problem found must contain the
    // expected part.
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(problems.empty()) << Joined(problems);
    } else {
      EXPECT_TRUE(Mentions(problems, c.problem)) << Joined(problems);
    }
  }

  const struct {
    const char* what;
    std::string text;
    const char* problem;
  } pages[] = {
      {"no charset", "<html><head><title>T</title></head></html>", "no <meta charset"},
      {"empty title", "<meta charset=utf-8><title> </title>", "no <title> with text"},
      {"Latin-1 bytes", "<meta charset=\"UTF-8\"><title>Caf\xE9</title>", "not valid UTF-8"},
  };
  for (const auto& c : pages) {
    SCOPED_TRACE(c.what);
    const Page page = MakePage("page.html", c.text);
    std::vector<std::string> problems;
    // Only the encoding and title check runs, with an empty manual, since these pages have no
    // links or pictures.
    CheckEncodingAndTitle(page, {}, problems);
    EXPECT_TRUE(Mentions(problems, c.problem)) << Joined(problems);
  }
}

}  // namespace
}  // namespace vm::test
