// yarnloom-cli run --trace: the JSON Lines record of where every story line came from.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/json_reader.h"

namespace yarnloom::test {
namespace {

namespace fs = std::filesystem;

std::string Data(const std::string& name) {
  return std::string(YARNLOOM_CLI_TEST_DATA) + "/" + name;
}

// The documented generator and start-up seeding: seed N & 0x7FFF, then (seed & 0xFF) + 10 draws
// thrown away.
class Draws {
 public:
  explicit Draws(uint32_t seedOption) : state_(seedOption & 0x7FFFu) {
    const uint32_t discarded = (state_ & 0xFFu) + 10;
    for (uint32_t i = 0; i < discarded; ++i) {
      Next();
    }
  }
  int32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int32_t>((state_ >> 16) & 0x7FFFu);
  }

 private:
  uint32_t state_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class TraceTest : public CliFolderTest {};

// The fixture's two stories, event by event: a line, the same line dropped as a repeat, a link
// choice among candidates of different priority (and one whose condition fails, which takes no
// part), a call with its stack, the returns and the ending. The second story shows the visits the
// first one left.
TEST_F(TraceTest, FixtureTraceIsKnownEventByEvent) {
  const std::string file = Data("trace.scenario");
  const auto where = [&](int line) {
    return "\"source\":\"" + file + ":" + std::to_string(line) + "\"";
  };
  for (const uint32_t seed : {1u, 12345u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const CliOutcome outcome = Cli({"run", "--scenario", file, "--seed", std::to_string(seed),
                                    "--runs", "2", "--trace", "t.jsonl"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // Only the compiler's warnings about the fixture's shortcuts reach standard error.
    EXPECT_EQ(outcome.err.find("error"), std::string::npos) << outcome.err;

    Draws draws(seed);
    std::vector<std::string> expected;
    for (int story = 1; story <= 2; ++story) {
      const std::string s = "\"story\":" + std::to_string(story);
      const std::string visits = std::to_string(story - 1);
      expected.push_back("{\"event\":\"line\"," + s + ",\"line\":1,\"scene\":1,\"name\":\"始め\"," +
                         where(7) + ",\"stack\":[1],\"text\":\"一行目。\"}");
      expected.push_back("{\"event\":\"dropped\"," + s +
                         ",\"reason\":\"repeat\",\"scene\":1,\"name\":\"始め\"," + where(8) +
                         ",\"stack\":[1],\"text\":\"一行目。\"}");
      expected.push_back("{\"event\":\"link\"," + s +
                         ",\"from\":1,\"candidates\":[{\"target\":8,\"priority\":1,\"visits\":" +
                         visits + "},{\"target\":9,\"priority\":0,\"visits\":" + visits +
                         "}],\"draw\":" + std::to_string(draws.Next()) + ",\"chosen\":8}");
      expected.push_back("{\"event\":\"call\"," + s + ",\"from\":8,\"to\":9," + where(25) + "}");
      expected.push_back("{\"event\":\"line\"," + s + ",\"line\":2,\"scene\":9,\"name\":\"乙\"," +
                         where(29) + ",\"stack\":[8,9],\"text\":\"乙の行。\"}");
      expected.push_back(
          "{\"event\":\"link\"," + s +
          ",\"from\":9,\"candidates\":[{\"target\":0,\"priority\":0,\"visits\":0}],\"draw\":" +
          std::to_string(draws.Next()) + ",\"chosen\":0}");
      expected.push_back("{\"event\":\"line\"," + s + ",\"line\":3,\"scene\":8,\"name\":\"甲\"," +
                         where(26) + ",\"stack\":[8],\"text\":\"甲の行。\"}");
      expected.push_back(
          "{\"event\":\"link\"," + s +
          ",\"from\":8,\"candidates\":[{\"target\":0,\"priority\":0,\"visits\":0}],\"draw\":" +
          std::to_string(draws.Next()) + ",\"chosen\":0}");
      expected.push_back("{\"event\":\"line\"," + s + ",\"line\":4,\"scene\":6,\"name\":\"結び\"," +
                         where(19) + ",\"stack\":[6],\"text\":\"おしまい。\"}");
      // The stop scene is never entered, so its visits stay 0.
      expected.push_back(
          "{\"event\":\"link\"," + s +
          ",\"from\":6,\"candidates\":[{\"target\":7,\"priority\":0,\"visits\":0}],\"draw\":" +
          std::to_string(draws.Next()) + ",\"chosen\":7}");
    }
    const std::vector<std::string> actual = Lines(ReadWhole(folder_ / "t.jsonl"));
    ASSERT_EQ(actual.size(), expected.size()) << ReadWhole(folder_ / "t.jsonl");
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(actual[i], expected[i]) << "record " << i + 1;
    }
    ParseJsonLines(ReadWhole(folder_ / "t.jsonl"));  // and every record is valid JSON
  }
}

TEST_F(TraceTest, StoriesAreTheSameByteForByteWithAndWithoutTheTrace) {
  for (const std::vector<std::string>& scenario :
       {std::vector<std::string>{},
        std::vector<std::string>{"--scenario", Data("story.scenario")}}) {
    for (const char* seed : {"1", "2", "99"}) {
      std::vector<std::string> args = {"run", "--seed",     seed,   "--runs",
                                       "20",  "--encoding", "cp932"};
      args.insert(args.end(), scenario.begin(), scenario.end());
      const CliOutcome plain = Cli(args);
      args.insert(args.end(), {"--trace", "t.jsonl"});
      const CliOutcome traced = Cli(args);
      ASSERT_EQ(plain.exitCode, 0) << plain.err;
      ASSERT_EQ(traced.exitCode, 0) << traced.err;
      EXPECT_FALSE(plain.out.empty());
      EXPECT_EQ(traced.out, plain.out) << "seed " << seed;
    }
  }
}

TEST_F(TraceTest, AnUnwritableTraceFileIsAnErrorBeforeAnyStory) {
  const CliOutcome outcome = Cli({"run", "--seed", "1", "--trace", "no/such/folder/t.jsonl"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("cannot write the trace file no/such/folder/t.jsonl"),
            std::string::npos)
      << outcome.err;
}

// ---- The built-in scenario: every story line back to the statement that printed it ----

// What one "line" statement of a scenario source can print, read from its markup: alternatives
// and groups become choices, a reference that prints a variable matches any text, assignments and
// hidden "{...}" print nothing, "~" prints a space, and once a condition has switched the output
// the text up to the next ";" may be missing. Read from the UTF-8 source, where no markup byte can
// be part of a character.
class LinePattern {
 public:
  static LinePattern For(const std::string& text) {
    LinePattern pattern;
    // A "/" before the first "(" leaves the groups as they stand.
    const size_t slash = text.find('/');
    pattern.groupsAsText_ = slash != std::string::npos && slash < text.find('(');
    Node choice{Node::kChoice, "", {}};
    for (const std::string& alternative : SplitTopLevel(text)) {
      choice.options.push_back(pattern.Alternative(alternative));
    }
    pattern.sequence_.push_back(choice);
    return pattern;
  }

  // Whether the pattern prints exactly text, after a requested indent and any "not found"
  // messages of earlier directives, which come first.
  bool Matches(const std::string& text) const {
    static const std::string kIndent = "\u3000";
    for (const bool indented : {false, true}) {
      if (indented && text.rfind(kIndent, 0) != 0) {
        continue;
      }
      std::string body = indented ? text.substr(kIndent.size()) : text;
      while (body.rfind("{記述:", 0) == 0 && body.find("}not found") != std::string::npos) {
        body = body.substr(body.find("}not found") + std::string("}not found").size());
      }
      if (Match(body, 0, sequence_, 0, nullptr)) {
        return true;
      }
    }
    return false;
  }

 private:
  struct Node;
  using Sequence = std::vector<Node>;
  struct Node {
    enum Kind { kLiteral, kAnyText, kChoice, kOptional } kind;
    std::string text;               // kLiteral
    std::vector<Sequence> options;  // kChoice: each option; kOptional: the one sequence
  };
  // What is left to match after a nested sequence: the rest of an enclosing one.
  struct Rest {
    const Sequence* sequence;
    size_t index;
    const Rest* next;
  };

  static bool Match(const std::string& text, size_t position, const Sequence& sequence,
                    size_t index, const Rest* rest) {
    if (index == sequence.size()) {
      return rest == nullptr ? position == text.size()
                             : Match(text, position, *rest->sequence, rest->index, rest->next);
    }
    const Node& node = sequence[index];
    const Rest after{&sequence, index + 1, rest};
    switch (node.kind) {
      case Node::kLiteral:
        return text.compare(position, node.text.size(), node.text) == 0 &&
               Match(text, position + node.text.size(), sequence, index + 1, rest);
      case Node::kAnyText:
        for (size_t end = position; end <= text.size(); ++end) {
          if (Match(text, end, sequence, index + 1, rest)) {
            return true;
          }
        }
        return false;
      case Node::kChoice:
        for (const Sequence& option : node.options) {
          if (Match(text, position, option, 0, &after)) {
            return true;
          }
        }
        return false;
      case Node::kOptional:
        return Match(text, position, node.options[0], 0, &after) ||
               Match(text, position, sequence, index + 1, rest);
    }
    return false;
  }

  // Splits at the "|" that stand outside every bracket pair: each pair counts on its own, and a
  // pair closed more often than opened (the ">" of ">=") keeps later separators inside.
  static std::vector<std::string> SplitTopLevel(const std::string& text) {
    static const std::string openers = "([<{";
    static const std::string closers = ")]>}";
    std::vector<std::string> parts(1);
    int depths[4] = {};
    for (const char c : text) {
      if (openers.find(c) != std::string::npos) {
        ++depths[openers.find(c)];
      } else if (closers.find(c) != std::string::npos) {
        --depths[closers.find(c)];
      } else if (c == '|' && depths[0] == 0 && depths[1] == 0 && depths[2] == 0 && depths[3] == 0) {
        parts.emplace_back();
        continue;
      }
      parts.back() += c;
    }
    return parts;
  }

  Sequence Alternative(const std::string& text) const {
    if (!text.empty() && text[0] == '/') {
      return {Node{Node::kLiteral, text.substr(1), {}}};  // verbatim
    }
    bool conditional = false;
    return Markup(text, conditional);
  }

  // The markup of text in order; conditional says whether a condition may have switched the
  // output off (carried in and out, since groups are resolved before the line is rendered).
  Sequence Markup(const std::string& text, bool& conditional) const {
    Sequence out;
    std::string run;
    const auto add = [&](Node node) {
      if (conditional) {
        out.push_back(Node{Node::kOptional, "", {Sequence{std::move(node)}}});
      } else {
        out.push_back(std::move(node));
      }
    };
    const auto flush = [&]() {
      if (!run.empty()) {
        add(Node{Node::kLiteral, run, {}});
        run.clear();
      }
    };
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '(' && !groupsAsText_) {
        flush();
        const size_t close = Matching(text, i, '(', ')');
        Node group{Node::kChoice, "", {}};
        bool after = conditional;
        for (const std::string& option : SplitTopLevel(text.substr(i + 1, close - i - 1))) {
          bool optionConditional = conditional;
          group.options.push_back(Markup(option, optionConditional));
          after = after || optionConditional;
        }
        out.push_back(std::move(group));
        conditional = after;
        i = close;
      } else if (c == '<') {
        flush();
        i = ConditionEnd(text, i);
        conditional = true;
      } else if (c == ';') {
        flush();
        conditional = false;
      } else if (c == '{') {
        flush();
        const size_t close = Matching(text, i, '{', '}');
        if (text.substr(i, close - i).find('<') != std::string::npos) {
          conditional = true;  // conditions are evaluated even while hidden
        }
        i = close;
      } else if (c == '[') {
        flush();
        const size_t close = text.find(']', i);
        const std::string reference = text.substr(i + 1, close - i - 1);
        if (reference.find('=') == std::string::npos && reference.find("++") == std::string::npos &&
            reference.find("--") == std::string::npos) {
          add(Node{Node::kAnyText, "", {}});  // a variable printed: any text
        }
        i = close == std::string::npos ? text.size() : close;
      } else if (c == '~') {
        run += ' ';
      } else if (c == '}') {
        flush();
      } else {
        run += c;
      }
    }
    flush();
    return out;
  }

  // The position of the bracket that closes the one at open (or the end of text).
  static size_t Matching(const std::string& text, size_t open, char opener, char closer) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
      depth += text[i] == opener ? 1 : text[i] == closer ? -1 : 0;
      if (depth == 0) {
        return i;
      }
    }
    return text.size();
  }

  // "<" left operator right ">": the position of the closing ">".
  static size_t ConditionEnd(const std::string& text, size_t open) {
    size_t i = text.find_first_of("!=<>", open + 1);
    if (i == std::string::npos) {
      return text.size();
    }
    i += (text[i] == '!' || text[i] == '=')            ? 2
         : (i + 1 < text.size() && text[i + 1] == '=') ? 2
                                                       : 1;
    const size_t close = text.find('>', i);
    return close == std::string::npos ? text.size() : close;
  }

  bool groupsAsText_ = false;
  Sequence sequence_;
};

std::vector<std::string> FileLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// Every line of the built-in scenario's story at seed 1 has one "line" record, in order, whose
// text is the story line; its source is a "line" statement of the scene it names, and that
// statement's markup can print exactly that text.
TEST_F(TraceTest, BuiltInStoryMapsEveryLineToTheStatementThatPrintedIt) {
  const CliOutcome outcome = Cli({"run", "--seed", "1", "--trace", "t.jsonl"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::vector<JsonValue> records = ParseJsonLines(ReadWhole(folder_ / "t.jsonl"));

  std::string rebuilt;
  int64_t expectedLine = 1;
  std::map<std::string, std::vector<std::string>> files;
  size_t checked = 0;
  for (const JsonValue& record : records) {
    if (record["event"].text != "line") {
      continue;
    }
    EXPECT_EQ(record.Keys(), (std::vector<std::string>{"event", "story", "line", "scene", "name",
                                                       "source", "stack", "text"}));
    EXPECT_EQ(record["story"].number, 1);
    EXPECT_EQ(record["line"].number, expectedLine++);
    const std::string& text = record["text"].text;
    rebuilt += text + "\r\n";
    ASSERT_FALSE(record["stack"].items.empty());
    EXPECT_EQ(record["stack"].items.back().number, record["scene"].number);

    const std::string& source = record["source"].text;
    const size_t colon = source.rfind(':');
    ASSERT_NE(colon, std::string::npos) << source;
    const std::string file = source.substr(0, colon);
    EXPECT_EQ(file.rfind("scenario/", 0), 0u) << "named from the repository root: " << source;
    const size_t number = std::stoul(source.substr(colon + 1));
    if (files.count(file) == 0) {
      files[file] = FileLines(fs::path(YARNLOOM_SOURCE_DIR) / file);
    }
    const std::vector<std::string>& lines = files[file];
    ASSERT_GE(number, 1u) << source;
    ASSERT_LE(number, lines.size()) << source;
    const std::string& statement = lines[number - 1];
    ASSERT_EQ(statement.rfind("line", 0), 0u) << source << " is no line statement: " << statement;
    const std::string markup = statement.size() > 5 ? statement.substr(5) : "";
    EXPECT_TRUE(LinePattern::For(markup).Matches(text))
        << source << "\n  statement: " << statement << "\n  printed:   " << text;

    // The scene statement above it names the record's scene.
    size_t above = number - 1;
    while (above > 0 && lines[above - 1].rfind("scene ", 0) != 0) {
      --above;
    }
    ASSERT_GT(above, 0u) << source;
    EXPECT_EQ(lines[above - 1],
              "scene " + std::to_string(record["scene"].number) + " " + record["name"].text)
        << source;
    ++checked;
  }
  EXPECT_GT(checked, 100u);
  EXPECT_EQ(rebuilt, outcome.out) << "the records' texts are the story, line by line";
}

}  // namespace
}  // namespace yarnloom::test
