// yarnloom-tablegen: compiles the scenario sources and writes the built-in tables as C++ source.
//
//   yarnloom-tablegen OUTPUT.cpp [--provenance PROVENANCE.cpp] FILE.scenario...
//
// Prints every error and warning; on an error writes nothing and exits 1, so the build stops.
// With --provenance it also writes where each scene, line and link was written, as a source of its
// own that the engine never links; the file names are the ones given, as given.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/table_source.h"

namespace {

// Written beside the target and renamed over it, so a failed run never leaves a cut file.
bool WriteFile(const std::filesystem::path& output, const std::string& text) {
  const std::filesystem::path temporary = output.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::cerr << temporary.string() << ": error: cannot write the file\n";
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, output, error);
  if (error) {
    std::cerr << output.string() << ": error: cannot write the file: " << error.message() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << "usage: yarnloom-tablegen OUTPUT.cpp [--provenance PROVENANCE.cpp] "
                 "FILE.scenario...\n";
    return 2;
  }
  const std::filesystem::path output = args[0];
  size_t first = 1;
  std::filesystem::path provenanceOutput;
  if (args.size() >= 3 && args[1] == "--provenance") {
    provenanceOutput = args[2];
    first = 3;
  }
  const std::vector<std::filesystem::path> sources(args.begin() + static_cast<long>(first),
                                                   args.end());
  const yarnloom::compiler::CompileResult result = yarnloom::compiler::CompileFiles(sources);
  std::cerr << result.FormatMessages();
  if (!result.ok()) {
    return 1;
  }
  if (!provenanceOutput.empty() &&
      !WriteFile(provenanceOutput,
                 yarnloom::compiler::GenerateProvenanceSource(result.provenance))) {
    return 1;
  }
  return WriteFile(output, yarnloom::compiler::GenerateTableSource(result.scenes)) ? 0 : 1;
}
