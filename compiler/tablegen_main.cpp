// yarnloom-tablegen: compiles the scenario sources and writes the built-in tables as C++ source.
//
//   yarnloom-tablegen OUTPUT.cpp FILE.scenario...
//
// Prints every error and warning; on an error writes nothing and exits 1, so the build stops.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/table_source.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: yarnloom-tablegen OUTPUT.cpp FILE.scenario...\n";
    return 2;
  }
  const std::filesystem::path output = argv[1];
  const std::vector<std::filesystem::path> sources(argv + 2, argv + argc);
  const yarnloom::compiler::CompileResult result = yarnloom::compiler::CompileFiles(sources);
  std::cerr << result.FormatMessages();
  if (!result.ok()) {
    return 1;
  }
  // Written beside the target and renamed over it, so a failed run never leaves a cut file.
  const std::filesystem::path temporary = output.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << yarnloom::compiler::GenerateTableSource(result.scenes);
    if (!out.flush()) {
      std::cerr << temporary.string() << ": error: cannot write the file\n";
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, output, error);
  if (error) {
    std::cerr << output.string() << ": error: cannot write the file: " << error.message() << "\n";
    return 1;
  }
  return 0;
}
