// The coverage report as text, JSON and one self-contained HTML page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "cli/coverage.h"
#include "cli/json_text.h"

namespace yarnloom::cli {
namespace {

// The figures in the order every format gives them: a name, the items never reached, the total.
struct Figure {
  const char* name;
  int64_t never;
  // A negative value marks a figure without a total, which is then shown as a bare number.
  int64_t of;
};

// The text and HTML formats take names and values from this one list, so the table's heading and
// its rows stay in step. Conditions appear twice with the same total, because one condition can
// miss either verdict. The names not found have no total: they come from the runs.
std::vector<Figure> Figures(const CoverageCounts& counts) {
  return {
      {"scenes never entered", counts.scenesNeverEntered, counts.scenes},
      {"text lines never printed", counts.textLinesNeverPrinted, counts.textLines},
      {"alternatives never chosen", counts.alternativesNeverChosen, counts.alternatives},
      {"group options never chosen", counts.groupOptionsNeverChosen, counts.groupOptions},
      {"conditions never true", counts.conditionsNeverTrue, counts.conditions},
      {"conditions never false", counts.conditionsNeverFalse, counts.conditions},
      {"links never taken", counts.linksNeverTaken, counts.links},
      {"names called but never found", counts.namesNotFound, -1},
  };
}

// Gives "3 of 12", or "3" when the figure has no total.
std::string FigureText(const Figure& figure) {
  if (figure.of < 0) {
    return std::to_string(figure.never);
  }
  return std::to_string(figure.never) + " of " + std::to_string(figure.of);
}

// The dash stands in for a division by zero. Otherwise one decimal is kept: 1 of 8 gives "12.5 %".
// The doubled percent sign in the format prints a single one.
std::string Percent(int64_t part, int64_t whole) {
  if (whole <= 0) {
    return "-";
  }
  char text[16];
  std::snprintf(text, sizeof text, "%.1f %%",
                100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

// Without a value the share was not reached, and the number of stories run is given as the bound.
std::string StoriesTo90(const CoverageReport& report) {
  return report.storiesTo90 ? std::to_string(*report.storiesTo90)
                            : "not within " + std::to_string(report.runs) + " stories";
}

std::string Heading(const CoverageReport& report) {
  return std::to_string(report.runs) + " stories" +
         (report.seed ? ", seed " + std::to_string(*report.seed) : std::string(", clock seed")) +
         ", " + std::to_string(report.sceneCount) + " scenes";
}

// Works byte by byte in one pass, so the "&" of an inserted entity is not escaped again. Bytes of
// UTF-8 characters pass unchanged. So does the single quote: attributes holding the result need
// double quotes.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Entry i is source line i + 1, which the HTML view relies on to match rows with counts. A newline
// at the very end adds no empty line, and an empty text gives no lines, which the view takes as a
// file that could not be read.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Files with CRLF line ends keep the "\r" after getline splits at "\n".
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// The row classes "never", "flagged" and "other" must match the names FormatCoverageHtml writes.
// "never" colours the text cell and "flagged" the count cell, so a row can show both. The source
// cells keep their white space, and with it the indentation.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.4em; } h2 { font-size: 1.15em; margin-top: 1.6em; }
h2.file { position: sticky; top: 0; background: #fff; padding: 4px 0; margin-bottom: 0; }
table.figures { border-collapse: collapse; }
table.figures td, table.figures th { border: 1px solid #ccc; padding: 2px 8px; text-align: right; }
table.figures td { white-space: nowrap; }
table.figures th:first-child, table.figures td:first-child { text-align: left; }
ul.items { font-family: monospace; font-size: 0.9em; }
table.source { border-collapse: collapse; font-family: monospace; font-size: 0.9em; }
table.source td { padding: 0 6px; white-space: pre; vertical-align: top; }
table.source td.n { color: #888; text-align: right; user-select: none; }
table.source td.c { color: #555; text-align: right; min-width: 4em; }
tr.never td.t { background: #f6c7c7; }
tr.flagged td.c { background: #fbe3a8; }
tr.other td.t { color: #777; }
.legend span { display: inline-block; padding: 1px 8px; margin-right: 6px; border: 1px solid #ccc; }
)";

// A green whose depth grows with the logarithm of the count, so that rare lines stand out
// against lines every story prints.
std::string Shade(int64_t count, int64_t most) {
  // With most at 1 or less the full shade is used, which also avoids dividing by log1p(0) = 0. For
  // a count of 1 with most 1000 the share is about 0.69 / 6.91 = 0.10, giving rgb(224,241,224); a
  // count of 1000 gives rgb(125,205,125).
  const double share = most <= 1 ? 1.0
                                 : std::log1p(static_cast<double>(std::max<int64_t>(count, 0))) /
                                       std::log1p(static_cast<double>(most));
  // Keeps the colour within its range when count is greater than most.
  const double clamped = std::clamp(share, 0.0, 1.0);
  const int light = 235 - static_cast<int>(110.0 * clamped);
  const int green = 245 - static_cast<int>(40.0 * clamped);
  return "rgb(" + std::to_string(light) + "," + std::to_string(green) + "," +
         std::to_string(light) + ")";
}

}  // namespace

// Prints the items in the order the builder sorted them, then one line of figures per file and the
// total. item.file is an index into files, so both must come from the same report.
std::string FormatCoverageText(const CoverageReport& report) {
  std::string out;
  for (const CoverageItem& item : report.items) {
    out += report.files[static_cast<size_t>(item.file)] + ":" + std::to_string(item.line) + ": " +
           item.kind + ": " + item.detail + "\n";
  }
  out += "\ncoverage of " + Heading(report) + "\n";
  for (size_t f = 0; f < report.files.size(); ++f) {
    out += report.files[f] + ":";
    // Starts as a space and becomes a comma after the first figure, so no comma is left at the
    // end.
    const char* separator = " ";
    for (const Figure& figure : Figures(report.fileCounts[f])) {
      // The conversion to std::string makes "+" join texts; two plain character pointers cannot be
      // added.
      out += separator + std::string(figure.name) + " " + FigureText(figure);
      separator = ", ";
    }
    out += "\n";
  }
  out += "total:";
  const char* separator = " ";
  for (const Figure& figure : Figures(report.total)) {
    out += separator + std::string(figure.name) + " " + FigureText(figure);
    separator = ", ";
  }
  out += "\nstories until 90 % of scenes were entered: " + StoriesTo90(report) + "\n";
  return out;
}

std::string FormatCoverageJson(const CoverageReport& report) {
  // Used for the total and for the files, so both have the same keys. Unlike the other formats it
  // does not go through Figures, so a new counter has to be added here separately.
  const auto counts = [](const CoverageCounts& c) {
    return "{\"scenes\":" + std::to_string(c.scenes) +
           ",\"scenesNeverEntered\":" + std::to_string(c.scenesNeverEntered) +
           ",\"textLines\":" + std::to_string(c.textLines) +
           ",\"textLinesNeverPrinted\":" + std::to_string(c.textLinesNeverPrinted) +
           ",\"alternatives\":" + std::to_string(c.alternatives) +
           ",\"alternativesNeverChosen\":" + std::to_string(c.alternativesNeverChosen) +
           ",\"groupOptions\":" + std::to_string(c.groupOptions) +
           ",\"groupOptionsNeverChosen\":" + std::to_string(c.groupOptionsNeverChosen) +
           ",\"conditions\":" + std::to_string(c.conditions) +
           ",\"conditionsNeverTrue\":" + std::to_string(c.conditionsNeverTrue) +
           ",\"conditionsNeverFalse\":" + std::to_string(c.conditionsNeverFalse) +
           ",\"links\":" + std::to_string(c.links) +
           ",\"linksNeverTaken\":" + std::to_string(c.linksNeverTaken) +
           ",\"namesNotFound\":" + std::to_string(c.namesNotFound) + "}";
  };
  // A missing seed or storiesTo90 is written as null, so the keys are present in either case.
  std::string out = "{\"runs\":" + std::to_string(report.runs) +
                    ",\"seed\":" + (report.seed ? std::to_string(*report.seed) : "null") +
                    ",\"scenes\":" + std::to_string(report.sceneCount) + ",\"storiesTo90\":" +
                    (report.storiesTo90 ? std::to_string(*report.storiesTo90) : "null") +
                    ",\n\"total\":" + counts(report.total) + ",\n\"files\":[";
  for (size_t f = 0; f < report.files.size(); ++f) {
    // The comma goes before an entry, except the first, because JSON allows none after the last.
    // File names pass through JsonString, which supplies the quotes as well.
    out += std::string(f == 0 ? "\n" : ",\n") + "{\"file\":" + JsonString(report.files[f]) +
           ",\"counts\":" + counts(report.fileCounts[f]) + ",\"lines\":[";
    bool first = true;
    for (const auto& [line, source] : report.sourceLines[f]) {
      // Indexed by the value of SourceLineCoverage::Kind, so the names must stay in the order of
      // that enumeration.
      static const char* const kKinds[] = {"scene", "text", "directive", "link", "other"};
      out += std::string(first ? "" : ",") + "{\"line\":" + std::to_string(line) + ",\"kind\":\"" +
             kKinds[static_cast<int>(source.kind)] +
             "\",\"count\":" + std::to_string(source.count) + "}";
      first = false;
    }
    out += "]}";
  }
  out += "],\n\"items\":[";
  for (size_t i = 0; i < report.items.size(); ++i) {
    const CoverageItem& item = report.items[i];
    out += std::string(i == 0 ? "\n" : ",\n") +
           "{\"file\":" + JsonString(report.files[static_cast<size_t>(item.file)]) +
           ",\"line\":" + std::to_string(item.line) + ",\"kind\":" + JsonString(item.kind) +
           ",\"detail\":" + JsonString(item.detail) + "}";
  }
  return out + "]}\n";
}

std::string FormatCoverageHtml(const CoverageReport& report,
                               const std::vector<std::string>& sources) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Yarnloom coverage</title>\n<style>" +
      std::string(kStyle) +
      "</style>\n</head>\n<body>\n<h1>Scenario coverage: " + HtmlEscape(Heading(report)) +
      "</h1>\n";
  out += "<p>Stories until 90 % of the scenes were entered: <b>" + HtmlEscape(StoriesTo90(report)) +
         "</b></p>\n";

  // The figures: one row per file and the total.
  out += "<table class=\"figures\">\n<tr><th>file</th>";
  for (const Figure& figure : Figures(report.total)) {
    out += "<th>" + HtmlEscape(figure.name) + "</th>";
  }
  out += "</tr>\n";
  // Writes name as markup, because callers pass links and bold text. A file name therefore has to
  // be escaped before it gets here, as the call in the loop does.
  const auto row = [&](const std::string& name, const CoverageCounts& counts) {
    out += "<tr><td>" + name + "</td>";
    for (const Figure& figure : Figures(counts)) {
      // The percentage is left out when the total is zero or the figure has none.
      out += "<td>" + FigureText(figure) +
             (figure.of > 0 ? " <small>(" + Percent(figure.never, figure.of) + ")</small>" : "") +
             "</td>";
    }
    out += "</tr>\n";
  };
  for (size_t f = 0; f < report.files.size(); ++f) {
    row("<a href=\"#f" + std::to_string(f) + "\">" + HtmlEscape(report.files[f]) + "</a>",
        report.fileCounts[f]);
  }
  row("<b>total</b>", report.total);
  out += "</table>\n";

  out += "<h2>What never happened</h2>\n<ul class=\"items\">\n";
  for (const CoverageItem& item : report.items) {
    const std::string anchor = "f" + std::to_string(item.file) + "-" + std::to_string(item.line);
    out +=
        "<li><a href=\"#" + anchor + "\">" +
        HtmlEscape(report.files[static_cast<size_t>(item.file)] + ":" + std::to_string(item.line)) +
        "</a>: " + HtmlEscape(item.kind + ": " + item.detail) + "</li>\n";
  }
  out += "</ul>\n";

  // The samples come from Shade itself, at 1 and 1000 of 1000, so the legend follows a change of
  // the colour formula. The two fixed colours repeat those in kStyle and must be changed together
  // with them.
  out += "<p class=\"legend\">Lines: <span style=\"background:" + Shade(1, 1000) +
         "\">printed rarely</span><span style=\"background:" + Shade(1000, 1000) +
         "\">printed in every story</span><span style=\"background:#f6c7c7\">never printed or "
         "never entered</span><span style=\"background:#fbe3a8\">count column: something on the "
         "line never happened</span>. The count is how often a text line printed, a scene was "
         "entered, a link was taken or another line was taken.</p>\n";
  for (size_t f = 0; f < report.files.size(); ++f) {
    const std::map<int32_t, SourceLineCoverage>& known = report.sourceLines[f];
    // The deepest shade belongs to the text line printed most often in this file, so shades cannot
    // be compared between files. Other kinds are not shaded and do not raise the maximum.
    int64_t most = 1;
    for (const auto& [line, source] : known) {
      if (source.kind == SourceLineCoverage::Kind::kText) {
        most = std::max(most, source.count);
      }
    }
    std::vector<std::string> lines = SplitLines(f < sources.size() ? sources[f] : "");
    // Makes blank rows up to the highest known line, which is the map's last key. The counts then
    // still have a place, and the links from the items still have a target.
    if (lines.empty() && !known.empty()) {
      lines.resize(static_cast<size_t>(known.rbegin()->first), "");  // the file could not be read
    }
    out += "<h2 class=\"file\" id=\"f" + std::to_string(f) + "\">" + HtmlEscape(report.files[f]) +
           "</h2>\n<table class=\"source\">\n";
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto number = static_cast<int32_t>(i) + 1;
      const auto found = known.find(number);
      std::string classes;
      std::string style;
      std::string count;
      if (found != known.end()) {
        const SourceLineCoverage& source = found->second;
        count = std::to_string(source.count);
        const bool text = source.kind == SourceLineCoverage::Kind::kText;
        // Of the kinds that can have a count of 0, just text lines and scenes are marked as never
        // reached. A link not taken shows through its flag, if it was listed.
        if ((text || source.kind == SourceLineCoverage::Kind::kScene) && source.count == 0) {
          classes += " never";
        } else if (text) {
          style = " style=\"background:" + Shade(source.count, most) + "\"";
        }
        if (source.flagged) {
          classes += " flagged";
        }
      } else {
        // No entry at all for this source line, so the count cell stays empty. This differs from
        // Kind::kOther, which has an entry and shows its count.
        classes += " other";
      }
      // The class names were added with a space in front, and substr(1) drops the first one: "
      // never flagged" becomes "never flagged". An empty string must start at 0, since substr
      // throws when the position lies past the end.
      out += "<tr id=\"f" + std::to_string(f) + "-" + std::to_string(number) + "\" class=\"" +
             classes.substr(classes.empty() ? 0 : 1) + "\"><td class=\"n\">" +
             std::to_string(number) + "</td><td class=\"c\">" + count + "</td><td class=\"t\"" +
             style + ">" + HtmlEscape(lines[i]) + "</td></tr>\n";
    }
    out += "</table>\n";
  }
  return out + "</body>\n</html>\n";
}

}  // namespace yarnloom::cli
