// Compiled scenes as C++ source: static tables in the engine's scenario model.
#include "compiler/table_source.h"

#include <cstdio>

#include "base/byte_classes.h"

namespace yarnloom::compiler {
namespace {

// Collects every line list into one array of lines, each list ended by nullptr.
class ListWriter {
 public:
  // Returns the expression for the list's address.
  std::string Add(const std::vector<std::string>& texts) {
    const std::string address = "&kLines[" + std::to_string(count_) + "]";
    for (const std::string& text : texts) {
      body_ += "    " + CppStringLiteral(text) + ",\n";
    }
    body_ += "    nullptr,\n";
    count_ += texts.size() + 1;
    return address;
  }
  const std::string& Body() const { return body_; }
  bool Empty() const { return count_ == 0; }

 private:
  std::string body_;
  size_t count_ = 0;
};

std::string Record(const std::string& marks, const std::string& lines, const std::string& condition,
                   int32_t target) {
  return "    {" + marks + ", " + lines + ", " + condition + ", " + std::to_string(target) +
         ", 0},\n";
}

}  // namespace

std::string CppStringLiteral(const std::string& bytes) {
  std::string out = "\"";
  bool afterHexEscape = false;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '?';
    if (plain) {
      if (afterHexEscape && IsHexDigit(c)) {
        out += "\" \"";  // a hex escape would swallow this digit
      }
      out += c;
      afterHexEscape = false;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
      afterHexEscape = true;
    }
  }
  return out + "\"";
}

std::string GenerateTableSource(const std::vector<SceneSource>& scenes) {
  ListWriter lists;
  std::string records;
  std::string sceneTable = "    nullptr,\n";
  std::string names;
  size_t recordIndex = 0;
  for (const SceneSource& scene : scenes) {
    sceneTable += "    &kRecords[" + std::to_string(recordIndex) + "],\n";
    names += "    " + CppStringLiteral(scene.name) + ",\n";
    const std::string marks = scene.marks.empty() ? "nullptr" : lists.Add(scene.marks);
    const std::string lines = scene.linesAbsent ? "nullptr" : lists.Add(scene.lines);
    for (size_t i = 0; i == 0 || i < scene.links.size(); ++i) {
      const bool hasLink = i < scene.links.size();
      const std::string condition =
          hasLink && scene.links[i].condition ? lists.Add({*scene.links[i].condition}) : "nullptr";
      records += Record(i == 0 ? marks : "nullptr", i == 0 ? lines : "nullptr", condition,
                        hasLink ? scene.links[i].target : 0);
      ++recordIndex;
    }
    records += Record("nullptr", "nullptr", "nullptr", 0);  // the terminator
    ++recordIndex;
  }
  sceneTable += "    nullptr,\n";
  names += "    nullptr,\n";

  std::string out =
      "// Generated at build time from the scenario sources by yarnloom-tablegen; do not edit.\n"
      "#include \"engine/builtin_scenario.h\"\n"
      "#include \"engine/scenario.h\"\n\n"
      "namespace yarnloom {\n"
      "namespace {\n\n";
  if (!lists.Empty()) {
    out += "const Line kLines[] = {\n" + lists.Body() + "};\n\n";
  }
  out += "SceneRecord kRecords[] = {\n" + records + "};\n\n";
  out += "SceneRecord* const kSceneTable[] = {\n" + sceneTable + "};\n\n";
  out += "const Line kSceneNames[] = {\n" + names + "};\n\n";
  out +=
      "}  // namespace\n\n"
      "void ActivateBuiltInScenario() { SetScenarioTables(kSceneTable, kSceneNames); }\n\n"
      "}  // namespace yarnloom\n";
  return out;
}

namespace {

// Numbers written ten to a source line.
std::string NumberArray(const std::vector<int32_t>& numbers) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    out += (i % 10 == 0 ? "\n    " : " ") + std::to_string(numbers[i]) + ",";
  }
  return out + (numbers.empty() ? "0" : "") + "\n";
}

}  // namespace

std::string GenerateProvenanceSource(const Provenance& provenance) {
  std::string files;
  for (const std::string& file : provenance.files) {
    files += "    " + CppStringLiteral(file) + ",\n";
  }
  std::vector<int32_t> lines;
  std::vector<int32_t> links;
  std::string scenes;
  for (const SceneOrigin& scene : provenance.scenes) {
    scenes += "    {" + std::to_string(scene.file) + ", " + std::to_string(scene.line) + ", " +
              std::to_string(scene.lines.size()) + ", " + std::to_string(scene.links.size()) +
              "},\n";
    lines.insert(lines.end(), scene.lines.begin(), scene.lines.end());
    links.insert(links.end(), scene.links.begin(), scene.links.end());
  }
  // Every array holds at least one entry, so that none is ill-formed when a list is empty.
  return "// Generated at build time from the scenario sources by yarnloom-tablegen; do not edit.\n"
         "#include <cstddef>\n"
         "#include <cstdint>\n"
         "#include <utility>\n\n"
         "#include \"compiler/builtin_provenance.h\"\n\n"
         "namespace yarnloom::compiler {\n"
         "namespace {\n\n"
         "struct SceneRow {\n"
         "  int32_t file, line, lineCount, linkCount;\n"
         "};\n\n"
         "const char* const kFiles[] = {\n" +
         files + "    nullptr,\n};\n\n" + "const SceneRow kScenes[] = {\n" + scenes +
         "    {0, 0, 0, 0},\n};\n\n" + "const int32_t kLines[] = {" + NumberArray(lines) +
         "};\n\n" + "const int32_t kLinks[] = {" + NumberArray(links) + "};\n\n" +
         "Provenance Build() {\n"
         "  Provenance provenance;\n"
         "  for (const char* const* file = kFiles; *file != nullptr; ++file) {\n"
         "    provenance.files.emplace_back(*file);\n"
         "  }\n"
         "  const int32_t* line = kLines;\n"
         "  const int32_t* link = kLinks;\n"
         "  for (size_t i = 0; i + 1 < sizeof kScenes / sizeof kScenes[0]; ++i) {\n"
         "    const SceneRow& row = kScenes[i];\n"
         "    SceneOrigin origin;\n"
         "    origin.file = row.file;\n"
         "    origin.line = row.line;\n"
         "    origin.lines.assign(line, line + row.lineCount);\n"
         "    origin.links.assign(link, link + row.linkCount);\n"
         "    line += row.lineCount;\n"
         "    link += row.linkCount;\n"
         "    provenance.scenes.push_back(std::move(origin));\n"
         "  }\n"
         "  return provenance;\n"
         "}\n\n"
         "}  // namespace\n\n"
         "const Provenance& BuiltInProvenance() {\n"
         "  static const Provenance provenance = Build();\n"
         "  return provenance;\n"
         "}\n\n"
         "}  // namespace yarnloom::compiler\n";
}

}  // namespace yarnloom::compiler
