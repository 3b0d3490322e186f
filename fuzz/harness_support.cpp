/*
 * Runs inputs inside a private temporary directory and turns failures into an abort. The first
 * InScratchFolder creates that directory; later ones reuse its stored path. WriteFile and ReadFile
 * resolve relative names against the current directory, so an InScratchFolder must be alive around
 * them.
 */
#include "fuzz/harness_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzz {

namespace {

// An empty path means no folder exists yet. The static is constructed before RemoveScratch is
// registered, so it outlives that exit handler.
std::filesystem::path& Scratch() {
  static std::filesystem::path path;
  return path;
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(Scratch(), ignored);
}

constexpr rlim_t kMostFileBytes = rlim_t{64} << 20;

const std::filesystem::path& ScratchFolder() {
  if (!Scratch().empty()) {
    return Scratch();
  }
  // Packing a database syncs it to the disk: in memory that costs nothing.
  std::error_code error;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, error) || access(base.c_str(), W_OK) != 0) {
    base = std::filesystem::temp_directory_path();
  }
  // mkdtemp replaces the X's in place, so name then holds the real path.
  std::string name = (base / "psy-fuzz-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) {
    Fail("no scratch folder");
  }
  Scratch() = name;
  std::atexit(RemoveScratch);
  // A file that grows far beyond any input stops the run as a finding before it fills memory.
  const rlimit most{kMostFileBytes, kMostFileBytes};
  setrlimit(RLIMIT_FSIZE, &most);
  return Scratch();
}

}  // namespace

InScratchFolder::InScratchFolder() : previous(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous < 0 || chdir(ScratchFolder().c_str()) != 0) {
    Fail("cannot enter the scratch folder");
  }
}

InScratchFolder::~InScratchFolder() {
  if (fchdir(previous) != 0) {
    Fail("cannot leave the scratch folder");
  }
  close(previous);
}

void WriteFile(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here exposes a failed open or buffered write, which the destructor would swallow.
  if (!out.flush()) {
    Fail("a file of the scratch folder cannot be written");
  }
}

std::string ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::fflush(stderr);
  // abort skips exit handlers and destructors, so the scratch folder stays behind.
  std::abort();
}

}  // namespace fuzz
