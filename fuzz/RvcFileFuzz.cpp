// The curve tool's window files: any bytes read as a window file end in a
// window (whole or cut short with a message), never a crash or a hang, and
// what was read can be written again.
#include "GCAire.h"
#include "GCCourbe.h"
#include "GCTexte.h"
#include "RvcFile.h"

#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  // Data blocks of point lists are written to the temp folder as they are read.
  static const std::string temp = [] {
    const auto dir = std::filesystem::temp_directory_path() / "relvista-fuzz-rvc";
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  const std::vector<std::string> lines =
      relvista::DecodeRvcLines(std::string(reinterpret_cast<const char*>(data), size));
  relvista::RvcReadContext ctx;
  ctx.TempFolder = temp;
  ctx.Message = [](const std::string&) {};
  relvista::RvcWindow w;
  relvista::ReadRvcWindow(lines, w, ctx);
  std::vector<relvista::RvcWindow*> all{&w};
  relvista::LinkRvcMothers(all, ctx);
  for (const auto& c : w.Curves) w.CurvesOut.push_back(c.get());
  for (const auto& t : w.Texts) w.TextsOut.push_back(t.get());
  for (const auto& a : w.Areas) w.AreasOut.push_back(a.get());
  (void)relvista::WriteRvcWindow(w);
  return 0;
}
